/*
 * Edits one EQ band, chosen by SetEQNum, of one output channel, m_nRouteID bounded by Channel. The
 * controls are frequency, bandwidth and gain fields, a gain slider, a bypass toggle and an
 * all-pass toggle. Each edit writes the live band of the channel and of every link follower under
 * g_ImageMutex, then emits eqChanged with the band index once the lock is released. The last band
 * can be a parked all-pass, shown at its default frequency; frequency and bandwidth edits turn it
 * back into a peak. UpdateEQData reloads the widgets, from the defaults while data is locked.
 */
#include "pages/output/OutEQControls.h"

#include "model/Model.h"
#include "ui_OutEQControls.h"
#include "services/MainDialog.h"
#include "widgets/NumSpin.h"

#include <mutex>

namespace {
constexpr int kLastBand = kOutputBands - 1;
// The gain field works in gain codes, stepping this many at a time and displayed relative to
// kGainCodeZeroDB.
constexpr double kGainFieldStep = 10.0;
const char *const kNumberColour = "#323232";
const char *const kHighlightColour = "#FAAA43";

EQData &liveBand(int ch, int band)
{
    return g_CurGroup.output[ch].eq[band];
}

const EQData &defaultBand(int ch, int band)
{
    return g_DefGroup.output[ch].eq[band];
}
} // namespace

OutEQControls::OutEQControls(QWidget *parent)
    : QWidget(parent), ui(new Ui::OutEQControls)
{
    ui->setupUi(this);

    ui->QSpin_Freq->setNumType(NUM_INT, false);
    ui->QSpin_Freq->setValueRange(kFreqMinHz, kFreqMaxHz);
    ui->QSpin_Freq->setDoubleStep(1.0);
    ui->QSpin_EQBW->setValueRange(0, kBWIndexMax);
    ui->QSpin_EQBW->setNumType(NUM_Q, false);
    ui->QSpin_EQBW->setDoubleStep(1.0);
    ui->QSpin_EQDB->setNumType(NUM_GAIN, false);
    ui->QSpin_EQDB->setValueRange(kBandGainMin, kBandGainMax);
    ui->QSpin_EQDB->setDoubleStep(kGainFieldStep);
    ui->QSpin_EQDB->setDisplayOffset(kGainCodeZeroDB);

    ui->QSlider_Gain->setGrooveImages(g_strOutputPath + "EQ", g_strOutputPath + "EQ");
    ui->QSlider_Gain->setThumbImages(g_strOutputPath + "EQ_Thumb", g_strOutputPath + "EQ_Thumb");
    ui->QSlider_Gain->setRange(kBandGainMin, kBandGainMax);
    ui->QSlider_Gain->setMargins(0, 0, 0, 0);
    ui->QSlider_Gain->setFocusWidget(ui->QSpin_EQDB, true);

    // An empty path leaves the toggles' last two images unset.
    const QString none;
    for (myPushButton *toggle : {ui->QB_ByPass, ui->QB_allpass})
        toggle->setImages(g_strOutputPath + "EQByPass_Normal", g_strOutputPath + "EQByPass_Normal",
                          g_strOutputPath + "EQByPass_Sel", g_strOutputPath + "EQByPass_Sel", none, none);
    ui->QB_ByPass->m_pFocusWidget = ui->QSpin_EQDB;
    ui->QLabel_EQ_Number->setTextColor(QLatin1String(kNumberColour));

    connect(ui->QSpin_Freq, &NumSpin::spinValue_Changed, this, &OutEQControls::On_Change_EQFreq);
    connect(ui->QSpin_EQBW, &NumSpin::spinValue_Changed, this, &OutEQControls::On_Change_EQBW);
    connect(ui->QSpin_EQDB, &NumSpin::spinValue_Changed, this, &OutEQControls::On_Change_EditDB);
    connect(ui->QSlider_Gain, &PixmapSlider::valueChanged, this, &OutEQControls::On_ChangeSliderDB);
    for (NumSpin *field : {ui->QSpin_Freq, ui->QSpin_EQBW, ui->QSpin_EQDB})
        connect(field, &NumSpin::spinClicked, this, &OutEQControls::submit_EQ_Changed);
    connect(ui->QB_allpass, &QPushButton::clicked, this, &OutEQControls::Slot_Allpass_Clicked);
}

