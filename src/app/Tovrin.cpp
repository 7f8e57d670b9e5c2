#include "app/Tovrin.h"

#include "app/DeviceBackend.h"
#include "app/LauncherLink.h"
#include "app/OptionsMenuBtn.h"
#include "app/SetLanguage.h"
#include "app/USBTempForm.h"
#include "device/DataCommunication.h"
#include "device/UpgradeProcessDlg.h"
#include "model/DeviceGlobals.h"
#include "model/LogCategories.h"
#include "model/Model.h"
#include "pages/delay/DelayForm.h"
#include "pages/delay/SensitivityDialog.h"
#include "pages/mixer/AdvDlg.h"
#include "pages/mixer/InputSourceDlg.h"
#include "pages/output/EQForm.h"
#include "pages/mixer/LoadLinkFuncSettings.h"
#include "pages/mixer/MainGain_Dlg.h"
#include "pages/mixer/MixerForm.h"
#include "pages/mixer/SetLinkDlg.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/PresetDocument.h"
#include "presets/PresetFileBtn.h"
#include "presets/SourcePresetDialog.h"
#include "ui_Tovrin.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/QMsgBox.h"
#include "widgets/SpinListKeys.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <mutex>


namespace {
constexpr int kCenterDelayMs = 50;
constexpr int kOverlayFadeInMs = 300;
constexpr int kCloseFadeMs = 1000;
constexpr int kMismatchReportDelayMs = 1000;
constexpr int kQuitDelayMs = 200;
constexpr int kNoticeMs = 2000;
constexpr int kUpgradeOpenDelayMs = 1000;
constexpr int kUnlinkNoticeMs = 2200;
constexpr int kWindowButtonSize = 20;
constexpr int kNavTextLeftOffset = 12;
constexpr int kTitleStripBottom = 40;
constexpr int kBorder = 2;
constexpr int kCornerBorder = 6;
constexpr int kSnapTopY = 3;
constexpr int kEffectDynamicBassBit = 0;
constexpr int kEffect3DBit = 1;
constexpr int kMasterVolumes = 6;
constexpr int kFactoryLoadHoldMs = 800;
const char *const kBackground = "#101010";

QSize WindowBaseSize(bool smallScreen)
{
    return smallScreen ? QSize(Tovrin::kSmallWidth, Tovrin::kSmallHeight)
                       : QSize(Tovrin::kLargeWidth, Tovrin::kLargeHeight);
}

void ExitApplication()
{
    QCoreApplication::exit(0);
}
} // namespace

Tovrin::Tovrin(const DeviceBackend &backend, QWidget *parent)
    : QDialog(parent), m_pUi(new Ui::Tovrin)
{
    m_pUi->setupUi(this);
    m_pLink = new DeviceLink(backend, this);
    g_bSmallScreen = IsSmallScreen(QApplication::primaryScreen()->availableGeometry().size());
    LoadLinkSettings();
    BuildCHTypeNames();

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setWindowTitle(g_strProduct);
    setMouseTracking(true);
    m_pUi->label_model_name->setText(g_strProduct);
    m_rcNormal = geometry();

    g_pMainDlg = this;

    m_pUi->QBtn_space3DDlg->hide();

    connect(SetLanguage::instance(), &SetLanguage::LanguageChaned, this, &Tovrin::UpdateLanguage);
    WireOptionsMenu();
    m_pUi->QB_File_Menu->setUSBActionsEnabled(false);
    connect(m_pUi->QB_File_Menu, &PresetFileBtn::updateEffName, this, &Tovrin::SLOT_Show_CurEffName);
    SetupImages();
    m_pUi->mainTabWidget->tabBar()->hide();
    BuildPages();

    m_pLabelEncry = new QLabel(this);
    m_pLabelEncry->setObjectName(QStringLiteral("LabelEncryDlg"));
    m_pLabelEncry->setText(tr("数据已加密"));
    m_pLabelEncry->setAlignment(Qt::AlignCenter);
    m_pLabelEncry->raise();
    m_pLabelEncry->hide();

    m_pLoadDlg = new LoadDisplayDlg(nullptr);
    m_pLoadDlg->hide();
    FollowLink();

    ApplyUIScale();
    UpdateNumSpinList();
    UpdateAllPages(false);
}

