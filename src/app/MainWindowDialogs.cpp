/*
 * Opens and keeps the main window's side dialogs. The advanced, sensitivity and output link
 * dialogs are made without a parent on first use and deleted by the destructor, and Reload and
 * UpdateLanguage reach only those that exist. The source-preset and upgrade windows run modally
 * inside their Run methods; QPointer members let Reload and CloseUpgrade end a run from outside
 * while it sits in its event loop.
 */
#include "app/MainWindowDialogs.h"

#include "app/DeviceLink.h"
#include "device/UpgradeProcessDlg.h"
#include "model/TimeScale.h"
#include "pages/delay/SensitivityDialog.h"
#include "pages/mixer/AdvDlg.h"
#include "pages/mixer/SetLinkDlg.h"
#include "presets/SourcePresetDialog.h"
#include "widgets/QMsgBox.h"

#include <QTimer>

namespace {
constexpr int kUpgradeOpenDelayMs = 1000;
}

MainWindowDialogs::MainWindowDialogs(DeviceLink *link, QObject *parent) : QObject(parent), m_pLink(link)
{
}

MainWindowDialogs::~MainWindowDialogs()
{
    // These dialogs have no parent, so only this destructor deletes them.
    delete m_pAdvDlg;
    delete m_pSetLinkDlg;
    delete m_pSensitivityDlg;
}

void MainWindowDialogs::MakeSensitivityWindow()
{
    if (m_pSensitivityDlg)
        return;
    m_pSensitivityDlg = new SensitivityDialog;
    m_pSensitivityDlg->hide();
    m_pSensitivityDlg->InitSensitivityData();
}

void MainWindowDialogs::ShowSensitivity()
{
    // Shown as it stands: the window keeps the user's choices since the last reload.
    m_pSensitivityDlg->activateWindow();
    m_pSensitivityDlg->show();
}

void MainWindowDialogs::ShowAdvanced()
{
    if (!m_pAdvDlg)
        m_pAdvDlg = new AdvDlg(nullptr);
    else
        m_pAdvDlg->activateWindow();
    m_pAdvDlg->show();
}

void MainWindowDialogs::ShowOutputLinks()
{
    if (!m_pSetLinkDlg)
        m_pSetLinkDlg = new SetLinkDlg(nullptr);
    // A closed dialog shows the table again, not the ticks a cancel dropped.
    if (!m_pSetLinkDlg->isVisible())
        m_pSetLinkDlg->setLinkMode(SetLinkDlg::kOutputLinkMode);
    m_pSetLinkDlg->show();
    m_pSetLinkDlg->raise();
    m_pSetLinkDlg->activateWindow();
}

void MainWindowDialogs::RunSourcePresets()
{
    const QPointer<QDialog> dialog = new SourcePresetDialog(nullptr);
    m_pSourcePresetDlg = dialog;
    dialog->exec();
    // A Reload during exec has already cleared the member, so it is cleared here only when the run
    // ended on its own. A dialog destroyed meanwhile leaves the QPointer null, and the delete does
    // nothing.
    if (m_pSourcePresetDlg == dialog)
        m_pSourcePresetDlg = nullptr;
    delete dialog.data();
}

void MainWindowDialogs::RunUpgrade()
{
    DeviceLink *link = m_pLink;
    // The timer is set before exec and fires inside the dialog's event loop; with the link as its
    // context, it is dropped if the link is gone.
    QTimer::singleShot(ScaledMs(kUpgradeOpenDelayMs), link, &DeviceLink::ConnectUpgrade);
    auto *dialog = new UpgradeProcessDlg;
    m_pUpgradeProcessDlg = dialog;
    connect(dialog, &UpgradeProcessDlg::closeUSB, link, &DeviceLink::Disconnect);
    connect(link, &DeviceLink::upgradeProgress, dialog, &UpgradeProcessDlg::setPersent);
    connect(link, &DeviceLink::upgradeText, dialog, &UpgradeProcessDlg::setProcess);
    dialog->exec();
    dialog->deleteLater();
    // Cleared after the run, so a later CloseUpgrade does nothing.
    m_pUpgradeProcessDlg = nullptr;
}

void MainWindowDialogs::FinishUpgrade()
{
    ShowMsgBox(tr("固件更新完成"), MSG_UPGRADE_SUCCESS, MSG_BTN_OK, 0);
    CloseUpgrade();
}

void MainWindowDialogs::CloseUpgrade()
{
    if (m_pUpgradeProcessDlg)
        m_pUpgradeProcessDlg->close();
}

void MainWindowDialogs::Reload()
{
    if (m_pSensitivityDlg)
        m_pSensitivityDlg->InitSensitivityData();
    // The dialog's opener releases it once its run has ended.
    if (QDialog *sourcePresets = m_pSourcePresetDlg.data()) {
        // Cleared before reject, so another Reload during the same run finds nothing left to end.
        m_pSourcePresetDlg = nullptr;
        sourcePresets->reject();
    }
    ReloadAdvanced();
}

void MainWindowDialogs::ReloadAdvanced()
{
    if (m_pAdvDlg)
        m_pAdvDlg->InitAdvData();
}

void MainWindowDialogs::UpdateLanguage()
{
    if (m_pSensitivityDlg)
        m_pSensitivityDlg->UpdateLanguage();
    if (m_pSetLinkDlg)
        m_pSetLinkDlg->UpdateLanguage();
    if (m_pAdvDlg)
        m_pAdvDlg->UpdateLanguage();
}
