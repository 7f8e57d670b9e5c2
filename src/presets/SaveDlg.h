#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class SaveDlg;
}

// The name dialog of a slot store: the name is cut to 13 GBK bytes while it
// is typed and, once accepted, left in g_szSaveName for the store.
class SaveDlg : public QDialog
{
    Q_OBJECT

public:
    explicit SaveDlg(QWidget *parent = nullptr);
    ~SaveDlg() override;

    void SetPresetIndex(int slot);
    QString AcceptedName() const { return m_strName; }

private slots:
    void on_QB_CloseDlg_clicked();
    void on_QB_next_clicked();
    void on_QB_skip_clicked();
    void SLOT_CheckEditLimit(const QString &str);

private:
    Ui::SaveDlg *ui;
    QString m_strName;
    QString m_strCurText;
};