Tovrin::~Tovrin()
{
    // The link goes first: its worker's last reports must find no window.
    delete m_pLink;
    m_pLink = nullptr;
    if (g_pMainDlg == this)
        g_pMainDlg = nullptr;
    delete m_pAdvDlg;
    delete m_pSetLinkDlg;
    delete m_pSensitivityDlg;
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
    m_pDelayForm->InitDelayData();
    // The window's own widgets were scaled when it was made; these join them.
    if (!qFuzzyCompare(g_fUIScale, 1.0f)) {
        for (QWidget *page : {static_cast<QWidget *>(m_pDelayForm), static_cast<QWidget *>(m_pMixerForm)}) {
            page->setGeometry(ScaledRect(page->geometry()));
            for (QWidget *w : page->findChildren<QWidget *>())
                w->setGeometry(ScaledRect(w->geometry()));
        }
    }
    stack->insertTab(PAGE_DELAY, m_pDelayForm, QStringLiteral("2"));
    stack->insertTab(PAGE_MIXER, m_pMixerForm, QStringLiteral("3"));
    for (QWidget *placeholder : {m_pUi->tab, m_pUi->tab_2}) {
        stack->removeTab(stack->indexOf(placeholder));
        delete placeholder;
    }
    stack->setCurrentIndex(shown);
    // One sensitivity window for the program's lifetime, shown from the options menu.
    m_pSensitivityDlg = new SensitivityDialog;
    m_pSensitivityDlg->hide();
    m_pSensitivityDlg->InitSensitivityData();
}

void Tovrin::ApplyUIScale()
{
    if (!qFuzzyCompare(g_fUIScale, 1.0f)) {
        for (QWidget *w : findChildren<QWidget *>())
            w->setGeometry(ScaledRect(w->geometry()));
    }
    for (QWidget *btn : {static_cast<QWidget *>(m_pUi->btnMenu_Min), static_cast<QWidget *>(m_pUi->btnMenu_Max),
                         static_cast<QWidget *>(m_pUi->btnMenu_Close)})
        btn->setFixedSize(ScaledSize(QSize(kWindowButtonSize, kWindowButtonSize)));

    const QSize size = ScaledSize(WindowBaseSize(g_bSmallScreen));
    setMinimumSize(size);
    resize(size);
    m_rcNormal = geometry();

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
        UpdateEncryState();
        UpdateNumSpinList();
        EndStaleLockDialog();
    }
    m_pEQForm->InitEQData();
    // Pages not made yet load the image when they are.
    if (m_pDelayForm)
        m_pDelayForm->InitDelayData();
    if (m_pSensitivityDlg)
        m_pSensitivityDlg->InitSensitivityData();
    // Its choices were read from the image being replaced: the run ends,
    // and the dialog's opener releases it.
    if (QDialog *sourcePresets = m_pSourcePresetDlg.data()) {
        m_pSourcePresetDlg = nullptr;
        sourcePresets->reject();
    }
    if (m_pMixerForm)
        m_pMixerForm->InitMixData();
    m_pUi->widget_maingain->InitGainData();
    m_pUi->widget_inputsource->InitSourceData();
    UpdateAdvDlg();
    m_pUi->QBtn_Dynamicbass->setCheckedState(EffectBit(kEffectDynamicBassBit), true);
    m_pUi->QBtn_space3d->setCheckedState(EffectBit(kEffect3DBit), true);
}

void Tovrin::UpdateNumSpinList()
{
    m_lstNumSpin = m_pUi->widget_maingain->findChildren<NumSpin *>();
    if (g_bDataLocked)
        return;
    // Each page names its editors in its own order.
    switch (m_nCurPage) {
    case PAGE_EQ:
        m_lstNumSpin += m_pEQForm->GetNumSpinList();
        break;
    case PAGE_DELAY:
        m_lstNumSpin += m_pDelayForm->GetNumSpinList();
        break;
    case PAGE_MIXER:
        m_lstNumSpin += m_pMixerForm->GetNumSpinList();
        break;
    default:
        break;
    }
}