OutEQControls::~OutEQControls()
{
    // A field that still has the focus commits as the window goes; its
    // report must reach this form while the form's members are still there.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    delete ui;
}

int OutEQControls::Channel() const
{
    // The route id is bounded, so an out-of-range id edits the first or last channel instead of
    // indexing past the group.
    return qBound(0, m_nRouteID, kOutputChannels - 1);
}

void OutEQControls::SetEQNum(int n)
{
    m_nEQNum = qBound(0, n, kLastBand);
    // The label is one-based: band 0 shows 1.
    ui->QLabel_EQ_Number->setText(QString::number(m_nEQNum + 1));
}

OutEQControls::BandView OutEQControls::ReadBand(bool defaults) const
{
    const int ch = Channel();
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    const EQData &band = defaults ? defaultBand(ch, m_nEQNum) : liveBand(ch, m_nEQNum);
    BandView view;
    // A parked last band reports its default frequency. On_Change_EQFreq compares against the same
    // value, so a field that merely shows it does not count as an edit.
    view.freq = IsParkedLastBand(m_nEQNum, band) ? defaultBand(ch, m_nEQNum).nFreq : band.nFreq;
    view.gain = band.nGain;
    view.bw = band.nBW;
    view.type = band.nType;
    // Graphic mode means a nonzero nEQMode in the live record, even when defaults are being read.
    view.graphic = g_CurGroup.output[ch].nEQMode != 0;
    return view;
}

void OutEQControls::On_Change_EQFreq(int m_Freq)
{
    const int ch = Channel();
    bool changed = false;
    bool typeChanged = false;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        EQData &band = liveBand(ch, m_nEQNum);
        const int shown = IsParkedLastBand(m_nEQNum, band) ? defaultBand(ch, m_nEQNum).nFreq : band.nFreq;
        // The edit is compared with the shown frequency, so retyping the default of a parked band
        // stores nothing. A changed frequency on the last band always writes peak to the channel
        // and its followers, whether or not it was all-pass.
        if (m_Freq != shown) {
            changed = true;
            // Any frequency edit of the last band ends its all-pass.
            typeChanged = IsParkedLastBand(m_nEQNum, band);
            band.nFreq = quint16(m_Freq);
            if (m_nEQNum == kLastBand)
                band.nType = EQ_TYPE_PEAK;
            for (int i = 0; i < kOutputChannels; ++i) {
                if (!IsLinkFollower(i, ch))
                    continue;
                EQData &follower = liveBand(i, m_nEQNum);
                if (m_nEQNum == kLastBand)
                    follower.nType = EQ_TYPE_PEAK;
                follower.nFreq = quint16(m_Freq);
            }
        }
    }
    // Signals are sent after the lock is released. The field is set to the typed value in every
    // case.
    if (changed)
        emit eqChanged(m_nEQNum);
    if (typeChanged)
        BandTypeChanged();
    ui->QSpin_Freq->setValueChecked(m_Freq);
}

