#pragma once

#include <QDialog>

namespace Ui {
class AMPDialog;
}

class TitleDrag;

// A frameless window with one built-in amplifier switch, dragged by its
// title strip. The switch changes no data.
class AMPDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AMPDialog(QWidget *parent = nullptr);
    ~AMPDialog() override;

    bool IsDragging() const;

private slots:
    void on_QBtn_NoiseSwitch_clicked();
    void on_QB_CloseDlg_clicked();

private:
    Ui::AMPDialog *ui;
    TitleDrag *m_pDrag;
};
