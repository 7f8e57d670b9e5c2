/*
 * Drives one output channel's control strip against the live record g_CurGroup.output[ch]. Each
 * control writes its field under g_ImageMutex, and InitRouteData reads the whole record back into
 * the controls. Gain edits from the field and from the fader both pass through StoreGain, which
 * keeps the difference for ApplyGainToLinked to add to each link follower. Delay edits go through
 * SetGroupDelay and are shown on the strip of each group member found through the equaliser page.
 * Solo keeps g_nSoloFlag and the record's solo bit in step, and mutes or unmutes the other
 * channels. Signals and updates to other strips come after the lock is released.
 */
#include "pages/output/CH_OutRoute.h"

#include "model/Model.h"
#include "pages/output/EQForm.h"
#include "ui_CH_OutRoute.h"
#include "services/MainDialog.h"
#include "widgets/NumSpin.h"
#include "widgets/WidgetKit.h"

#include <QLabel>
#include <QPainter>

#include <mutex>

namespace {
const char *const kBackground = "#9CA4B0";
const QSize kTypeButtonSize(80, 20);
const QSize kGainFieldSize(43, 18);
const QSize kDelayFieldSize(52, 20);
const QSize kLinkButtonSize(23, 20);
constexpr int kChannelFontPixels = 14;
constexpr double kGainFieldStep = 10.0;
constexpr int kSliderLeftMargin = 1;

// Returns a reference into the live group without checking ch, so every caller here holds
// g_ImageMutex while it reads or writes through it.
OutputData &liveRecord(int ch)
{
    return g_CurGroup.output[ch];
}

// The strip of another channel on the equaliser page, if the page exists.
CH_OutRoute *StripOf(int ch)
{
    // A null or differently typed g_pEQForm gives null here, so callers skip other strips instead
    // of failing.
    auto *page = qobject_cast<EQForm *>(g_pEQForm.data());
    return page ? page->OutRoute(ch) : nullptr;
}
} // namespace

// The connections are made only after SetUpFields, so the ranges and values set during setup reach
// none of these slots.
CH_OutRoute::CH_OutRoute(QWidget *parent)
    : QWidget(parent), ui(new Ui::CH_OutRoute)
{
    ui->setupUi(this);
    SetUpButtons();
    SetUpFields();
    SetTexts();

    m_pLockLabel = new QLabel(this);
    m_pLockLabel->setObjectName(QStringLiteral("LabelEncryDlg"));
    m_pLockLabel->raise();
    m_pLockLabel->hide();

    connect(ui->QSpin_CH_Gain, &NumSpin::spinValue_Changed, this, &CH_OutRoute::On_Change_GainToSlider);
    connect(ui->QSlider_Gain, &PixmapSlider::valueChanged, this, &CH_OutRoute::On_Change_GainToSpin);
    connect(ui->QB_CH_TypeName, &CH_Map_Button::CHTypeChanged, this, &CH_OutRoute::On_CHType_Changed);
    connect(ui->QSpin_CH_Delay, &NumSpin::spinValue_Changed, this, &CH_OutRoute::On_SPDelay_Changed);
    connect(ui->QB_Link, &LinkButton::linkClicked, this, &CH_OutRoute::Slot_LinkClicked);
}

CH_OutRoute::~CH_OutRoute()
{
    delete ui;
}

void CH_OutRoute::SetUpButtons()
{
    const QString none;
    const QColor white("#fff");
    const QColor black("#000");
    ui->QButton_CH->setImages(g_strButtonPath + "Btn_Normal", g_strButtonPath + "Btn_Focus",
                              g_strButtonPath + "Btn_Sel", none, none, none);
    ui->QButton_CH->setTextColors(white, white, black, black);
    ui->QButton_CH->setFontPixelSize(kChannelFontPixels);
    ui->QCH_B_Mute->setImages(g_strOutputPath + "MUTENormal", g_strOutputPath + "MUTEFocus",
                              g_strOutputPath + "MUTESel", g_strOutputPath + "MUTESel", none, none);
    // Phase and solo share the phase images, and both fit their texts to the button.
    for (myPushButton *button : {ui->QCH_B_Pharse, ui->QBtn_solo}) {
        button->setImages(g_strOutputPath + "Phase_Normal", g_strOutputPath + "Phase_Focus",
                          g_strOutputPath + "Phase_Sel", g_strOutputPath + "Phase_Sel", none, none);
        button->setTextColors(white, white, black, black);
        button->setFitTexts(true);
    }
    ui->QB_CH_TypeName->setFixedSize(ScaledSize(kTypeButtonSize));
    ui->QB_Link->setFixedSize(ScaledSize(kLinkButtonSize));
}

