// The main window's construction, its fan-out to the pages, the wiring
// between them, what it shows of the device link's reports, and the close.

#include "app/Tovrin.h"

#include "app/DeviceBackend.h"
#include "app/LauncherLink.h"
#include "app/MainWindowDialogs.h"
#include "app/OptionsMenuBtn.h"
#include "app/ProgramClose.h"
#include "app/SetLanguage.h"
#include "app/USBTempForm.h"
#include "device/DataCommunication.h"
#include "model/DeviceGlobals.h"
#include "model/Model.h"
#include "pages/delay/DelayForm.h"
#include "pages/mixer/InputSourceDlg.h"
#include "pages/mixer/LoadLinkFuncSettings.h"
#include "pages/mixer/MainGain_Dlg.h"
#include "pages/mixer/MixerForm.h"
#include "pages/output/EQForm.h"
#include "presets/LockCover.h"
#include "presets/PresetFileBtn.h"
#include "presets/TransferView.h"
#include "ui_Tovrin.h"
#include "widgets/FramelessFrame.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/NumSpin.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace {
constexpr int kCenterDelayMs = 50;
constexpr int kMismatchReportDelayMs = 1000;
constexpr int kNoticeMs = 2000;
constexpr int kWindowButtonSize = 20;
constexpr int kNavTextLeftOffset = 12;

QSize WindowBaseSize(bool smallScreen)
{
    return smallScreen ? QSize(Tovrin::kSmallWidth, Tovrin::kSmallHeight)
                       : QSize(Tovrin::kLargeWidth, Tovrin::kLargeHeight);
}

// Every widget below root at the UI scale: the forms are laid out at scale 1.
void ScaleDescendants(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>())
        w->setGeometry(ScaledRect(w->geometry()));
}
} // namespace

Tovrin::Tovrin(const DeviceBackend &backend, QWidget *parent)
    : QDialog(parent), m_pUi(new Ui::Tovrin), m_input(this)
{
    m_pUi->setupUi(this);
    m_pLink = new DeviceLink(backend, this);
    m_pTransferView = new TransferView(m_pLink->Transfer(), this);
    m_pClose = new ProgramClose(this, *m_pLink, *m_pTransferView);
    m_pDialogs = new MainWindowDialogs(m_pLink);
    g_bSmallScreen = IsSmallScreen(QApplication::primaryScreen()->availableGeometry().size());
    LoadLinkSettings();
    BuildCHTypeNames();

    setWindowFlags(kFramelessWindowFlags);
    setWindowTitle(g_strProduct);
    m_pFrame = new FramelessFrame(this, m_pUi->btnMenu_Max);
    m_pUi->label_model_name->setText(g_strProduct);

    g_pMainDlg = this;

    m_pUi->QBtn_space3DDlg->hide();

    connect(SetLanguage::instance(), &SetLanguage::LanguageChaned, this, &Tovrin::UpdateLanguage);
    WireOptionsMenu();
    m_pUi->QB_File_Menu->SetTransfer(m_pLink->Transfer());
    m_pUi->QB_File_Menu->setUSBActionsEnabled(false);
    connect(m_pUi->QB_File_Menu, &PresetFileBtn::updateEffName, this, &Tovrin::SLOT_Show_CurEffName);
    SetupImages();
    m_pUi->mainTabWidget->tabBar()->hide();
    BuildPages();

    m_pLockCover = new LockCover(this, m_pUi->QBtn_Encry, kTitleBandHeight, m_pLink->Transfer());

    m_pLoadDlg = new LoadDisplayDlg(nullptr);
    m_pLoadDlg->hide();
    m_input.SetLoadShade(m_pLoadDlg);
    FollowLink();

    ApplyUIScale();
    UpdateAllPages(false);
}

Tovrin::~Tovrin()
{
    // The link goes first: its worker's last reports must find no window.
    delete m_pLink;
    m_pLink = nullptr;
    if (g_pMainDlg == this)
        g_pMainDlg = nullptr;
    delete m_pDialogs;
    delete m_pLoadDlg;
    delete m_pUi;
}