void Tovrin::UpdateAdvDlg()
{
    if (m_pAdvDlg)
        m_pAdvDlg->InitAdvData();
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
    // One instance for the program's life: it shows its last values again.
    if (!m_pAdvDlg)
        m_pAdvDlg = new AdvDlg(nullptr);
    else
        m_pAdvDlg->activateWindow();
    m_pAdvDlg->show();
}

void Tovrin::UpdateEncryState()
{
    if (g_bDataLocked)
        PlaceLockCover();
    else
        m_pLabelEncry->hide();
    UpdateEncryButtonText();
    m_pUi->QBtn_Encry->setChecked(g_bDataLocked);
}

void Tovrin::UpdateEncryButtonText()
{
    m_pUi->QBtn_Encry->setText(g_bDataLocked ? tr("解密") : tr("加密"));
}

void Tovrin::PlaceLockCover()
{
    const int top = ScaledLength(kTitleBandHeight);
    m_pLabelEncry->setGeometry(0, top, width(), height() - top);
    m_pLabelEncry->show();
    m_pLabelEncry->raise();
}

bool Tovrin::EffectBit(int bit) const
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return (g_SYSData.nEffectFlag >> bit) & 1;
}

void Tovrin::SetEffectBit(int bit, bool on)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    if (on)
        g_SYSData.nEffectFlag |= static_cast<quint8>(1u << bit);
    else
        g_SYSData.nEffectFlag &= static_cast<quint8>(~(1u << bit));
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
    m_pLabelEncry->setText(tr("数据已加密"));
    if (m_pDelayForm)
        m_pDelayForm->UpdateLanguage();
    m_pEQForm->UpdateLanguage();
    m_pUi->widget_USBTemp->UpdateLanguage();
    if (m_pSensitivityDlg)
        m_pSensitivityDlg->UpdateLanguage();
    if (m_pSetLinkDlg)
        m_pSetLinkDlg->UpdateLanguage();
    m_pUi->retranslateUi(this);
    if (m_pMixerForm)
        m_pMixerForm->UpdateLanguage();
    m_pUi->widget_inputsource->UpdateLanguage();
    m_pUi->widget_maingain->UpdateLanguage();
    if (m_pAdvDlg)
        m_pAdvDlg->UpdateLanguage();
    m_pUi->QBtn_home_gui->setTexts(QStringLiteral("EQ"), QString());
    m_pUi->QBtn_delay_gui->setTexts(tr("延时"), QString());
    m_pUi->QBtn_mixer_gui->setTexts(tr("混音"), QString());
    UpdateEncryButtonText();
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
    UpdateEncryState();
}

void Tovrin::ToggleEffect(myPushButton *button, int bit)
{
    const bool on = !button->isCheckedState();
    SetEffectBit(bit, on);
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
        ShowMsgBox(tr("数据已加密!"), MSG_WARN, MSG_BTN_OK, kUnlinkNoticeMs);
        return;
    }
    m_pEQForm->ResetOutputConfig();
}

void Tovrin::on_QBtn_Encry_clicked()
{
    auto *dialog = new EncryPwd_Dlg(nullptr);
    m_pEncryPwdDlg = dialog;
    if (dialog->exec() == QDialog::Accepted)
        UpdateAllPages(false);
    delete dialog;
    m_pEncryPwdDlg = nullptr;
    // The button toggled its own pressed look; the lock state decides it.
    UpdateEncryState();
    UpdateNumSpinList();
}

// An open lock dialog acts on the state it was opened in. Records read
// since with another state would be locked under its password, or cleared.
void Tovrin::EndStaleLockDialog()
{
    EncryPwd_Dlg *dialog = m_pEncryPwdDlg.data();
    if (dialog && dialog->isVisible() && dialog->isLockedState() != bool(g_bDataLocked))
        dialog->reject();
}

void Tovrin::Slot_OpenSourcePresetDlg()
{
    const QPointer<QDialog> dialog = new SourcePresetDialog(nullptr);
    m_pSourcePresetDlg = dialog;
    dialog->exec();
    if (m_pSourcePresetDlg == dialog)
        m_pSourcePresetDlg = nullptr;
    delete dialog.data();
}