// The gain field and the fader share the code range 0..kChannelGainMax. The field displays values
// with kGainCodeZeroDB as its offset.
void CH_OutRoute::SetUpFields()
{
    NumSpin *gain = ui->QSpin_CH_Gain;
    gain->setNumType(NUM_GAIN_DB, false);
    gain->setValueRange(0, kChannelGainMax);
    gain->setDoubleStep(kGainFieldStep);
    gain->setDisplayOffset(kGainCodeZeroDB);
    gain->setMaximumSize(ScaledSize(kGainFieldSize));

    PixmapSlider *slider = ui->QSlider_Gain;
    slider->setRange(0, kChannelGainMax);
    slider->setGrooveImages(g_strOutputPath + "SLGAINBack2", g_strOutputPath + "SLGAINBack");
    slider->setThumbImages(g_strOutputPath + "EQ_Thumb", g_strOutputPath + "EQ_Thumb");
    slider->setMargins(kSliderLeftMargin, 0, 0, 0);
    slider->setFocusWidget(gain, true);

    NumSpin *delay = ui->QSpin_CH_Delay;
    delay->setValueRange(0, kDelayMax);
    // The delay unit is taken from g_nDelayUnit once, when the strip is built.
    delay->setNumType(g_nDelayUnit, false);
    delay->setFixedSize(ScaledSize(kDelayFieldSize));
}

// UpdateLanguage calls this again, so the tr() lookups follow a language change.
void CH_OutRoute::SetTexts()
{
    ui->QCH_B_Pharse->setTexts(tr("正相"), tr("反相"));
    ui->QSpin_CH_Gain->setSpecialValueText(tr("关闭"));
    ui->QBtn_solo->setTexts(tr("独奏"), tr("独奏"));
}

// Fills the whole strip with the flat background; the disabled pen leaves no outline.
void CH_OutRoute::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBackground));
    painter.drawRect(rect());
}

void CH_OutRoute::SetRouteID(int n)
{
    // Clamps out-of-range ids; for example, n = -3 becomes 0, and the button is labelled one-based
    // as CH1. The selection is only set here, never cleared.
    m_nRouteID = qBound(0, n, kOutputChannels - 1);
    const QString text = QStringLiteral("CH") + QString::number(m_nRouteID + 1);
    ui->QButton_CH->setTexts(text, text);
    if (m_nRouteID == g_nCurRoute)
        ui->QButton_CH->setCheckedState(true, false);
    ui->QB_CH_TypeName->SetRouteID(m_nRouteID);
    ui->QB_Link->setChannelID(m_nRouteID);
}

void CH_OutRoute::SetSelected(bool selected)
{
    ui->QButton_CH->setCheckedState(selected, false);
    update();
}

void CH_OutRoute::on_QButton_CH_clicked()
{
    // Selection goes through the page's Slot_RouteID_Changed; nothing happens when the page is
    // absent.
    if (auto *page = qobject_cast<EQForm *>(g_pEQForm.data()))
        page->Slot_RouteID_Changed(m_nRouteID);
}

// Returns false when the value equals the stored gain, which stops the field and the fader from
// echoing each other's updates. Otherwise it stores the value and keeps the signed difference for
// ApplyGainToLinked; for example, 120 to 150 gives +30.
bool CH_OutRoute::StoreGain(int value)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    OutputData &rec = liveRecord(m_nRouteID);
    if (value == rec.nGain)
        return false;
    m_nGainDelta = value - rec.nGain;
    rec.nGain = quint16(value);
    return true;
}