bool Tovrin::IsSmallScreen(const QSize &available)
{
    return available.width() <= kLargeWidth || available.height() <= kLargeHeight;
}

QSize Tovrin::MainWindowSize(const QSize &available)
{
    return WindowBaseSize(IsSmallScreen(available));
}

DataCommunication *Tovrin::CurrentWorker() const
{
    return m_pLink->CurrentWorker();
}

void Tovrin::LoadLinkSettings()
{
    AppSettings fileSettings(g_strKeyPCFile);
    g_strHexName = fileSettings.value(g_strKeyHexName).toString();
    g_strHexPath = fileSettings.value(g_strKeyHexPath).toString();
    if (g_strHexPath.isEmpty())
        g_strHexPath = QDir::currentPath();
    LoadLinkFuncSettings();
}

void Tovrin::BuildCHTypeNames()
{
    for (int i = 0; i < kSpeakerTypeCount; ++i)
        g_strCHTypeName[i] = tr(g_szCHTypeSourceName[i]);
}

void Tovrin::SetupImages()
{
    const QString none;
    m_pUi->QBtn_LinkUSB->setImages(g_strButtonPath + "USBLink_Normal", g_strButtonPath + "USBLink_Normal",
                                   g_strButtonPath + "USBLink_Sel", none, none, none);

    m_lstNavBtn = {m_pUi->QBtn_home_gui, m_pUi->QBtn_delay_gui, m_pUi->QBtn_mixer_gui};
    for (int i = 0; i < m_lstNavBtn.size(); ++i) {
        myPushButton *btn = m_lstNavBtn.at(i);
        const QString n = QString::number(i + 1);
        btn->setImages(g_strButtonPath + "Home_Btn_Normal" + n, g_strButtonPath + "Home_Btn_Focus" + n,
                       g_strButtonPath + "Home_Btn_Sel" + n, none, none, none);
        btn->setTextColors(QColor("#fff"), QColor("#fff"), QColor("#000"), QColor("#000"));
        // The picture's page mark fills the strip at the left; the text
        // area is the rest of the button, so the label is centred there.
        btn->setTextLeftOffset(kNavTextLeftOffset);
        btn->setTextRightOffset(kNavTextLeftOffset);
        connect(btn, &QPushButton::clicked, this, &Tovrin::Slot_MainGui_switch);
    }
    m_pUi->QBtn_home_gui->setCheckedState(true, true);

    m_pUi->QLOGO->setPixmap(LoadScaledPixmap(g_strPublicPath + "top_logo"));
    m_pUi->btnMenu_Max->setImages(g_strPublicPath + "Main/Main_max_Normal", g_strPublicPath + "Main/Main_max_Focus",
                                  g_strPublicPath + "Main/Main_max_Sel_Normal",
                                  g_strPublicPath + "Main/Main_max_Sel_Focus", none, none);
    for (myPushButton *sw : {m_pUi->QBtn_Dynamicbass, m_pUi->QBtn_space3d})
        sw->setImages(g_strButtonPath + "switch_Off", g_strButtonPath + "switch_Off", g_strButtonPath + "switch_On",
                      none, none, none);
}

