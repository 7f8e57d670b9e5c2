/*
 * Edits the high-pass or the low-pass filter of the current output channel, chosen once by
 * SetFilterMode. Both widget sets exist in the form, and Widgets() picks one by a flag. Frequency
 * entries from the spin box or the dial, slope choices and type choices are each written into the
 * channel's crossover record under g_ImageMutex, copied to linked follower channels, and reported
 * through hlpChanged with the filter's graph row. InitHLPData reads the record back into the
 * widgets; while g_bDataLocked is set, it shows the default group instead.
 */
#include "pages/output/HLP_Dlg.h"

#include "model/Model.h"
#include "ui_HLP_Dlg.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/WidgetKit.h"

#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <mutex>

namespace {
// Graph rows of the two crossover filters, just after the band rows.
constexpr int kHighPassRow = 31;
constexpr int kLowPassRow = 32;
constexpr int kFilterTypes = 3;
// Slope index 0 is first order: the type box is then emptied and disabled.
constexpr int kFirstOrderSlope = 0;
constexpr int kDialTopMargin = 3;
// The captions stand at the panel's left edge: their texts keep this much of it free.
constexpr int kCaptionMargin = 6;
constexpr int kMinCaptionPixels = 9;
const char *const kBackground = "#9CA4B0";

HLPData &liveCross(int ch)
{
    return g_CurGroup.output[ch].hlp;
}

// A table index from the device or a file may lie outside the box: it then
// shows no choice.
int BoxIndex(int value, int count)
{
    return value >= 0 && value < count ? value : -1;
}

void ShowIndex(ComBoxBtn *box, int index)
{
    // Blocked so that showing a stored value does not re-enter SlopeChosen or TypeChosen and write
    // it back.
    const QSignalBlocker blocker(box);
    const int shown = BoxIndex(index, box->count());
    box->setCurrentIndex(shown);
    // The box's text field may still hold a text of its own ("空").
    box->setEditText(shown >= 0 ? box->itemText(shown) : QString());
}

void ShowDialAt(PixmapSlider *dial, int hz)
{
    // The dial moves along the crossover frequency table, so a frequency is shown at its table
    // position.
    dial->setValue(FindCrossFreqIndex(hz), false);
}
} // namespace

HLP_Dlg::HLP_Dlg(QWidget *parent)
    : QWidget(parent), ui(new Ui::HLP_Dlg), m_strPath(g_strThemePath + QStringLiteral("HLP/"))
{
    ui->setupUi(this);
    SetUpDial(ui->QDial_Hi_Freq, ui->QSP_Hi_Freq);
    SetUpDial(ui->QDial_Lo_Freq, ui->QSP_Lo_Freq);
    for (ComBoxBtn *box : {ui->QComBox_HiType, ui->QComBox_LoType, ui->QComBox_HiOct, ui->QComBox_LoOct}) {
        box->setBackImages(m_strPath + "CH_Map_Normal", m_strPath + "CH_Map_Focus");
        box->setFitItemTexts(true);
    }
    FitCaptions();
    for (NumSpin *field : {ui->QSP_Hi_Freq, ui->QSP_Lo_Freq}) {
        field->setValueRange(kFreqMinHz, kFreqMaxHz);
        field->setNumType(NUM_XOVER_FREQ, false);
    }
    connect(ui->QDial_Hi_Freq, &PixmapSlider::valueChanged, this, &HLP_Dlg::SLOT_HiDialFreq_Changed);
    connect(ui->QDial_Lo_Freq, &PixmapSlider::valueChanged, this, &HLP_Dlg::SLOT_LoDialFreq_Changed);
    connect(ui->QSP_Hi_Freq, &NumSpin::spinValue_Changed, this, &HLP_Dlg::SLOT_HiFreq_SpinChanged);
    connect(ui->QSP_Lo_Freq, &NumSpin::spinValue_Changed, this, &HLP_Dlg::SLOT_LoFreq_SpinChanged);
}

HLP_Dlg::~HLP_Dlg()
{
    delete ui;
}