void OutEQControls::On_Change_EQBW(int m_BW)
{
    const int ch = Channel();
    bool typeChanged = false;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        EQData &band = liveBand(ch, m_nEQNum);
        // An unchanged bandwidth returns before anything is written or emitted.
        if (m_BW == band.nBW)
            return;
        // Parked followers also resume at this channel's default frequency, not their own.
        const quint16 defaultFreq = defaultBand(ch, m_nEQNum).nFreq;
        // A bandwidth edit ends the all-pass of the last band at its default place.
        if (IsParkedLastBand(m_nEQNum, band)) {
            band.nType = EQ_TYPE_PEAK;
            band.nFreq = defaultFreq;
            typeChanged = true;
        }
        band.nBW = quint16(m_BW);
        for (int i = 0; i < kOutputChannels; ++i) {
            if (!IsLinkFollower(i, ch))
                continue;
            EQData &follower = liveBand(i, m_nEQNum);
            if (IsParkedLastBand(m_nEQNum, follower)) {
                follower.nType = EQ_TYPE_PEAK;
                follower.nFreq = defaultFreq;
            }
            follower.nBW = quint16(m_BW);
        }
    }
    emit eqChanged(m_nEQNum);
    if (typeChanged)
        BandTypeChanged();
}

// Returns false and emits nothing when the gain is unchanged. The channel takes the new code,
// while followers move by the same delta, bounded to the band gain range. Raising by 20 codes
// therefore takes a follower that is 5 codes below kBandGainMax only to kBandGainMax.
bool OutEQControls::ChangeGain(int gain)
{
    const int ch = Channel();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        EQData &band = liveBand(ch, m_nEQNum);
        const int old = band.nGain;
        if (gain == old)
            return false;
        band.nGain = quint16(gain);
        const int delta = gain - old;
        for (int i = 0; i < kOutputChannels; ++i) {
            if (!IsLinkFollower(i, ch))
                continue;
            EQData &follower = liveBand(i, m_nEQNum);
            // An all-pass band holds its default gain; a delta would break that.
            if (follower.nType == EQ_TYPE_ALLPASS)
                continue;
            follower.nGain = quint16(qBound<int>(kBandGainMin, follower.nGain + delta, kBandGainMax));
        }
    }
    emit eqChanged(m_nEQNum);
    // The bypass toggle looks active for any gain other than the zero-dB code.
    ShowBypassLook(gain);
    emit submit_DB_Changed();
    return true;
}

void OutEQControls::On_Change_EditDB(int m_dB)
{
    // The field and the slider each push their value into the other, whether or not a gain was
    // stored.
    ChangeGain(m_dB);
    ui->QSlider_Gain->setValue(m_dB, false);
}

void OutEQControls::On_ChangeSliderDB(int m_dB)
{
    ChangeGain(m_dB);
    ui->QSpin_EQDB->setValueChecked(m_dB);
}

void OutEQControls::on_QB_ByPass_clicked()
{
    const int ch = Channel();
    // The toggle's state picks the direction. Active stashes each band's gain in g_BypassGroup and
    // sets it to the zero-dB code; inactive restores the stash. The channel and its followers
    // switch together.
    const bool active = ui->QB_ByPass->isCheckedState();
    int gain = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        for (int i = 0; i < kOutputChannels; ++i) {
            if (i != ch && !IsLinkFollower(i, ch))
                continue;
            EQData &band = liveBand(i, m_nEQNum);
            if (active) {
                g_BypassGroup.output[i].eq[m_nEQNum].nGain = band.nGain;
                g_EQBypassGroup.output[i].eq[m_nEQNum].nGain = kGainCodeZeroDB;
                band.nGain = kGainCodeZeroDB;
            } else {
                band.nGain = g_BypassGroup.output[i].eq[m_nEQNum].nGain;
            }
        }
        gain = liveBand(ch, m_nEQNum).nGain;
    }
    ShowGain(gain);
    emit eqChanged(m_nEQNum);
}