void Tovrin::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_pEQForm)
        m_pEQForm->UpdateGraphRect();
    if (m_pMixerForm)
        m_pMixerForm->UpdateLayout();
    if (m_pLabelEncry && m_pLabelEncry->isVisible())
        PlaceLockCover();
}

// ---- keyboard and wheel routing -------------------------------------------

bool Tovrin::IsOwnWindowEvent(QObject *watched) const
{
    if (!watched->isWidgetType())
        return false;
    return static_cast<QWidget *>(watched)->window() == this;
}

bool Tovrin::IsLoadShadeEvent(QObject *watched) const
{
    return watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_pLoadDlg;
}

bool Tovrin::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return KeyFilter(watched, static_cast<QKeyEvent *>(event));
    case QEvent::Wheel:
        return WheelFilter(watched, static_cast<QWheelEvent *>(event));
    default:
        return false;
    }
}

bool Tovrin::KeyFilter(QObject *watched, QKeyEvent *event)
{
    const int key = event->key();
    const bool dialogKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    // Escape or Return on the loading shade would lift it in the middle of a
    // transfer; it takes no other keys.
    if (IsLoadShadeEvent(watched))
        return dialogKey;
    if (!IsOwnWindowEvent(watched))
        return false;
    if (m_nCurPage == PAGE_EQ && key == Qt::Key_Tab && !g_bDataLocked)
        return true;
    // A commit may make the page rebuild the list; the move follows the list
    // the user was stepping through.
    const QList<NumSpin *> spins = m_lstNumSpin;
    if (SpinListKey(spins, key, true))
        return true;
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && StepFocusedSlider(key == Qt::Key_Up))
        return true;
    if (g_bKeyStatus && dialogKey)
        return true;
    return false;
}

bool Tovrin::StepFocusedSlider(bool up)
{
    for (PixmapSlider *slider : findChildren<PixmapSlider *>()) {
        if (!slider->hasFocus())
            continue;
        if (up)
            slider->stepUp();
        else
            slider->stepDown();
        return true;
    }
    return false;
}

bool Tovrin::WheelFilter(QObject *watched, QWheelEvent *event)
{
    if (!IsOwnWindowEvent(watched))
        return false;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return false;
    for (NumSpin *spin : qAsConst(m_lstNumSpin)) {
        if (!spin->hasFocus())
            continue;
        if (delta > 0)
            spin->stepUpValue();
        else
            spin->stepDownValue();
        return true;
    }
    return StepFocusedSlider(delta > 0);
}

// ---- frameless window -----------------------------------------------------

bool Tovrin::HitResizeZone(const QPoint &global)
{
    const QPoint tl = mapToGlobal(QPoint(0, 0));
    const QPoint br = mapToGlobal(QPoint(width() - 1, height() - 1));
    const int corner = ScaledLength(kCornerBorder);
    const int border = ScaledLength(kBorder);
    const int x = global.x();
    const int y = global.y();
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (x >= br.x() - corner && x <= br.x() && y >= br.y() - corner && y <= br.y()) {
        m_nResizeZone = ZONE_BOTTOM_RIGHT;
        shape = Qt::SizeFDiagCursor;
    } else if (x >= tl.x() && x <= tl.x() + border) {
        m_nResizeZone = ZONE_LEFT;
        shape = Qt::SizeHorCursor;
    } else if (x >= br.x() - border && x <= br.x()) {
        m_nResizeZone = ZONE_RIGHT;
        shape = Qt::SizeHorCursor;
    } else if (y >= tl.y() && y <= tl.y() + border) {
        m_nResizeZone = ZONE_TOP;
        shape = Qt::SizeVerCursor;
    } else if (y >= br.y() - border && y <= br.y()) {
        m_nResizeZone = ZONE_BOTTOM;
        shape = Qt::SizeVerCursor;
    } else {
        m_nResizeZone = ZONE_NONE;
    }
    setCursor(shape);
    return m_nResizeZone != ZONE_NONE;
}

