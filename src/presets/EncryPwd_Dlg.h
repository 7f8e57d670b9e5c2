#pragma once

#include <QDialog>

class PresetTransfer;

namespace Ui {
class EncryPwd_Dlg;
}

// The data lock. The lock lives in the output records themselves: a marker
// in each of the twelve records and, in channel 0's, the six password bytes
// (output item 36), so it travels with the records to the device, into slots
// and files. Lock and unlock change only those bytes and leave the sending
// to the change scan; "clear data" resets the twelve records to their
// defaults and asks for the download of the current group, a transfer of
// the program's, handed to the dialog when it is made. Without a live link
// none of the three changes anything: the dialog says so and stays.
// The password is never logged and never shown in the clear.
class EncryPwd_Dlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kPasswordBytes = 6;

    explicit EncryPwd_Dlg(PresetTransfer &transfer, QWidget *parent = nullptr);
    ~EncryPwd_Dlg() override;

    bool isLockedState() const { return m_bLocked; }

private slots:
    void on_QB_CloseDlg_clicked();
    void UpdateKeyStatus_FALSE();
    void UpdateKeyStatus_TRUE();
    void on_QB_next_clicked();
    void on_QB_skip_clicked();

private:
    enum UnlockResult { UNLOCKED, WRONG_PASSWORD, NOT_CONNECTED };

    void SetupPasswordField();
    // Says "未连接设备" without a live link.
    bool LinkUp();
    UnlockResult Unlock(const QByteArray &password);
    bool Lock(const QByteArray &password);
    bool ClearData();

    Ui::EncryPwd_Dlg *ui;
    PresetTransfer &m_transfer;
    // The state the dialog was opened in: one run makes at most one change.
    bool m_bLocked = false;
};
