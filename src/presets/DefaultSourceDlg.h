#pragma once

#include <QDialog>

namespace Ui {
class DefaultSourceDlg;
}

// Chooses the source the device starts with: system byte 47, BOOT_ANALOG or
// BOOT_PLAYER, sent by the change scan as part of system item 10.
class DefaultSourceDlg : public QDialog
{
    Q_OBJECT

public:
    explicit DefaultSourceDlg(QWidget *parent = nullptr);
    ~DefaultSourceDlg() override;

private slots:
    void on_QCombo_DefSource_currentIndexChanged(int index);
    void on_QB_CloseDlg_clicked();

private:
    Ui::DefaultSourceDlg *ui;
};