void Tovrin::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    const int border = ScaledLength(kBorder);
    const QPoint local = event->pos();
    if (local.y() > border && local.y() < ScaledLength(kTitleStripBottom) && local.x() > border
        && local.x() < width() - border) {
        m_nSnapCount = 0;
        m_bDragging = true;
        m_ptWindow = pos();
        m_ptPress = event->globalPos();
        const int availWidth = QApplication::primaryScreen()->availableGeometry().width();
        m_nRestoreOffset = availWidth > 0 ? static_cast<int>(minimumWidth() * (double(event->globalX()) / availWidth))
                                          : 0;
        event->accept();
    }
    if (!m_bMaximized && HitResizeZone(event->globalPos()))
        m_bResizing = true;
    QDialog::mousePressEvent(event);
}

QRect Tovrin::ResizedGeometry(const QPoint &g) const
{
    QRect r(mapToGlobal(QPoint(0, 0)), mapToGlobal(QPoint(width() - 1, height() - 1)));
    switch (m_nResizeZone) {
    case ZONE_TOP:
        if (r.bottom() - g.y() > minimumHeight())
            r.setTop(g.y());
        break;
    case ZONE_BOTTOM:
        r.setBottom(g.y() - 1);
        break;
    case ZONE_LEFT:
        if (r.right() - g.x() > minimumWidth())
            r.setLeft(g.x());
        break;
    case ZONE_RIGHT:
        r.setRight(g.x() - 1);
        break;
    case ZONE_BOTTOM_RIGHT:
        r.setRight(g.x() - 1);
        r.setBottom(g.y() - 1);
        break;
    default:
        break;
    }
    return r;
}

// A drag of the maximised window first restores it under the pointer.
void Tovrin::DragWindow(const QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton && m_bMaximized) {
        resize(minimumSize());
        const QPoint restored(m_ptPress.x() - m_nRestoreOffset, m_ptPress.y() - kBorder);
        move(restored);
        m_bMaximized = false;
        m_ptWindow = restored;
        m_pUi->btnMenu_Max->setCheckedState(false, true);
    } else {
        move(event->globalPos() - m_ptPress + m_ptWindow);
    }
}

void Tovrin::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint g = event->globalPos();
    if (!m_bMaximized) {
        if (m_bResizing && m_nResizeZone != ZONE_NONE)
            setGeometry(ResizedGeometry(g));
        else if (!m_bResizing)
            HitResizeZone(g);
    }
    if (m_bDragging && m_nSnapCount == 0)
        DragWindow(event);
    if (m_bDragging && g.y() <= kSnapTopY && m_nSnapCount == 0) {
        on_btnMenu_Max_clicked();
        m_nSnapCount = 1;
    }
}

void Tovrin::mouseReleaseEvent(QMouseEvent *)
{
    m_bDragging = false;
    m_bResizing = false;
    if (m_nResizeZone != ZONE_NONE) {
        releaseMouse();
        setCursor(Qt::ArrowCursor);
    }
}

void Tovrin::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int y = event->pos().y();
    if (y > ScaledLength(kBorder) && y < ScaledLength(kTitleStripBottom))
        on_btnMenu_Max_clicked();
}

void Tovrin::on_btnMenu_Max_clicked()
{
    if (m_bMaximized) {
        setGeometry(m_rcNormal);
        m_pUi->btnMenu_Max->setToolTip(tr("最大化"));
    } else {
        m_rcNormal = geometry();
        setGeometry(QApplication::primaryScreen()->availableGeometry());
        m_pUi->btnMenu_Max->setToolTip(tr("还原"));
    }
    m_bMaximized = !m_bMaximized;
    m_pUi->btnMenu_Max->setCheckedState(m_bMaximized, true);
}

void Tovrin::on_btnMenu_Min_clicked()
{
    showMinimized();
}

void Tovrin::paintEvent(QPaintEvent *)
{
    QueueHiddenPages();
    QPainter painter(this);
    const QColor bg(kBackground);
    painter.setPen(bg);
    painter.setBrush(bg);
    painter.drawRect(rect());
}

void Tovrin::showEvent(QShowEvent *)
{
    setAttribute(Qt::WA_Mapped);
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
    if (m_bCloseDone) {
        event->accept();
        return;
    }
    event->ignore();
    on_btnMenu_Close_clicked();
}