// The tab widget's own stack: a page made inside it is not moved there by
// insertTab, which would have the style sheet polish the page's whole tree again.
QWidget *Tovrin::PageParent() const
{
    return m_pUi->mainTabWidget->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

void Tovrin::BuildPages()
{
    m_pEQForm = new EQForm(PageParent());
    // Whatever resets the link state (a load, the data lock, a device
    // read) has it shown here.
    connect(LinkStateNotifier::instance(), &LinkStateNotifier::linkStateReset, m_pEQForm, &EQForm::ShowLinksCleared);
    QTabWidget *stack = m_pUi->mainTabWidget;
    stack->insertTab(PAGE_EQ, m_pEQForm, QStringLiteral("1"));
    stack->setCurrentIndex(PAGE_EQ);
    // The form's two empty tabs keep the delay and mixer pages' places
    // until those are made.
}

void Tovrin::QueueHiddenPages()
{
    if (m_bHiddenPagesQueued)
        return;
    m_bHiddenPagesQueued = true;
    QTimer::singleShot(0, this, &Tovrin::BuildHiddenPages);
}

void Tovrin::BuildHiddenPages()
{
    if (m_pDelayForm)
        return;
    // Made from the image and the translations as they are now, so a page
    // made after a device read or a language change shows both. Bad bytes
    // are asked about by the reload that brought them and by the page's own
    // switch, not here: this may run half way through a device read.
    QuietDataErrors quiet;
    QTabWidget *stack = m_pUi->mainTabWidget;
    const int shown = stack->currentIndex();
    m_pDelayForm = new DelayForm(PageParent());
    m_pMixerForm = new MixerForm(PageParent());
    WirePages();
    m_pDelayForm->InitDelayData();
    // The window's own widgets were scaled when it was made; these join them.
    if (!qFuzzyCompare(g_fUIScale, 1.0f)) {
        for (QWidget *page : {static_cast<QWidget *>(m_pDelayForm), static_cast<QWidget *>(m_pMixerForm)}) {
            page->setGeometry(ScaledRect(page->geometry()));
            ScaleDescendants(page);
        }
    }
    stack->insertTab(PAGE_DELAY, m_pDelayForm, QStringLiteral("2"));
    stack->insertTab(PAGE_MIXER, m_pMixerForm, QStringLiteral("3"));
    for (QWidget *placeholder : {m_pUi->tab, m_pUi->tab_2}) {
        stack->removeTab(stack->indexOf(placeholder));
        delete placeholder;
    }
    stack->setCurrentIndex(shown);
    m_pDialogs->MakeSensitivityWindow();
}

void Tovrin::WirePages()
{
    EQForm *eq = m_pEQForm;
    connect(eq, &EQForm::curRouteSelected, m_pDelayForm, &DelayForm::setCurRouteSelected);
    connect(eq, &EQForm::linksCleared, m_pDelayForm, &DelayForm::selectSpeaker);
    connect(eq, &EQForm::routeMuteChanged, m_pDelayForm, &DelayForm::UpdateRouteMute);
    connect(eq, &EQForm::routePhaseChanged, m_pDelayForm, &DelayForm::UpdateRoutePhase);
    connect(eq, &EQForm::speakerTypeChanged, this, &Tovrin::ReloadForSpeakerType);
    connect(eq, &EQForm::outputConfigReset, m_pMixerForm, &MixerForm::InitMixData);
}

void Tovrin::ReloadForSpeakerType(int ch)
{
    // A change on the current channel has had this dialog reload every page.
    if (ch == g_nCurRoute && g_pMainDlg == this)
        return;
    m_pDelayForm->InitDelayData();
    m_pMixerForm->InitMixData();
}

void Tovrin::ApplyUIScale()
{
    if (!qFuzzyCompare(g_fUIScale, 1.0f))
        ScaleDescendants(this);
    for (QWidget *btn : {static_cast<QWidget *>(m_pUi->btnMenu_Min), static_cast<QWidget *>(m_pUi->btnMenu_Max),
                         static_cast<QWidget *>(m_pUi->btnMenu_Close)})
        btn->setFixedSize(ScaledSize(QSize(kWindowButtonSize, kWindowButtonSize)));

    const QSize size = ScaledSize(WindowBaseSize(g_bSmallScreen));
    setMinimumSize(size);
    resize(size);

    QTimer::singleShot(kCenterDelayMs, this, [this] {
        const QRect avail = QApplication::primaryScreen()->availableGeometry();
        move(avail.width() / 2 - width() / 2, avail.height() / 2 - height() / 2);
    });
}

void Tovrin::UpdateAllPages(bool keepLock)
{
    // Bad bytes from a device or a file ask their data-error question once
    // for the whole reload, however many fields of however many pages hold them.
    DataErrorQuestionOnce reload;
    if (!keepLock) {
        {
            std::lock_guard<std::mutex> lock(g_ImageMutex);
            g_bDataLocked = IsAnyChannelLocked();
            std::copy(std::begin(g_CurGroup.output[0].szPwd), std::end(g_CurGroup.output[0].szPwd), g_szLockPwd);
        }
        m_pLockCover->UpdateEncryState();
        UpdateNumSpinList();
        m_pLockCover->EndStaleLockDialog();
    }
    m_pEQForm->InitEQData();
    // Pages not made yet load the image when they are.
    if (m_pDelayForm)
        m_pDelayForm->InitDelayData();
    if (m_pMixerForm)
        m_pMixerForm->InitMixData();
    m_pUi->widget_maingain->InitGainData();
    m_pUi->widget_inputsource->InitSourceData();
    m_pDialogs->Reload();
    m_pUi->QBtn_Dynamicbass->setCheckedState(EffectBit(kEffectDynamicBassBit), true);
    UpdateSpace3DState();
}

void Tovrin::UpdateNumSpinList()
{
    QList<NumSpin *> spins = m_pUi->widget_maingain->findChildren<NumSpin *>();
    // Each page names its editors in its own order.
    if (!g_bDataLocked) {
        switch (m_nCurPage) {
        case PAGE_EQ:
            spins += m_pEQForm->GetNumSpinList();
            break;
        case PAGE_DELAY:
            spins += m_pDelayForm->GetNumSpinList();
            break;
        case PAGE_MIXER:
            spins += m_pMixerForm->GetNumSpinList();
            break;
        default:
            break;
        }
    }
    m_input.SetSpins(spins, m_nCurPage == PAGE_EQ);
}

void Tovrin::UpdateAdvDlg()
{
    m_pDialogs->ReloadAdvanced();
}

void Tovrin::UpdateSpace3DState()
{
    m_pUi->QBtn_space3d->setCheckedState(EffectBit(kEffect3DBit), true);
}

void Tovrin::UpdateSourceState()
{
    m_pUi->widget_inputsource->updateSourceState();
    if (m_pMixerForm)
        m_pMixerForm->UpdateMaskWidget();
}

void Tovrin::UpdateMainGain()
{
    m_pUi->widget_maingain->InitGainData();
}

void Tovrin::OpenAdvancedDlg()
{
    m_pDialogs->ShowAdvanced();
}

bool Tovrin::EffectBit(int bit) const
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return EffectBitOn(g_SYSData, bit);
}