void OutEQControls::Slot_Allpass_Clicked()
{
    const int ch = Channel();
    // Turning on is chosen when the toggle is not yet checked. Each affected band then takes the
    // current channel's default gain, which ChangeGain afterwards leaves alone for followers.
    // Turning off writes peak and keeps the gains.
    const bool turnOn = !ui->QB_allpass->isCheckedState();
    const quint8 type = turnOn ? EQ_TYPE_ALLPASS : EQ_TYPE_PEAK;
    int gain = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        const quint16 defaultGain = defaultBand(ch, m_nEQNum).nGain;
        for (int i = 0; i < kOutputChannels; ++i) {
            if (i != ch && !IsLinkFollower(i, ch))
                continue;
            EQData &band = liveBand(i, m_nEQNum);
            band.nType = type;
            if (turnOn)
                band.nGain = defaultGain;
        }
        gain = liveBand(ch, m_nEQNum).nGain;
    }
    if (turnOn)
        ShowGain(gain);
    UpdateEnableStates(ReadBand(false));
    emit eqChanged(m_nEQNum);
    // The keyboard list leaves out the gain field of an all-pass band.
    if (g_pMainDlg)
        g_pMainDlg->UpdateNumSpinList();
}

void OutEQControls::BandTypeChanged()
{
    // Runs after a frequency or bandwidth edit ends an all-pass, so the gain field and bypass
    // become usable again.
    UpdateEnableStates(ReadBand(false));
    // The keyboard list leaves out the gain field of an all-pass band.
    if (g_pMainDlg)
        g_pMainDlg->UpdateNumSpinList();
}

void OutEQControls::ShowGain(int gain)
{
    ui->QSpin_EQDB->setValueChecked(gain);
    ui->QSlider_Gain->setValue(gain, false);
    ShowBypassLook(gain);
}

void OutEQControls::ShowBypassLook(int gain)
{
    ui->QB_ByPass->setCheckedState(gain != kGainCodeZeroDB, false);
}

void OutEQControls::UpdateEnableStates(const BandView &band)
{
    // All-pass disables the gain field and bypass; graphic mode disables frequency, bandwidth and
    // the all-pass toggle. The all-pass toggle shows checked for any type other than peak.
    const bool allPass = band.type == EQ_TYPE_ALLPASS;
    ui->QSpin_EQDB->setEnabled(!allPass);
    ui->QB_ByPass->setEnabled(!allPass);
    ui->QSpin_Freq->setEnabled(!band.graphic);
    ui->QSpin_EQBW->setEnabled(!band.graphic);
    ui->QB_allpass->setCheckedState(band.type != EQ_TYPE_PEAK, false);
    ui->QB_allpass->setEnabled(!band.graphic);
}

void OutEQControls::UpdateEQData()
{
    // While data is locked the defaults are shown and bypass is cleared, but the enable states are
    // left as they were.
    if (g_bDataLocked) {
        const BandView def = ReadBand(true);
        ui->QSpin_EQBW->setValueChecked(def.bw);
        ui->QSpin_EQDB->setValueChecked(def.gain);
        ui->QSpin_Freq->setValueChecked(def.freq);
        ui->QSlider_Gain->setValue(def.gain, false);
        ui->QB_ByPass->setCheckedState(false, false);
        return;
    }
    const BandView band = ReadBand(false);
    ui->QSpin_EQBW->setValueChecked(band.bw);
    ui->QSpin_EQDB->setValueChecked(band.gain);
    ui->QSlider_Gain->setValue(band.gain, false);
    ui->QSpin_Freq->setValueChecked(band.freq);
    ShowBypassLook(band.gain);
    UpdateEnableStates(band);
}

void OutEQControls::SetEditable(bool e)
{
    // Frequency and bandwidth follow e; the gain field follows only the band's type.
    const BandView band = ReadBand(false);
    ui->QSpin_Freq->setEnabled(e);
    ui->QSpin_EQBW->setEnabled(e);
    ui->QSpin_EQDB->setEnabled(band.type != EQ_TYPE_ALLPASS);
}

void OutEQControls::SetHighlight(bool on)
{
    ui->QLabel_EQ_Number->setTextColor(QLatin1String(on ? kHighlightColour : kNumberColour));
}

void OutEQControls::FocusGainSpin()
{
    ui->QSpin_EQDB->setFocus(Qt::OtherFocusReason);
}

void OutEQControls::submit_EQ_Changed()
{
    // A click in any of the three fields sends eqChanged for the band again without changing any
    // data.
    emit eqChanged(m_nEQNum);
}