// ---- device link ----------------------------------------------------------

void Tovrin::FollowLink()
{
    DeviceLink *link = m_pLink;
    connect(link, &DeviceLink::linkUp, this, &Tovrin::OnLinkUp);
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
    connect(link, &DeviceLink::allDataRead, m_pUi->QB_File_Menu, &PresetFileBtn::SaveAllPresetFile);
    connect(link, &DeviceLink::upgradeProgress, this, &Tovrin::SLOT_SetHexPersent);
    connect(link, &DeviceLink::upgradeText, this, &Tovrin::SLOT_SetHexProcess);
    connect(link, &DeviceLink::upgradeDone, this, &Tovrin::SLOT_Close_UpdateHex_Func);
}

// ---- firmware upgrade -----------------------------------------------------

void Tovrin::ShowUpgradeProcess()
{
    QTimer::singleShot(ScaledMs(kUpgradeOpenDelayMs), this, &Tovrin::OpenUpdateHex_Usb_Connect);
    auto *dialog = new UpgradeProcessDlg;
    m_pUpgradeProcessDlg = dialog;
    connect(dialog, &UpgradeProcessDlg::closeUSB, this, qOverload<bool>(&Tovrin::SLOT_USB_UnLink));
    dialog->exec();
    dialog->deleteLater();
    m_pUpgradeProcessDlg = nullptr;
}

void Tovrin::OpenUpdateHex_Usb_Connect()
{
    m_pLink->ConnectUpgrade();
}

void Tovrin::SLOT_SetHexPersent(int mPos)
{
    if (m_pUpgradeProcessDlg)
        m_pUpgradeProcessDlg->setPersent(mPos);
}

void Tovrin::SLOT_SetHexProcess(const QString &str)
{
    if (m_pUpgradeProcessDlg)
        m_pUpgradeProcessDlg->setProcess(str);
}

void Tovrin::SLOT_Close_UpdateHex_Func()
{
    ShowMsgBox(tr("固件更新完成"), MSG_UPGRADE_SUCCESS, MSG_BTN_OK, 0);
    if (m_pUpgradeProcessDlg)
        m_pUpgradeProcessDlg->close();
}

void Tovrin::SLOT_AutoConnectUSB()
{
    m_pLink->Connect(true);
}

void Tovrin::On_Open_LMD_Dlg()
{
    // Shown as it stands: the window keeps the user's choices since the last reload.
    BuildHiddenPages();
    m_pSensitivityDlg->activateWindow();
    m_pSensitivityDlg->show();
}

void Tovrin::Slot_OpenLinkDlg()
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
    ShowMsgBox(tr("未连接设备"), MSG_INFO, MSG_BTN_NONE, kNoticeMs);
}

void Tovrin::OnLinkUp()
{
    m_pUi->QBtn_LinkUSB->setCheckedState(true, true);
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
    if (end != DeviceLink::END_SILENT && m_pUpgradeProcessDlg)
        m_pUpgradeProcessDlg->close();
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
    // After the link's own notice: a complete save it cut short says so next.
    // The notice waits for its time, and a device back meanwhile is linked again.
    m_pUi->QB_File_Menu->setUSBActionsEnabled(false);
    if (g_bConnected)
        m_pUi->QB_File_Menu->setUSBActionsEnabled(true);
    update();
}

void Tovrin::ShowUnlinkNotice()
{
    ShowMsgBox(tr("USB连接已断开"), MSG_USB_CLOSED, MSG_BTN_NONE, kUnlinkNoticeMs);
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
        ShowMsgBox(tr("设备更换，软件即将重新检测"), MSG_INFO, MSG_BTN_NONE, kUnlinkNoticeMs);
        QTimer::singleShot(ScaledMs(kMismatchReportDelayMs), this, [this, mtype] { SLOT_CloseWindows(mtype); });
        return;
    }
    ShowUnlinkNotice();
}

void Tovrin::SLOT_ReLampDataOver()
{
    ShowDeviceStatus(m_pLink->TakeStatusReport());
}

