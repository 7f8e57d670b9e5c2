/*
 * Builds the options menu from actions owned by the button, each wired to one slot, and pops it up
 * under the button on a click. Some slots act here (the About dialog, the language choice, the
 * factory-reset request, the firmware dialog); the others call the global main dialog or emit a
 * signal for it. The constructor calls UpdateLanguage only after all actions exist, and the
 * language entries' enabled state follows g_nLanguage through UpdateLanguageActions.
 */
#include "app/OptionsMenuBtn.h"

#include "app/AboutDlg.h"
#include "app/SetLanguage.h"
#include "device/UpgradeDlg.h"
#include "model/AppSettings.h"
#include "model/Constants.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/RequestFlags.h"
#include "services/MainDialog.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"

#include <QMenu>
#include <QTimer>

#include <mutex>

OptionsMenuBtn::OptionsMenuBtn(QWidget *parent)
    : QPushButton(parent), m_pMenu(new QMenu(this))
{
    setCursor(Qt::PointingHandCursor);
    // Actions are added in menu order, with the two language entries inside their own submenu.
    m_pAdvanced = AddAction(m_pMenu, &OptionsMenuBtn::On_Open_Advanced_Dlg);
    m_pSensitivity = AddAction(m_pMenu, &OptionsMenuBtn::On_Open_LMD_Dlg);
    m_pSourcePreset = AddAction(m_pMenu, &OptionsMenuBtn::Slot_SourcePreset);
    m_pUpgrade = AddAction(m_pMenu, &OptionsMenuBtn::On_Open_Upgrade_Dlg);
    m_pFactoryReset = AddAction(m_pMenu, &OptionsMenuBtn::ResetFactoryFunc);
    m_pLangMenu = m_pMenu->addMenu(QString());
    m_pChinese = AddAction(m_pLangMenu, &OptionsMenuBtn::On_Open_Language_CN_Dlg);
    m_pEnglish = AddAction(m_pLangMenu, &OptionsMenuBtn::On_Open_Language_EN_Dlg);
    m_pAbout = AddAction(m_pMenu, &OptionsMenuBtn::ShowAboutDlg);
    // Must follow the creation of every action, since it sets the text through each pointer.
    UpdateLanguage();
    connect(this, &QPushButton::clicked, this, &OptionsMenuBtn::popupmenu);
}

QAction *OptionsMenuBtn::AddAction(QMenu *menu, void (OptionsMenuBtn::*slot)())
{
    // The actions belong to the button, as the menu is only their view.
    auto *action = new QAction(this);
    menu->addAction(action);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void OptionsMenuBtn::UpdateLanguage()
{
    m_pAdvanced->setText(tr("高级"));
    m_pSensitivity->setText(tr("灵敏度设置"));
    m_pSourcePreset->setText(tr("音源联动音效"));
    m_pUpgrade->setText(tr("固件更新"));
    m_pFactoryReset->setText(tr("恢复出厂设置"));
    m_pLangMenu->setTitle(tr("语言"));
    m_pChinese->setText(tr("中文"));
    m_pEnglish->setText(tr("英文"));
    m_pAbout->setText(tr("关于"));
}

void OptionsMenuBtn::UpdateLanguageActions()
{
    switch (g_nLanguage) {
    case LANG_CN:
        m_pChinese->setEnabled(false);
        m_pEnglish->setEnabled(true);
        break;
    // Japanese has no entry of its own, so both entries stay enabled.
    case LANG_JP:
        m_pChinese->setEnabled(true);
        m_pEnglish->setEnabled(true);
        break;
    default:
        m_pChinese->setEnabled(true);
        m_pEnglish->setEnabled(false);
        break;
    }
}

void OptionsMenuBtn::popupmenu()
{
    // Opens at the button's bottom-left corner and blocks until the menu closes.
    m_pMenu->exec(mapToGlobal(QPoint(0, height())));
}

void OptionsMenuBtn::ResetFactoryFunc()
{
    // An answer of 0 from the box ends here with nothing requested.
    if (ShowMsgBox(tr("确定恢复出厂设置？"), MSG_WARN, MSG_BTN_OK_CANCEL, 0) == 0)
        return;
    if (!g_bConnected) {
        ShowNotConnected();
        return;
    }
    // The change scan sends the command; once the device has taken it, the
    // worker reads the device again so the editors show its factory state.
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    g_bReqFactoryReset = true;
}

void OptionsMenuBtn::ShowAboutDlg()
{
    AboutDlg dialog;
    dialog.exec();
}

void OptionsMenuBtn::ChooseLanguage(int code)
{
    g_nLanguage = code;
    SetLanguage::instance()->setLanguage(code);
    // The choice is also stored in the settings, besides going to g_nLanguage and the switcher.
    AppSettings(g_strKeySetting).setValue(g_strKeyLang, code);
    UpdateLanguageActions();
}

void OptionsMenuBtn::On_Open_Language_CN_Dlg()
{
    ChooseLanguage(LANG_CN);
}

void OptionsMenuBtn::On_Open_Language_EN_Dlg()
{
    ChooseLanguage(LANG_EN);
}

void OptionsMenuBtn::On_Open_Advanced_Dlg()
{
    if (g_pMainDlg)
        g_pMainDlg->OpenAdvancedDlg();
}

void OptionsMenuBtn::On_Open_Upgrade_Dlg()
{
    m_pUpgradeDlg = new UpgradeDlg;
    // Queued, so the slot runs from the dialog's event loop after the emitting call has returned.
    connect(m_pUpgradeDlg, &UpgradeDlg::openProcess, this, &OptionsMenuBtn::SLOT_Show_UpgradeProcess,
            Qt::QueuedConnection);
    m_pUpgradeDlg->exec();
    // The QPointer is null if the dialog was destroyed during exec, and then deleteLater is
    // skipped.
    if (m_pUpgradeDlg)
        m_pUpgradeDlg->deleteLater();
    m_pUpgradeDlg = nullptr;
}

void OptionsMenuBtn::SLOT_Show_UpgradeProcess()
{
    if (m_pUpgradeDlg)
        QTimer::singleShot(ScaledMs(kUpgradeDialogCloseMs), m_pUpgradeDlg.data(), &QWidget::close);
    if (g_pMainDlg)
        g_pMainDlg->ShowUpgradeProcess();
}

void OptionsMenuBtn::On_Open_LMD_Dlg()
{
    emit openLMD_Dlg();
}

void OptionsMenuBtn::Slot_SourcePreset()
{
    emit opensourcepresetDlg();
}

// Reached by nothing in the menu; kept for the windows that may offer them.
void OptionsMenuBtn::On_Open_OutLinkSet_Dlg()
{
    // A locked image refuses the output link dialog and shows a notice for kNoticeMs.
    if (g_bDataLocked) {
        ShowMsgBox(tr("数据已加密!"), MSG_WARN, MSG_BTN_OK, kNoticeMs);
        return;
    }
    emit openOutLinkDlg();
}

// The power-off delay and amplifier dialogs have no entry in this menu.
void OptionsMenuBtn::On_Open_DefaultSource_Dlg()
{
}

void OptionsMenuBtn::Slot_Adveff_Clicked()
{
    emit openEff();
}

void OptionsMenuBtn::Slot_Open_AMPDlg()
{
}