// Translations of the captions are longer than their Chinese ("周波数" for "频率").
void HLP_Dlg::FitCaptions()
{
    FitLabelFonts({ui->Qlabel_HiType_Text, ui->Qlabel_HiOct_Text, ui->Qlabel_HiFreq_Text},
                  ScaledLength(kCaptionMargin), ScaledLength(kMinCaptionPixels));
}

void HLP_Dlg::SetUpDial(PixmapSlider *dial, NumSpin *focus)
{
    // The theme has no dial pictures: the dials stay outside the visible
    // part of the panel and only follow the frequency.
    dial->setGrooveImages(m_strPath + "Dial_Freq_BK", m_strPath + "Dial_Freq_BK");
    dial->setThumbImages(m_strPath + "TUIZI", m_strPath + "TUIZI");
    dial->setMargins(0, kDialTopMargin, 0, 0);
    dial->setRange(0, kCrossFreqs - 1);
    dial->setFocusWidget(focus, true);
}

HLP_Dlg::FilterWidgets HLP_Dlg::Widgets(bool high) const
{
    // The leading flag marks which filter the set belongs to. The type buttons are ordered
    // LinkRil, ButterW, Bessel, matching type indices 0–2.
    if (high)
        return {true, ui->QSP_Hi_Freq, ui->QDial_Hi_Freq, ui->QComBox_HiType, ui->QComBox_HiOct,
                {ui->QBtn_Hi_LinkRil, ui->QBtn_Hi_ButterW, ui->QBtn_Hi_Bessel}};
    return {false, ui->QSP_Lo_Freq, ui->QDial_Lo_Freq, ui->QComBox_LoType, ui->QComBox_LoOct,
            {ui->QBtn_Lo_LinkRil, ui->QBtn_Lo_ButterW, ui->QBtn_Lo_Bessel}};
}

int HLP_Dlg::RowOf(bool high)
{
    return high ? kHighPassRow : kLowPassRow;
}

void HLP_Dlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBackground));
    painter.drawRect(rect());
}

void HLP_Dlg::SetFilterMode(bool bHighPass)
{
    // The high-pass panel keeps its designer layout as it stands.
    m_bHighPass = bHighPass;
    if (bHighPass)
        return;
    // The low-pass set takes the visible places of the high-pass set.
    const FilterWidgets hi = Widgets(true);
    const FilterWidgets lo = Widgets(false);
    // Two parallel arrays of seven widgets: index i names the same role in both.
    QWidget *const from[] = {hi.typeButtons[0], hi.typeButtons[1], hi.typeButtons[2], hi.slope, hi.type, hi.dial, hi.freq};
    QWidget *const to[] = {lo.typeButtons[0], lo.typeButtons[1], lo.typeButtons[2], lo.slope, lo.type, lo.dial, lo.freq};
    for (int i = 0; i < int(std::size(from)); ++i) {
        to[i]->setGeometry(from[i]->geometry());
        from[i]->hide();
    }
    ui->label_hlp_text->setText(tr("低通滤波器"));
}

// The caller holds g_ImageMutex. Followers are shifted by the same delta, clamped by
// LimitCrossFreq. For example, an own corner moving from 1000 to 1200 Hz moves a follower at 800
// Hz toward 1000 Hz.
void HLP_Dlg::StoreFreq(bool high, int hz)
{
    const int ch = CurrentOutputChannel();
    HLPData &own = liveCross(ch);
    m_nFreqDelta = hz - HLPFreq(own, high);
    HLPFreq(own, high) = quint16(hz);
    for (int i = 0; i < kOutputChannels; ++i) {
        if (!IsLinkFollower(i, ch))
            continue;
        HLPData &follower = liveCross(i);
        HLPFreq(follower, high) = quint16(LimitCrossFreq(follower, high, HLPFreq(follower, high) + m_nFreqDelta));
    }
}

