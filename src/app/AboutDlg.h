#pragma once

#include <QDialog>

namespace Ui {
class AboutDlg;
}

// What this program and the linked device are: the product (with the
// device's serial number when it names the product), the presets' brand
// code, the half-masked machine code and both versions.
class AboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDlg(QWidget *parent = nullptr);
    ~AboutDlg() override;

private slots:
    void on_QB_CloseDlg_clicked();

private:
    void FillLabels();

    Ui::AboutDlg *m_pUi;
};
