/*
 * Builds the output equaliser page: a response graph, one editor per band, one strip per output
 * channel and two crossover panels, all wired to this form's slots in the constructor. Every edit
 * lands in the shared group record under g_ImageMutex. The form then copies the band's frequency
 * and width to linked follower channels, checks again whether the channel's curve is flat, and
 * reloads the graph row that changed. A channel change moves the selection mark, lays out the
 * graph again and then lets InitEQData reload every child from the record. The three buttons each
 * ask for confirmation before switching parametric/graphic mode, resetting all bands or bypassing
 * them.
 */
#include "pages/output/EQForm.h"

#include "device/DeviceStatus.h"
#include "model/Model.h"
#include "pages/output/CCFStatic.h"
#include "pages/output/CH_OutRoute.h"
#include "pages/output/Channel_LineDlg.h"
#include "pages/output/EQFilter.h"
#include "pages/output/HLP_Dlg.h"
#include "pages/output/OutEQControls.h"
#include "ui_EQForm.h"
#include "services/MainDialog.h"
#include "widgets/NumSpin.h"
#include "widgets/QMsgBox.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

#include <mutex>

namespace {
// Used both as the graph's backdrop and as the page fill in paintEvent, so the two match.
const char *const kBackground = "#5D767F";
constexpr int kSideStrip = 6;
constexpr int kStripSpacing = 5;
constexpr int kBandRightMargin = 5;
constexpr int kRouteRowHeight = 204;
constexpr int kRouteRowHeightSmall = 190;
constexpr int kFirstMapDelayMs = 50;
constexpr int kBulkEditHoldMs = 1000;
// Row argument for ReloadGraph and UpdateGraph wherever no single band is meant.
constexpr int kAllRows = -1;
// Taken from EQFilter so SLOT_UpdateEQData tells the low-pass row apart from the high-pass row the
// same way the graph numbers them.
constexpr int kLowPassRow = EQFilter::kLowPassRow;

// Every caller in this file holds g_ImageMutex while it reads or writes through this reference.
OutputData &liveRecord(int ch)
{
    return g_CurGroup.output[ch];
}

// Clamps the global so it can always index the strip arrays, even if it is out of range; for
// example -1 becomes 0.
int CurrentChannel()
{
    return qBound(0, g_nCurRoute, kOutputChannels - 1);
}

// The current channel and every channel linked to it, in channel order.
QList<int> ChannelAndFollowers(int ch)
{
    QList<int> channels;
    for (int i = 0; i < kOutputChannels; ++i) {
        if (i == ch || IsLinkFollower(i, ch))
            channels << i;
    }
    return channels;
}

// Any nonzero reply from the OK/Cancel box counts as consent.
bool Asked(const QString &question, int icon)
{
    return ShowMsgBox(question, icon, MSG_BTN_OK_CANCEL, 0) != 0;
}
} // namespace

// g_pEQForm is published before any child is built. The graph is sized three times: once from the
// designer geometry, again after the strip row's minimum height is set, and once more from the
// timer.
EQForm::EQForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::EQForm)
{
    ui->setupUi(this);
    g_pEQForm = this;
    ui->QOutputEQ_Map->SetBackdrop(QColor(kBackground));
    ui->QOutputEQ_Map->InitGraph(GraphGeometry(), kEQKindOutput, g_nCurRoute);
    connect(ui->QOutputEQ_Map, &CCFStatic::eqChanged, this,
            qOverload<int, bool>(&EQForm::SLOT_UpdateEQData));
    connect(ui->widget_Channel_Line, &Channel_LineDlg::updateEQMap, this, qOverload<>(&EQForm::SLOT_Update_EQMap));
    SetUpButtons();

    // The high-pass panel keeps its designer layout. SetFilterMode(false) moves the low-pass
    // widgets into the high-pass places.
    ui->m_nHPF_Dlg->SetFilterMode(true);
    connect(ui->m_nHPF_Dlg, &HLP_Dlg::hlpChanged, this, qOverload<int>(&EQForm::SLOT_Update_EQMap));
    BuildBandEditors();
    ui->m_nLPF_Dlg->SetFilterMode(false);
    connect(ui->m_nLPF_Dlg, &HLP_Dlg::hlpChanged, this, qOverload<int>(&EQForm::SLOT_Update_EQMap));
    BuildStrips();

    // The strip row's height changes the space left for the graph, which is why GraphGeometry is
    // read again on the next line.
    ui->widget_routetype->setMinimumHeight(g_bSmallScreen ? kRouteRowHeightSmall : kRouteRowHeight);
    ui->QOutputEQ_Map->InitGraph(GraphGeometry(), kEQKindOutput, g_nCurRoute);
    // The layouts give the graph its size only once the page is placed.
    QTimer::singleShot(kFirstMapDelayMs, this, &EQForm::UpdateEQMap);
}

