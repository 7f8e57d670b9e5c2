#pragma once

#include <QFileDialog>

class QTreeView;

// The program's file chooser: Qt's own dialog (a desktop's native one would
// speak the desktop's language), opened wide enough to show its size, type
// and date columns whole, with sizes and dates written in the program's
// language (the default locale, which follows it) where Qt's model writes
// them in the system's.
class FileChooserDialog : public QFileDialog
{
    Q_OBJECT

public:
    FileChooserDialog(QWidget *parent, const QString &caption, const QString &directory, const QString &filter);

    // Runs the dialog modally: the chosen path, empty when cancelled.
    QString chosenFile();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitColumns();
    int columnWidthFor(const QTreeView *list, int column) const;
};