void Tovrin::WireOptionsMenu()
{
    OptionsMenuBtn *menu = m_pUi->QB_Option_Menu;
    menu->UpdateLanguageActions();
    connect(menu, &OptionsMenuBtn::opensourcepresetDlg, this, &Tovrin::Slot_OpenSourcePresetDlg);
    connect(menu, &OptionsMenuBtn::openLMD_Dlg, this, &Tovrin::On_Open_LMD_Dlg);
    connect(menu, &OptionsMenuBtn::openOutLinkDlg, this, &Tovrin::Slot_OpenLinkDlg);
}

void Tovrin::UpdateLanguage()
{
    BuildCHTypeNames();
    m_pUi->QB_Option_Menu->UpdateLanguage();
    m_pUi->QB_File_Menu->UpdateLanguage();
    if (m_pDelayForm)
        m_pDelayForm->UpdateLanguage();
    m_pEQForm->UpdateLanguage();
    m_pUi->widget_USBTemp->UpdateLanguage();
    m_pDialogs->UpdateLanguage();
    m_pUi->retranslateUi(this);
    if (m_pMixerForm)
        m_pMixerForm->UpdateLanguage();
    m_pUi->widget_inputsource->UpdateLanguage();
    m_pUi->widget_maingain->UpdateLanguage();
    m_pUi->QBtn_home_gui->setTexts(QStringLiteral("EQ"), QString());
    m_pUi->QBtn_delay_gui->setTexts(tr("延时"), QString());
    m_pUi->QBtn_mixer_gui->setTexts(tr("混音"), QString());
    m_pLockCover->UpdateLanguage();
    if (g_bConnected)
        SLOT_Show_CurEffName();
    m_pUi->label_model_name->setText(g_strProduct);
    setWindowTitle(g_strProduct);
}