EQForm::~EQForm()
{
    delete ui;
}

QRect EQForm::GraphGeometry() const
{
    return ui->QOutputEQ_Map->geometry();
}

void EQForm::SetUpButtons()
{
    // An empty path for each of the three image slots these buttons leave unused.
    const QString none;
    const QColor white("#fff");
    const QColor black("#000");
    const QString normal = g_strButtonPath + "GEQ_Normal";
    const QString hover = g_strButtonPath + "PEQ_Focus";
    const QString selected = g_strButtonPath + "PEQ_Normal";
    ui->QBtn_PEQ_GEQ->setImages(normal, hover, selected, none, none, none);
    // The reset button uses the normal image for its selected state too, so it never looks
    // checked.
    ui->QBtn_EQ_Reset->setImages(normal, hover, normal, none, none, none);
    ui->QBtn_EQ_Bypass->setImages(normal, hover, selected, none, none, none);
    for (myPushButton *button : {ui->QBtn_PEQ_GEQ, ui->QBtn_EQ_Reset, ui->QBtn_EQ_Bypass})
        button->setTextColors(white, white, black, black);
    SetButtonTexts();
}

void EQForm::SetButtonTexts()
{
    ui->QBtn_PEQ_GEQ->setTexts(tr("参量均衡"), tr("图示均衡"));
    ui->QBtn_EQ_Reset->setTexts(tr("重置均衡"), QString());
    ui->QBtn_EQ_Bypass->setTexts(tr("恢复均衡"), tr("直通均衡"));
}

void EQForm::BuildBandEditors()
{
    // The text column comes first and the editors follow in band order, so a position in
    // m_pEQControls is also the band number.
    auto *layout = new QHBoxLayout(ui->QMainEQ_Child);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, kBandRightMargin, 0);
    layout->addWidget(ui->widget_eq_text);
    for (int band = 0; band < kOutputBands; ++band) {
        auto *editor = new OutEQControls(ui->QMainEQ_Child);
        editor->SetEQNum(band);
        editor->show();
        layout->addWidget(editor);
        connect(editor, &OutEQControls::eqChanged, this, qOverload<int>(&EQForm::SLOT_UpdateEQData));
        connect(editor, &OutEQControls::submit_DB_Changed, this, &EQForm::SLOT_CheckEQByPass);
        // Indexed by band. SelectBand and Slot_RouteID_Changed reach it through g_nCurEQNum.
        m_pEQControls[band] = editor;
    }
}

void EQForm::BuildStrips()
{
    auto *layout = new QHBoxLayout(ui->widget_routetype);
    layout->setSpacing(kStripSpacing);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        auto *strip = new CH_OutRoute(ui->widget_routetype);
        strip->SetRouteID(ch);
        strip->show();
        layout->addWidget(strip);
        connect(strip, &CH_OutRoute::update_LinkCHGain, this, &EQForm::SLOT_UpdateLink_CHGain);
        connect(strip, &CH_OutRoute::routeMuteChanged, this, &EQForm::routeMuteChanged);
        connect(strip, &CH_OutRoute::routePhaseChanged, this, &EQForm::routePhaseChanged);
        connect(strip, &CH_OutRoute::speakerTypeChanged, this, &EQForm::speakerTypeChanged);
        m_pOutRoute[ch] = strip;
    }
}

CH_OutRoute *EQForm::OutRoute(int ch) const
{
    return IsValidChannel(ch) ? m_pOutRoute[ch] : nullptr;
}

OutEQControls *EQForm::BandEditor(int band) const
{
    // g_nCurEQNum may hold a value outside the bands; callers get nullptr then and must check for
    // it.
    return band >= 0 && band < kOutputBands ? m_pEQControls[band] : nullptr;
}

CCFStatic *EQForm::Graph() const
{
    return ui->QOutputEQ_Map;
}

HLP_Dlg *EQForm::HighPassPanel() const
{
    return ui->m_nHPF_Dlg;
}

HLP_Dlg *EQForm::LowPassPanel() const
{
    return ui->m_nLPF_Dlg;
}

Channel_LineDlg *EQForm::ChannelLine() const
{
    return ui->widget_Channel_Line;
}

void EQForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBackground));
    // A strip at each side keeps the window's own background.
    painter.drawRect(QRect(QPoint(kSideStrip, 0), QPoint(width() - 1 - kSideStrip, height() - 1)));
}