void HLP_Dlg::FreqEntered(bool high, int hz)
{
    // A panel acts only on its own filter's field.
    if (m_bHighPass != high)
        return;
    bool limited = false;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        HLPData &own = liveCross(CurrentOutputChannel());
        // An unchanged value returns without storing or emitting anything; the guard releases the
        // lock.
        if (hz == HLPFreq(own, high))
            return;
        // The high-pass never lies above the low-pass: the entry is set back
        // to the other filter's corner, and that corner is stored.
        const int other = HLPFreq(own, !high);
        // For example, a high-pass entry of 5000 Hz against a low-pass corner at 3000 Hz stores
        // 3000 Hz.
        if (high ? hz > other : hz < other) {
            hz = other;
            limited = true;
        }
        StoreFreq(high, hz);
    }
    const FilterWidgets w = Widgets(high);
    // The field is rewritten only when the entry was limited; otherwise it already shows the
    // stored value.
    if (limited)
        w.freq->setValueChecked(hz);
    ShowDialAt(w.dial, hz);
    emit hlpChanged(RowOf(high));
}

void HLP_Dlg::DialMoved(bool high, int position)
{
    // The position is clamped to the table before lookup, so any dial value maps to a table
    // frequency.
    const int hz = g_nCrossFreqTable[qBound(0, position, kCrossFreqs - 1)];
    const FilterWidgets w = Widgets(high);
    int stored = hz;
    bool limited = false;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        HLPData &own = liveCross(CurrentOutputChannel());
        if (hz == HLPFreq(own, high))
            return;
        const int other = HLPFreq(own, !high);
        if (high ? hz > other : hz < other) {
            stored = other;
            limited = true;
        }
        StoreFreq(high, stored);
    }
    // The dial is moved back only when limited, but the field always shows the stored frequency.
    if (limited)
        ShowDialAt(w.dial, stored);
    w.freq->setValueChecked(stored);
    emit hlpChanged(RowOf(high));
}

void HLP_Dlg::SlopeChosen(bool high, int slope)
{
    // -1, from a box showing no choice, is ignored.
    if (slope < 0)
        return;
    int type = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        const int ch = CurrentOutputChannel();
        HLPData &own = liveCross(ch);
        if (slope == HLPSlope(own, high))
            return;
        HLPSlope(own, high) = quint8(slope);
        type = HLPType(own, high);
        // The slope is copied unchanged to followers, unlike the frequency, which moves by a
        // delta.
        for (int i = 0; i < kOutputChannels; ++i) {
            if (IsLinkFollower(i, ch))
                HLPSlope(liveCross(i), high) = quint8(slope);
        }
    }
    // The type box is refreshed with the channel's stored type, since a first-order slope disables
    // it.
    UpdateTypeBox(high, slope, type);
    emit hlpChanged(RowOf(high));
}

void HLP_Dlg::TypeChosen(bool high, int type)
{
    // The range check also drops the -1 of an empty box.
    if (type < 0 || type >= kFilterTypes)
        return;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        const int ch = CurrentOutputChannel();
        HLPData &own = liveCross(ch);
        if (type == HLPType(own, high))
            return;
        HLPType(own, high) = quint8(type);
        for (int i = 0; i < kOutputChannels; ++i) {
            if (IsLinkFollower(i, ch))
                HLPType(liveCross(i), high) = quint8(type);
        }
    }
    emit hlpChanged(RowOf(high));
}

void HLP_Dlg::TypeButtonClicked(bool high, int type)
{
    const FilterWidgets w = Widgets(high);
    // The three buttons are kept exclusive here before the type is stored.
    for (int i = 0; i < kFilterTypes; ++i)
        w.typeButtons[i]->setChecked(i == type);
    TypeChosen(high, type);
}

void HLP_Dlg::UpdateTypeBox(bool high, int slope, int type)
{
    ComBoxBtn *box = Widgets(high).type;
    // A first-order filter has no type.
    if (slope == kFirstOrderSlope) {
        const QSignalBlocker blocker(box);
        box->setCurrentText(tr("空"));
        box->setEnabled(false);
        return;
    }
    ShowIndex(box, type);
    box->setEnabled(true);
}