void Tovrin::Slot_MainGui_switch()
{
    const QObject *from = sender();
    BuildHiddenPages();
    for (int i = 0; i < m_lstNavBtn.size(); ++i) {
        myPushButton *btn = m_lstNavBtn.at(i);
        const bool hit = from && btn->objectName() == from->objectName();
        btn->setCheckedState(hit, true);
        if (hit) {
            m_nCurPage = i;
            m_pUi->mainTabWidget->setCurrentIndex(i);
        }
    }
    if (m_nCurPage == PAGE_DELAY) {
        m_pDelayForm->InitDelayData();
        m_pDelayForm->ShowCurRoute();
    }
    if (m_nCurPage == PAGE_EQ) {
        m_pEQForm->InitEQData();
        m_pEQForm->UpdateEQMap();
    }
    if (m_nCurPage == PAGE_MIXER) {
        m_pMixerForm->UpdateLayout();
        m_pMixerForm->InitMixData();
    }
    UpdateNumSpinList();
    m_pLockCover->UpdateEncryState();
}

void Tovrin::ToggleEffect(myPushButton *button, int bit)
{
    const bool on = !button->isCheckedState();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        SetEffectBit(g_SYSData, bit, on);
    }
    button->setCheckedState(on, true);
}

void Tovrin::on_QBtn_Dynamicbass_clicked()
{
    ToggleEffect(m_pUi->QBtn_Dynamicbass, kEffectDynamicBassBit);
}

void Tovrin::on_QBtn_space3DDlg_clicked()
{
}

void Tovrin::on_QBtn_space3d_clicked()
{
    ToggleEffect(m_pUi->QBtn_space3d, kEffect3DBit);
}

void Tovrin::on_QBtn_resettype_clicked()
{
    if (g_bDataLocked) {
        ShowMsgBox(tr("数据已加密!"), MSG_WARN, MSG_BTN_OK, kMsgNoticeMs);
        return;
    }
    m_pEQForm->ResetOutputConfig();
}

void Tovrin::on_QBtn_Encry_clicked()
{
    // The button toggled its own pressed look; the lock state decides it
    // (a reload sets it too).
    if (m_pLockCover->RunLockDialog())
        UpdateAllPages(false);
    else
        m_pLockCover->UpdateEncryState();
}

void Tovrin::Slot_OpenSourcePresetDlg()
{
    m_pDialogs->RunSourcePresets();
}

void Tovrin::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_pEQForm)
        m_pEQForm->UpdateGraphRect();
    if (m_pMixerForm)
        m_pMixerForm->UpdateLayout();
    if (m_pLockCover)
        m_pLockCover->FollowWindowSize();
}

bool Tovrin::eventFilter(QObject *watched, QEvent *event)
{
    return m_input.Filter(watched, event);
}

void Tovrin::on_btnMenu_Max_clicked()
{
    m_pFrame->ToggleMaximized();
}

void Tovrin::on_btnMenu_Min_clicked()
{
    showMinimized();
}

// The delay and mixer pages wait for the window's first paint; the frame
// has painted the background under it.
void Tovrin::paintEvent(QPaintEvent *)
{
    QueueHiddenPages();
}

void Tovrin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tovrin::reject()
{
}

void Tovrin::closeEvent(QCloseEvent *event)
{
    if (m_pClose->Done()) {
        event->accept();
        return;
    }
    event->ignore();
    on_btnMenu_Close_clicked();
}