// ---- channel selection and reloads ------------------------------------------

void EQForm::Slot_RouteID_Changed(int mroute)
{
    // An invalid channel leaves the selection, the global and the children untouched.
    if (!IsValidChannel(mroute))
        return;
    // The mixer rows' selection hook changes nothing on the mixer page, so
    // the mixer page is not called here.
    const int old = CurrentChannel();
    // The old strip is unmarked and false is emitted while g_nCurRoute still names the old
    // channel. true follows only after the switch, so listeners read the right channel at each
    // step.
    m_pOutRoute[old]->SetSelected(false);
    emit curRouteSelected(false);
    g_nCurRoute = mroute;
    m_pOutRoute[mroute]->SetSelected(true);
    emit curRouteSelected(true);
    // Only the highlight is cleared. g_nCurEQNum keeps its band number across the channel change.
    if (OutEQControls *editor = BandEditor(g_nCurEQNum))
        editor->SetHighlight(false);
    // The graph is bound to the new route before the children reload its data.
    UpdateEQMap();
    InitEQData();
}

void EQForm::InitEQData()
{
    // Values from a file or the device that no field can show: one question.
    DataErrorQuestionOnce reload;
    const int ch = CurrentChannel();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // Only the mode flag is read under the lock. The children read the record themselves, so
        // the lock must be released before they run.
        m_bGEQMode = liveRecord(ch).nEQMode != 0;
    }
    ui->QOutputEQ_Map->SetFixedFreq(m_bGEQMode, false);
    ui->QBtn_PEQ_GEQ->setCheckedState(m_bGEQMode, false);
    for (OutEQControls *editor : m_pEQControls) {
        // Each editor must know the channel before it reads its band from the record.
        editor->m_nRouteID = ch;
        editor->UpdateEQData();
        // In graphic mode the band editors are made read-only.
        editor->SetEditable(!m_bGEQMode);
    }
    for (CH_OutRoute *strip : m_pOutRoute)
        strip->InitRouteData();
    ui->m_nHPF_Dlg->InitHLPData();
    ui->m_nLPF_Dlg->InitHLPData();
    // Runs after every child has reloaded, so the bypass button reflects the new channel.
    SLOT_CheckEQByPass();
    ui->QOutputEQ_Map->ReloadGraph(kAllRows);
}

void EQForm::UpdateEQMap()
{
    ui->QOutputEQ_Map->InitGraph(GraphGeometry(), kEQKindOutput, g_nCurRoute);
    ui->QOutputEQ_Map->ReloadGraph(kAllRows);
}

void EQForm::UpdateGraphRect()
{
    ui->QOutputEQ_Map->InitGraph(GraphGeometry(), kEQKindOutput, g_nCurRoute);
}

void EQForm::SLOT_Update_EQMap(int mEQ_Num)
{
    ui->QOutputEQ_Map->ReloadGraph(mEQ_Num);
}

void EQForm::SLOT_Update_EQMap()
{
    SLOT_Update_EQMap(kAllRows);
}

void EQForm::SLOT_UpdateLink_CHGain(int mRouteID)
{
    if (CH_OutRoute *strip = OutRoute(mRouteID))
        strip->InitRouteData();
}

void EQForm::UpdateAllLinkState()
{
    for (CH_OutRoute *strip : m_pOutRoute)
        strip->UpdateLinkState();
}

void EQForm::ReloadBandEditors()
{
    for (OutEQControls *editor : m_pEQControls)
        editor->UpdateEQData();
}

// ---- band reports -----------------------------------------------------------

void EQForm::SLOT_CheckEQByPass()
{
    // shaped means the live curve of the current channel is not flat; saved means the same for its
    // backup curve.
    bool shaped = false;
    bool saved = false;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        shaped = IsEQNotFlat(CurrentChannel(), kEQKindOutput);
        saved = IsBackupEQNotFlat(CurrentChannel(), kEQKindOutput);
    }
    ui->QOutputEQ_Map->SetEQEnableFlag(!shaped);
    ui->QBtn_EQ_Bypass->setCheckedState(shaped, false);
    // When both curves are flat, the bypass button does nothing and asks nothing.
    m_bCanBypass = shaped || saved;
}

// Only width and frequency reach the followers. Their gain and type stay their own.
void EQForm::CopyBandToLinked(int band)
{
    const int ch = CurrentChannel();
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    const EQData &own = liveRecord(ch).eq[band];
    for (int i = 0; i < kOutputChannels; ++i) {
        if (!IsLinkFollower(i, ch))
            continue;
        EQData &follower = liveRecord(i).eq[band];
        follower.nBW = own.nBW;
        follower.nFreq = own.nFreq;
    }
}