// Edits from the fader: the value is stored, mirrored into the field, then passed on to the link
// followers.
void CH_OutRoute::On_Change_GainToSpin(int value)
{
    if (!StoreGain(value))
        return;
    // The plain setter: the field's own edit signal stays quiet.
    ui->QSpin_CH_Gain->setValue(value);
    ApplyGainToLinked();
}

// Mirror of On_Change_GainToSpin for edits made in the field.
void CH_OutRoute::On_Change_GainToSlider(int value)
{
    if (!StoreGain(value))
        return;
    ui->QSlider_Gain->setValue(value, false);
    ApplyGainToLinked();
}

// Any gain edit switches this channel on if it was muted. Followers are collected under the lock
// and signalled after it. Each follower that was switched on gets routeMuteChanged before
// update_LinkCHGain.
void CH_OutRoute::ApplyGainToLinked()
{
    bool unmuted = false;
    QList<int> followers;
    QList<int> followersUnmuted;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        OutputData &rec = liveRecord(m_nRouteID);
        if (rec.bOn == 0) {
            rec.bOn = 1;
            unmuted = true;
        }
        for (int i = 0; i < kOutputChannels; ++i) {
            if (!IsLinkFollower(i, m_nRouteID))
                continue;
            OutputData &follower = liveRecord(i);
            // The delta is added to each follower's own gain and then clamped; with +30, a
            // follower at kChannelGainMax - 10 ends at kChannelGainMax, so its offset to the
            // leader shrinks.
            follower.nGain = quint16(qBound(0, follower.nGain + m_nGainDelta, int(kChannelGainMax)));
            if (follower.bOn == 0) {
                follower.bOn = 1;
                followersUnmuted << i;
            }
            followers << i;
        }
    }
    if (unmuted) {
        ShowMute(false);
        emit routeMuteChanged(m_nRouteID);
    }
    for (int i : followers) {
        if (followersUnmuted.contains(i))
            emit routeMuteChanged(i);
        emit update_LinkCHGain(i);
    }
}

void CH_OutRoute::On_SPDelay_Changed(int value)
{
    QList<QPair<int, int>> moved;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // No edit means nothing changed, and no strip is touched. Otherwise each member's new
        // delay is read back while the lock is still held.
        const std::optional<GroupDelayEdit> edit = SetGroupDelay(m_nRouteID, value);
        if (!edit)
            return;
        for (int i : edit->members)
            moved.append({i, liveRecord(i).nDelay});
    }
    // Members are shown through their own strips; this strip is updated only if it is listed among
    // the members.
    for (const auto &member : moved) {
        if (CH_OutRoute *strip = StripOf(member.first))
            strip->ShowDelay(member.second);
    }
}

void CH_OutRoute::ShowDelay(int delay)
{
    ui->QSpin_CH_Delay->setValueChecked(delay);
}

// Writes the delay with no group handling and no display update.
void CH_OutRoute::On_SliderDelay_Changed(int value)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    OutputData &rec = liveRecord(m_nRouteID);
    if (rec.nDelay != value)
        rec.nDelay = quint16(value);
}

void CH_OutRoute::On_Change_PhaseType(int)
{
}

void CH_OutRoute::ShowMute(bool muted)
{
    ui->QCH_B_Mute->setCheckedState(muted, false);
}

void CH_OutRoute::on_QCH_B_Mute_clicked()
{
    // The state is read before the button flips: a checked (muted) button means the channel is
    // switched back on (bOn 1), and the button is then shown unchecked.
    const bool muted = ui->QCH_B_Mute->isCheckedState();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        liveRecord(m_nRouteID).bOn = muted ? 1 : 0;
    }
    ShowMute(!muted);
    emit routeMuteChanged(m_nRouteID);
}

void CH_OutRoute::on_QCH_B_Pharse_clicked()
{
    // The new state is the opposite of the shown one: 1 means inverted, 0 means normal.
    const bool inverted = !ui->QCH_B_Pharse->isCheckedState();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        liveRecord(m_nRouteID).nPhase = inverted ? 1 : 0;
    }
    ui->QCH_B_Pharse->setCheckedState(inverted, false);
    emit routePhaseChanged(m_nRouteID);
}