void Tovrin::FollowLink()
{
    DeviceLink *link = m_pLink;
    connect(link, &DeviceLink::linkUp, this, &Tovrin::OnLinkUp);
    connect(link, &DeviceLink::deviceAccepted, this, &Tovrin::OnDeviceAccepted);
    connect(link, &DeviceLink::progressRange, m_pLoadDlg, &LoadDisplayDlg::setMaxRange);
    connect(link, &DeviceLink::linkDown, this, &Tovrin::OnLinkDown);
    connect(link, &DeviceLink::noDeviceFound, this, &Tovrin::OnNoDeviceFound);
    connect(link, &DeviceLink::versionMismatch, this, qOverload<>(&Tovrin::Slot_Version_Mismatch));
    connect(link, &DeviceLink::dataOver, this, &Tovrin::SLOT_ReDataOver);
    connect(link, &DeviceLink::lampDataOver, this, &Tovrin::SLOT_ReLampDataOver);
    connect(link, &DeviceLink::effNameChanged, this, &Tovrin::SLOT_Show_CurEffName);
    connect(link, &DeviceLink::transferStarted, this, &Tovrin::SLOT_showProcessBar);
    connect(link, &DeviceLink::progress, m_pLoadDlg, &LoadDisplayDlg::setPersent);
    connect(link, &DeviceLink::presetFileSent, this, &Tovrin::SLOT_PresetFile_Func);
    connect(link, &DeviceLink::upgradeDone, this, &Tovrin::SLOT_Close_UpdateHex_Func);
}

void Tovrin::ShowUpgradeProcess()
{
    m_pDialogs->RunUpgrade();
}

void Tovrin::SLOT_Close_UpdateHex_Func()
{
    m_pDialogs->FinishUpgrade();
}

void Tovrin::SLOT_AutoConnectUSB()
{
    m_pLink->Connect(true);
}

void Tovrin::On_Open_LMD_Dlg()
{
    BuildHiddenPages();
    m_pDialogs->ShowSensitivity();
}

void Tovrin::Slot_OpenLinkDlg()
{
    m_pDialogs->ShowOutputLinks();
}

void Tovrin::SLOT_LinkUSB_Func(bool mFlag)
{
    if (mFlag)
        m_pLink->Connect(false);
    else
        SLOT_USB_UnLink(true);
}

void Tovrin::on_QBtn_LinkUSB_clicked()
{
    SLOT_LinkUSB_Func(!m_pUi->QBtn_LinkUSB->isCheckedState());
}

void Tovrin::OnNoDeviceFound()
{
    ShowNotConnected(kNoticeMs);
}

void Tovrin::OnLinkUp()
{
    m_pUi->QBtn_LinkUSB->setCheckedState(true, true);
}

// A device still being checked may yet give way to the next one: what the
// menus send to a device waits for its version.
void Tovrin::OnDeviceAccepted()
{
    m_pUi->QB_File_Menu->setUSBActionsEnabled(true);
}

void Tovrin::SLOT_USB_UnLink()
{
    SLOT_USB_UnLink(true);
}

void Tovrin::SLOT_USB_UnLink(bool mShowDlg)
{
    m_pLink->Disconnect(mShowDlg);
}

void Tovrin::OnLinkDown(DeviceLink::LinkEnd end)
{
    m_pUi->QBtn_LinkUSB->setCheckedState(false, true);
    m_pUi->widget_USBTemp->setTemperature(0, false);
    m_pLoadDlg->hide();
    if (end != DeviceLink::END_SILENT)
        m_pDialogs->CloseUpgrade();
    switch (end) {
    case DeviceLink::END_UPGRADE_FAILED:
        ShowMsgBox(tr("固件更新失败"), MSG_UPGRADE_FAIL, MSG_BTN_OK, 0);
        break;
    case DeviceLink::END_NOTICE:
        ShowUnlinkNotice();
        break;
    case DeviceLink::END_BEFORE_VERSION:
        // A version mismatch arrives right behind the link's end; its own
        // handling decides which single notice to show.
        m_bUnlinkNoticePending = true;
        QMetaObject::invokeMethod(this, &Tovrin::ShowDeferredUnlinkNotice, Qt::QueuedConnection);
        break;
    case DeviceLink::END_SILENT:
        break;
    }
    // The notice waits for its time, and a device back meanwhile is linked again.
    m_pUi->QB_File_Menu->setUSBActionsEnabled(m_pLink->Transfer().LinkLive());
    update();
}

void Tovrin::ShowUnlinkNotice()
{
    const TransferView::WarningsHeld afterTheNotice(*m_pTransferView);
    ShowMsgBox(tr("USB连接已断开"), MSG_USB_CLOSED, MSG_BTN_NONE, kMsgNoticeMs);
}