// previous is null when g_nCurEQNum lies outside the bands.
void EQForm::SelectBand(int band)
{
    // A drag reports its band on every step: the band stays lit.
    OutEQControls *previous = BandEditor(g_nCurEQNum);
    if (previous && previous != m_pEQControls[band])
        previous->SetHighlight(false);
    m_pEQControls[band]->SetHighlight(true);
    g_nCurEQNum = band;
}

void EQForm::SLOT_UpdateEQData(int mEQ_Num, bool updateEQMap)
{
    // Rows at or above kOutputBands are crossover rows. The low-pass row refreshes the low-pass
    // panel and any other such row refreshes the high-pass panel.
    if (mEQ_Num >= kOutputBands) {
        (mEQ_Num == kLowPassRow ? ui->m_nLPF_Dlg : ui->m_nHPF_Dlg)->InitHLPData();
        return;
    }
    if (mEQ_Num < 0)
        return;
    // Order: check flatness, copy to followers, redraw or refresh the editor, then mark the band.
    // A negative row skips all of it.
    SLOT_CheckEQByPass();
    CopyBandToLinked(mEQ_Num);
    // Band editors arrive with true through the one-argument overload. The graph's signal supplies
    // its own flag.
    if (updateEQMap) {
        ui->QOutputEQ_Map->ReloadGraph(mEQ_Num);
    } else {
        // A drag in the graph: the band's editor follows and takes the keys.
        m_pEQControls[mEQ_Num]->UpdateEQData();
        m_pEQControls[mEQ_Num]->FocusGainSpin();
    }
    SelectBand(mEQ_Num);
}

void EQForm::SLOT_UpdateEQData(int mEQ_Num)
{
    SLOT_UpdateEQData(mEQ_Num, true);
}

// ---- the three buttons --------------------------------------------------------

void EQForm::ApplyModeToBands(bool graphic)
{
    // One lock covers the whole loop, so the channel and its followers change together.
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    for (int ch : ChannelAndFollowers(CurrentChannel())) {
        OutputData &rec = liveRecord(ch);
        rec.nEQMode = graphic ? 1 : 0;
        for (int b = 0; b < kOutputBands; ++b) {
            // A graphic equaliser has no all-pass bands.
            if (graphic)
                rec.eq[b].nType = EQ_TYPE_PEAK;
            // In either mode, the bypass group's gain of each band on these channels is set to
            // kGainCodeZeroDB.
            g_BypassGroup.output[ch].eq[b].nGain = kGainCodeZeroDB;
        }
    }
}

void EQForm::on_QBtn_PEQ_GEQ_clicked()
{
    // The target mode is the opposite of the button's current state.
    const bool graphic = !ui->QBtn_PEQ_GEQ->isCheckedState();
    // While the box is open, IsGraphicMode reports the target mode; a cancel puts the old value
    // back.
    m_bGEQMode = graphic;
    if (!Asked(graphic ? tr("确认PEQ转GEQ模式？") : tr("确认GEQ转PEQ模式？"), MSG_WARN)) {
        m_bGEQMode = !graphic;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        liveRecord(CurrentChannel()).nEQMode = graphic ? 1 : 0;
    }
    // The switch puts every band of the channel and its group back to the defaults.
    ui->QOutputEQ_Map->SetFixedFreq(graphic, true);
    ApplyModeToBands(graphic);
    for (OutEQControls *editor : m_pEQControls) {
        editor->UpdateEQData();
        editor->SetEditable(!graphic);
    }
    // Run after the records and editors change, so the bypass state matches the new bands.
    SLOT_CheckEQByPass();
    ui->QOutputEQ_Map->UpdateGraph(kAllRows);
    ui->QBtn_PEQ_GEQ->setCheckedState(graphic, false);
    // The keyboard list depends on the mode (see GetNumSpinList), so the main dialog rebuilds it
    // when present.
    if (g_pMainDlg)
        g_pMainDlg->UpdateNumSpinList();
}

void EQForm::on_QBtn_EQ_Reset_clicked()
{
    if (!Asked(tr("确定重置所有均衡？"), MSG_INFO))
        return;
    // The hold is set before the graph resets the bands.
    DeviceStatus::SetLinkEditHold(kBulkEditHoldMs);
    ui->QOutputEQ_Map->ResetEQ();
    SLOT_CheckEQByPass();
    ui->QOutputEQ_Map->ReloadGraph(kAllRows);
    ReloadBandEditors();
}