void HLP_Dlg::ShowFilter(bool high, const HLPData &hlp)
{
    HLPData copy = hlp;
    const FilterWidgets w = Widgets(high);
    const int hz = HLPFreq(copy, high);
    // Shows frequency, slope and dial only. Callers show the type box each in their own way.
    w.freq->setValueChecked(hz);
    ShowIndex(w.slope, HLPSlope(copy, high));
    ShowDialAt(w.dial, hz);
}

void HLP_Dlg::InitHLPData()
{
    const int ch = CurrentOutputChannel();
    HLPData hlp;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // A snapshot is taken under the lock, and the widgets are updated after it is released.
        hlp = g_bDataLocked ? g_DefGroup.output[ch].hlp : liveCross(ch);
    }
    // While data is locked, both filters are shown from the default group, and the type box is
    // shown without the first-order disabling.
    if (g_bDataLocked) {
        for (bool high : {true, false}) {
            ShowFilter(high, hlp);
            ShowIndex(Widgets(high).type, HLPType(hlp, high));
        }
        return;
    }
    const FilterWidgets w = Widgets(m_bHighPass);
    if (!m_bHighPass) {
        // The low-pass dial and field get their ranges again.
        w.dial->setRange(0, kCrossFreqs - 1);
        w.freq->setValueRange(kFreqMinHz, kFreqMaxHz);
    }
    ShowFilter(m_bHighPass, hlp);
    UpdateTypeBox(m_bHighPass, HLPSlope(hlp, m_bHighPass), HLPType(hlp, m_bHighPass));
}

void HLP_Dlg::UpdateLanguage()
{
    {
        const FilterWidgets hi = Widgets(true);
        const FilterWidgets lo = Widgets(false);
        // Both panels' boxes are silenced while retranslateUi repopulates them, so no index slot
        // writes into the record.
        const QSignalBlocker b1(hi.type), b2(hi.slope), b3(lo.type), b4(lo.slope);
        ui->retranslateUi(this);
    }
    FitCaptions();
    // retranslateUi overwrote the title and shown values: the values are reloaded, and
    // SetFilterMode restores the low-pass title and places.
    InitHLPData();
    SetFilterMode(m_bHighPass);
}

void HLP_Dlg::SLOT_HiFreq_SpinChanged(int mHifreq)
{
    FreqEntered(true, mHifreq);
}

void HLP_Dlg::SLOT_LoFreq_SpinChanged(int mLoFreq)
{
    FreqEntered(false, mLoFreq);
}

void HLP_Dlg::SLOT_HiDialFreq_Changed(int mHiFreq)
{
    DialMoved(true, mHiFreq);
}

void HLP_Dlg::SLOT_LoDialFreq_Changed(int mLoFreq)
{
    DialMoved(false, mLoFreq);
}

void HLP_Dlg::on_QComBox_HiOct_currentIndexChanged(int index)
{
    SlopeChosen(true, index);
}

void HLP_Dlg::on_QComBox_LoOct_currentIndexChanged(int index)
{
    SlopeChosen(false, index);
}

void HLP_Dlg::on_QComBox_HiType_currentIndexChanged(int index)
{
    TypeChosen(true, index);
}

void HLP_Dlg::on_QComBox_LoType_currentIndexChanged(int index)
{
    TypeChosen(false, index);
}

void HLP_Dlg::on_QBtn_Hi_LinkRil_clicked()
{
    TypeButtonClicked(true, 0);
}

void HLP_Dlg::on_QBtn_Hi_ButterW_clicked()
{
    TypeButtonClicked(true, 1);
}

void HLP_Dlg::on_QBtn_Hi_Bessel_clicked()
{
    TypeButtonClicked(true, 2);
}

void HLP_Dlg::on_QBtn_Lo_LinkRil_clicked()
{
    TypeButtonClicked(false, 0);
}

void HLP_Dlg::on_QBtn_Lo_ButterW_clicked()
{
    TypeButtonClicked(false, 1);
}

void HLP_Dlg::on_QBtn_Lo_Bessel_clicked()
{
    TypeButtonClicked(false, 2);
}