void Tovrin::ShowDeferredUnlinkNotice()
{
    if (!m_bUnlinkNoticePending)
        return;
    m_bUnlinkNoticePending = false;
    ShowUnlinkNotice();
}

void Tovrin::Slot_Version_Mismatch()
{
    Slot_Version_Mismatch(LauncherLink::MR_RECHECK);
}

void Tovrin::Slot_Version_Mismatch(int mtype)
{
    m_bUnlinkNoticePending = false;
    if (!g_strLauncherTitle.isEmpty()) {
        ShowMsgBox(tr("设备更换，软件即将重新检测"), MSG_INFO, MSG_BTN_NONE, kMsgNoticeMs);
        QTimer::singleShot(ScaledMs(kMismatchReportDelayMs), this, [this, mtype] { SLOT_CloseWindows(mtype); });
        return;
    }
    ShowUnlinkNotice();
}

void Tovrin::SLOT_ReLampDataOver()
{
    const DeviceStatus::Report report = m_pLink->TakeStatusReport();
    if (report.sourceChanged)
        m_pUi->widget_inputsource->InitSourceData();
    // Whatever changed the master switch or a volume (a reply, a preset
    // load and its undo, an edit on another page), the panel shows the image.
    if (report.sourceChanged || report.gainChanged || !m_pUi->widget_maingain->ShowsImage())
        UpdateMainGain();
    if (report.haveTemperature && report.temperature != m_pUi->widget_USBTemp->temperature())
        m_pUi->widget_USBTemp->setTemperature(report.temperature, false);
}

void Tovrin::SLOT_ReDataOver()
{
    LinkStateNotifier::Reset();
    UpdateAllPages(false);
    SLOT_Show_CurEffName();
}

void Tovrin::SLOT_Show_CurEffName()
{
    QByteArray raw;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        const int slot = g_SYSData.nCurPGGroup;
        const GroupData &group = (slot >= 1 && slot <= kStoredGroups) ? g_UserGroup[slot - 1] : g_CurGroup;
        raw = QByteArray(group.szName, sizeof(group.szName));
    }
    const QString name = BytesToQString(raw.constData(), raw.size());
    m_strCurEffName = (name.isEmpty() || name == g_strCustomName) ? tr("自定义") : name;
}

void Tovrin::SLOT_showProcessBar()
{
    // A transfer announced by a link that has ended since would only leave
    // the shade up until its watchdog.
    if (!g_bConnected)
        return;
    if (CurrentWorker())
        m_pLoadDlg->setMaxRange(m_pLink->ProgressTotal());
    // A transfer queued while the shade already runs only renews its range.
    m_pLoadDlg->RunOver(geometry());
}

void Tovrin::SLOT_PresetFile_Func(bool mFlag)
{
    SLOT_showProcessBar();
    if (mFlag)
        UpdateAllPages(false);
}

void Tovrin::SLOT_LoadDefaultFactory_Data()
{
    if (!m_pLink->Transfer().LinkLive()) {
        ShowNotConnected();
        return;
    }
    // Refused too while another transfer is under way, which the transfer tells.
    if (!m_pUi->QB_File_Menu->LoadFactoryDefaults())
        return;
    if (DataCommunication *worker = CurrentWorker())
        worker->SetCustomEffName(true);
    SLOT_Show_CurEffName();
    UpdateAllPages(false);
}

void Tovrin::SelectRoute(int ch)
{
    m_pEQForm->Slot_RouteID_Changed(ch);
}

void Tovrin::on_btnMenu_Close_clicked()
{
    m_pClose->Begin();
}

void Tovrin::SLOT_CloseWindows()
{
    SLOT_CloseWindows(LauncherLink::MR_CLOSE);
}

void Tovrin::SLOT_CloseWindows(int mtype)
{
    m_pClose->CloseWindows(mtype);
}

bool Tovrin::IsClosing() const
{
    return m_pClose->Closing();
}