void EQForm::on_QBtn_EQ_Bypass_clicked()
{
    if (!m_bCanBypass)
        return;
    // A checked button means the bands are active: OK then disables them, and the button flips to
    // unchecked.
    const bool shaped = ui->QBtn_EQ_Bypass->isCheckedState();
    if (!Asked(shaped ? tr("确定直通所有均衡?") : tr("确定恢复所有均衡?"), MSG_INFO))
        return;
    DeviceStatus::SetLinkEditHold(kBulkEditHoldMs);
    ui->QOutputEQ_Map->SetEQEnable(!shaped);
    ReloadBandEditors();
    ui->QOutputEQ_Map->ReloadGraph(kAllRows);
    ui->QBtn_EQ_Bypass->setCheckedState(!shaped, false);
}

// ---- keyboard list, language, resets ---------------------------------------------

QList<NumSpin *> EQForm::GetNumSpinList()
{
    // Mode and band types are copied under the lock, and the lock is released before any child is
    // searched.
    bool graphic = false;
    bool allPass[kOutputBands] = {};
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        const OutputData &rec = liveRecord(CurrentChannel());
        graphic = rec.nEQMode != 0;
        for (int b = 0; b < kOutputBands; ++b)
            allPass[b] = rec.eq[b].nType == EQ_TYPE_ALLPASS;
    }
    const auto field = [](QWidget *owner, const char *name) {
        return owner->findChild<NumSpin *>(QLatin1String(name));
    };
    // Order: strip gains, strip delays, high-pass frequency, band widths (parametric only), gains
    // of the non-all-pass bands, band frequencies (parametric only), low-pass frequency. For
    // example, in graphic mode with no all-pass band the list holds twice the strip count plus one
    // gain per band plus two.
    QList<NumSpin *> list;
    for (CH_OutRoute *strip : m_pOutRoute)
        list << field(strip, "QSpin_CH_Gain");
    for (CH_OutRoute *strip : m_pOutRoute)
        list << field(strip, "QSpin_CH_Delay");
    list << field(ui->m_nHPF_Dlg, "QSP_Hi_Freq");
    if (!graphic) {
        for (OutEQControls *editor : m_pEQControls)
            list << field(editor, "QSpin_EQBW");
    }
    for (int b = 0; b < kOutputBands; ++b) {
        if (!allPass[b])
            list << field(m_pEQControls[b], "QSpin_EQDB");
    }
    if (!graphic) {
        for (OutEQControls *editor : m_pEQControls)
            list << field(editor, "QSpin_Freq");
    }
    list << field(ui->m_nLPF_Dlg, "QSP_Lo_Freq");
    // Drops any field findChild did not find under its name.
    list.removeAll(nullptr);
    return list;
}

void EQForm::UpdateLanguage()
{
    // retranslateUi puts back the designer texts, so the custom button texts are set again below.
    ui->retranslateUi(this);
    ui->m_nHPF_Dlg->UpdateLanguage();
    ui->m_nLPF_Dlg->UpdateLanguage();
    SetButtonTexts();
    for (CH_OutRoute *strip : m_pOutRoute)
        strip->UpdateLanguage();
    update();
}

void EQForm::ResetOutputConfig()
{
    const int choice = ShowMsgBox(tr("输出配置自定义或恢复默认"), MSG_INFO, MSG_BTN_DEFAULT_CUSTOM_CANCEL, 0);
    // Any other reply, such as Cancel, changes nothing.
    if (choice != MSG_CHOICE_CUSTOM && choice != MSG_CHOICE_DEFAULT)
        return;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // Custom sets every channel type to 0; default applies the default types.
        if (choice == MSG_CHOICE_CUSTOM)
            std::fill(std::begin(g_SYSData.nCHType), std::end(g_SYSData.nCHType), quint8(0));
        else
            SetDefaultChannelTypes();
        ClearLinkGroups();
        // Crossover and mix follow each channel's new speaker type.
        for (int ch = 0; ch < kOutputChannels; ++ch) {
            // Each channel is switched on before its mix and crossover are rebuilt from its new
            // type.
            liveRecord(ch).bOn = 1;
            SetDefaultMixRoute(ch);
            SetDefaultCrossover(ch);
        }
    }
    // InitEQData takes g_ImageMutex itself. Since std::mutex is not recursive, it must run after
    // the block above releases the lock.
    InitEQData();
    // The reset is offered on every page: the mixer page may be the one shown.
    emit outputConfigReset();
    // The page shows it as the main dialog wired it to the model's notice.
    LinkStateNotifier::Reset();
}

void EQForm::ShowLinksCleared()
{
    // The strips refresh before the signal, so listeners see the cleared state already drawn.
    UpdateAllLinkState();
    emit linksCleared(g_nCurRoute);
}
