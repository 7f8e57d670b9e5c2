/*
 * Shows a label over the window below coverTop whenever g_bDataLocked is set, and keeps the lock
 * button's text and checked state on that flag. UpdateEncryState is the one place that reads the
 * flag to choose; FollowWindowSize and UpdateLanguage only refresh what it chose. RunLockDialog
 * keeps its modal dialog in a guarded pointer while exec runs, so EndStaleLockDialog can reach it.
 */
#include "presets/LockCover.h"

#include "model/ParamImage.h"
#include "presets/EncryPwd_Dlg.h"
#include "widgets/WidgetKit.h"

#include <QLabel>
#include <QPushButton>

LockCover::LockCover(QWidget *window, QPushButton *lockButton, int coverTop, PresetTransfer &transfer)
    : QObject(window), m_pWindow(window), m_pLockButton(lockButton), m_nCoverTop(coverTop),
      m_pLabelEncry(new QLabel(window)), m_transfer(transfer)
{
    m_pLabelEncry->setObjectName(QStringLiteral("LabelEncryDlg"));
    m_pLabelEncry->setText(tr("数据已加密"));
    m_pLabelEncry->setAlignment(Qt::AlignCenter);
    m_pLabelEncry->raise();
    m_pLabelEncry->hide();
}

void LockCover::UpdateEncryState()
{
    if (g_bDataLocked)
        PlaceCover();
    else
        m_pLabelEncry->hide();
    UpdateEncryButtonText();
    m_pLockButton->setChecked(g_bDataLocked);
}

void LockCover::FollowWindowSize()
{
    if (m_pLabelEncry->isVisible())
        PlaceCover();
}

void LockCover::UpdateLanguage()
{
    m_pLabelEncry->setText(tr("数据已加密"));
    UpdateEncryButtonText();
}

void LockCover::UpdateEncryButtonText()
{
    m_pLockButton->setText(g_bDataLocked ? tr("解密") : tr("加密"));
}

void LockCover::PlaceCover()
{
    const int top = ScaledLength(m_nCoverTop);
    m_pLabelEncry->setGeometry(0, top, m_pWindow->width(), m_pWindow->height() - top);
    m_pLabelEncry->show();
    m_pLabelEncry->raise();
}

bool LockCover::RunLockDialog()
{
    // The pointer is set before exec and cleared after the delete, so it is non-null only while
    // the dialog's own event loop runs.
    auto *dialog = new EncryPwd_Dlg(m_transfer);
    m_pEncryPwdDlg = dialog;
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog;
    m_pEncryPwdDlg = nullptr;
    return accepted;
}

void LockCover::EndStaleLockDialog()
{
    EncryPwd_Dlg *dialog = m_pEncryPwdDlg.data();
    // Rejecting ends exec with Rejected, so RunLockDialog then returns false.
    if (dialog && dialog->isVisible() && dialog->isLockedState() != bool(g_bDataLocked))
        dialog->reject();
}
