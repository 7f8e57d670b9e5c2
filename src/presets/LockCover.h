#pragma once

// The data lock as the main window shows it: while the tuning data is locked,
// a translucent cover over everything below the window's title and
// navigation rows, and the lock button reads "解密" and stays pressed. The
// button's click runs the lock dialog; a lock dialog whose state the records
// have left since it opened ends.

#include <QObject>
#include <QPointer>

class EncryPwd_Dlg;
class PresetTransfer;
class QLabel;
class QPushButton;
class QWidget;

class LockCover : public QObject
{
    Q_OBJECT

public:
    // coverTop: where the cover begins, in form pixels (the UI scale applies).
    // The lock dialog's clear data is a transfer of the program's.
    LockCover(QWidget *window, QPushButton *lockButton, int coverTop, PresetTransfer &transfer);

    // Cover and button follow g_bDataLocked.
    void UpdateEncryState();
    // The window's size changed: a cover that is shown covers it again.
    void FollowWindowSize();
    void UpdateLanguage();
    // Runs the lock dialog modally; true when it was accepted.
    bool RunLockDialog();
    // An open lock dialog acts on the state it was opened in. Records read
    // since with another state would be locked under its password, or cleared.
    void EndStaleLockDialog();

private:
    void PlaceCover();
    void UpdateEncryButtonText();

    QWidget *m_pWindow;
    QPushButton *m_pLockButton;
    int m_nCoverTop;
    QLabel *m_pLabelEncry;
    PresetTransfer &m_transfer;
    QPointer<EncryPwd_Dlg> m_pEncryPwdDlg;
};