void Tovrin::ShowDeviceStatus(const DeviceStatus::Report &report)
{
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
    ClearLinkState();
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
    m_pLoadDlg->setShowRect(geometry());
    // A transfer queued while the shade already runs only renews its range:
    // a second modal run of the same dialog would nest inside the first.
    if (m_bOverlayRunning)
        return;
    NewOpacityFade(m_pLoadDlg, kOverlayFadeInMs, 0.0, 1.0)->start(QAbstractAnimation::DeleteWhenStopped);
    m_bOverlayRunning = true;
    m_pLoadDlg->exec();
    m_bOverlayRunning = false;
}

void Tovrin::SLOT_PresetFile_Func(bool mFlag)
{
    SLOT_showProcessBar();
    if (mFlag)
        UpdateAllPages(false);
}

// ---- factory defaults -----------------------------------------------------

QString Tovrin::FactoryDefaultPresetPath()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                         + QStringLiteral("/Zelk_FactoryDefaultData") + g_strAllExt;
    if (IsFileExist(path))
        return path;
    if (QFile::copy(QStringLiteral(":/Theme/Default/Zelk-factory.jsah"), path))
        return path;
    return QString();
}

void Tovrin::SLOT_LoadDefaultFactory_Data()
{
    if (!g_bConnected) {
        ShowMsgBox(tr("未连接设备"), MSG_INFO, MSG_BTN_NONE, kUnlinkNoticeMs);
        return;
    }
    QString path = FactoryDefaultPresetPath();
    if (path.isEmpty())
        path = FactoryDefaultPresetPath();
    if (!IsFileExist(path))
        return;
    ClearLinkState();
    PresetTransfer &transfer = m_pUi->QB_File_Menu->transfer();
    transfer.Begin(PresetTransfer::FILE_COMPLETE, kFactoryLoadHoldMs);
    PresetDocument document;
    document.setMsgCallback(ShowMsgBox);
    if (!document.LoadPresetFile(path, false)) {
        transfer.Abandon();
        return;
    }
    transfer.Request(g_bReqDownAllPreset, kFactoryLoadHoldMs);
    if (DataCommunication *worker = CurrentWorker())
        worker->SetCustomEffName(true);
    SLOT_Show_CurEffName();
    UpdateAllPages(false);
}

void Tovrin::ClearLinkState()
{
    EQForm::ClearLinkState();
}

// ---- edit holds -----------------------------------------------------------

void Tovrin::SetEditHold(int ms)
{
    m_pLink->SetEditHold(ScaledMs(ms));
}

// ---- closing and the launcher ---------------------------------------------

void Tovrin::on_btnMenu_Close_clicked()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    m_pLink->BeginClose();
    QPropertyAnimation *fade = NewOpacityFade(this, kCloseFadeMs, 1.0, 0.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] { SLOT_CloseWindows(); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void Tovrin::SLOT_CloseWindows()
{
    SLOT_CloseWindows(LauncherLink::MR_CLOSE);
}

void Tovrin::SLOT_CloseWindows(int mtype)
{
    if (m_bCloseDone)
        return;
    m_bClosing = true;
    m_bCloseDone = true;
    m_pLink->BeginClose();
    m_pLink->ReleaseClaim();
    SendCopyDataToMainInterface(mtype);
    m_pLink->StopWorker();
    if (mtype <= LauncherLink::MR_SERIAL)
        s_quit();
    else
        QTimer::singleShot(ScaledMs(kQuitDelayMs), qApp, [] { s_quit(); });
}

std::function<void()> Tovrin::s_quit = ExitApplication;

void Tovrin::SetQuitFunction(std::function<void()> quit)
{
    s_quit = quit ? std::move(quit) : ExitApplication;
}

void Tovrin::SendCopyDataToMainInterface(int type)
{
    if (g_strLauncherTitle.isEmpty())
        return;
    QString serial;
    if (type == LauncherLink::MR_SERIAL) {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        serial = GetDeviceSN();
    }
    const QString text = LauncherLink::MessageText(type, g_strLauncherMsg, serial);
    if (LauncherLink::Send(g_strLauncherTitle, text.toUtf8()))
        qCDebug(lcLauncher).noquote() << text << "\n窗口句柄:" << g_strLauncherTitle;
}