void CH_OutRoute::on_QBtn_solo_clicked()
{
    const int c = m_nRouteID;
    // Whether another channel is soloed is read before the lock is taken.
    bool otherSoloed = false;
    for (int i = 0; i < kOutputChannels; ++i)
        otherSoloed = otherSoloed || (i != c && g_nSoloFlag[i] != 0);

    QList<int> refreshed;
    bool soloNow = false;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        OutputData &rec = liveRecord(c);
        if (g_nSoloFlag[c] != 0) {
            g_nSoloFlag[c] = 0;
            rec.nFlag &= quint8(~kFlagSoloBit);
            // Ending this solo while another channel stays soloed mutes this channel. For example,
            // with channels 0 and 1 soloed, clicking 1 mutes channel 1 and leaves every other
            // record unchanged.
            if (otherSoloed) {
                rec.bOn = 0;
            } else {
                // The last solo ends: everything sounds again.
                for (int i = 0; i < kOutputChannels; ++i) {
                    if (i != c && g_nSoloFlag[i] == 0) {
                        liveRecord(i).bOn = 1;
                        refreshed << i;
                    }
                }
            }
        } else {
            g_nSoloFlag[c] = 1;
            rec.nFlag |= kFlagSoloBit;
            // Starting a solo mutes each channel that is not soloed. Channels that are already
            // soloed keep sounding alongside this one.
            for (int i = 0; i < kOutputChannels; ++i) {
                if (i != c && g_nSoloFlag[i] == 0) {
                    liveRecord(i).bOn = 0;
                    refreshed << i;
                }
            }
            rec.bOn = 1;
            soloNow = true;
        }
    }
    // Only the strips whose records changed are reloaded. This strip is reloaded only when it
    // becomes soloed; otherwise just its mute button is set, in the case where it was muted.
    for (int i : refreshed) {
        if (CH_OutRoute *strip = StripOf(i))
            strip->InitRouteData();
    }
    if (soloNow)
        InitRouteData();
    else if (otherSoloed)
        ShowMute(true);
    ui->QBtn_solo->setCheckedState(soloNow, false);
}

void CH_OutRoute::On_CHType_Changed()
{
    // Only a change on the current channel reloads every page, but the signal goes out in every
    // case.
    if (m_nRouteID == g_nCurRoute && g_pMainDlg)
        g_pMainDlg->UpdateAllPages(true);
    emit speakerTypeChanged(m_nRouteID);
}

void CH_OutRoute::Slot_LinkClicked()
{
    // A channel in any link group (a group other than 0) gets a type button that opens no menu.
    // Then the page refreshes every strip's link state.
    ui->QB_CH_TypeName->SetLinked(LinkGroupOf(m_nRouteID) != 0);
    if (auto *page = qobject_cast<EQForm *>(g_pEQForm.data()))
        page->UpdateAllLinkState();
}

void CH_OutRoute::UpdateLinkState()
{
    ui->QB_CH_TypeName->SetLinked(LinkGroupOf(m_nRouteID) != 0);
    ui->QB_Link->update();
}

void CH_OutRoute::InitRouteData()
{
    int phase = 0;
    int on = 1;
    int gain = 0;
    int delay = 0;
    bool solo = false;
    {
        // The fields are copied out under the lock, and the controls are set after it is released.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        const OutputData &rec = liveRecord(m_nRouteID);
        phase = rec.nPhase;
        on = rec.bOn;
        gain = rec.nGain;
        delay = rec.nDelay;
        solo = (rec.nFlag & kFlagSoloBit) != 0;
    }
    ui->QCH_B_Pharse->setCheckedState(phase != 0, false);
    // The mute button is checked when on is 0. The solo button follows the record's solo bit
    // rather than g_nSoloFlag.
    ShowMute(on == 0);
    ui->QSpin_CH_Gain->setValueChecked(gain);
    ui->QSlider_Gain->setValue(gain, false);
    ui->QB_CH_TypeName->UpdateTypeText();
    ui->QSpin_CH_Delay->setValueChecked(delay);
    ui->QBtn_solo->setCheckedState(solo, false);
    UpdateLinkState();
}

void CH_OutRoute::UpdateLanguage()
{
    ui->QB_CH_TypeName->UpdateLanguage();
    SetTexts();
    ui->QB_Link->UpdateLanguage();
}
