/*
 * Edits one crossover filter of the current output channel, high-pass or low-pass as SetHighPass
 * chose, through type, corner and slope sliders, number fields, a type button and an on/off
 * switch. Reads go through ShownRecord, which copies the channel's live record or, while data is
 * locked, its default. Writes take g_ImageMutex and change the channel and every link follower,
 * each corner passed through LimitCrossFreq. Every stored change emits hlpChanged with this
 * filter's EQFilter row. The switch parks the corner at the band edge and restores the corner
 * saved per channel, which RememberCorner keeps free of parked values.
 */
#include "pages/output/HPFForm.h"

#include "model/Model.h"
#include "pages/output/EQFilter.h"
#include "pages/output/FormSlider.h"
#include "ui_HPFForm.h"
#include "widgets/CustomButton.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QPainter>

#include <mutex>

namespace {
// Number of filter types, values 0..2, that the type slider covers and the type button cycles
// through.
constexpr int kFilterTypes = 3;
constexpr int kFormSlopeMax = 7;       // 48 dB/octave: this form sets no "off" slope
constexpr int kFirstOrderSlope = 0;    // 6 dB/octave: a filter without a type
constexpr int kStepButtonWidth = 20;
constexpr int kStepButtonHeight = 12;
constexpr int kFieldWidth = 88;
constexpr int kFieldHeight = 22;
constexpr int kTitleLeftMargin = 2;
constexpr int kTitleRightMargin = 8;
constexpr qreal kCornerRadius = 3;
const QColor kBackground("#171d24");

// The corner of a filter that is off: the edge of the band.
int ParkedFreq(bool high)
{
    return high ? kFreqMinHz : kFreqMaxHz;
}

// Reference into the per-channel saved corners that the switch restores; callers pass
// CurrentOutputChannel or a loop index below kOutputChannels.
int &SavedCorner(int ch, bool high)
{
    return high ? g_nSaveHiFreq[ch] : g_nSaveLoFreq[ch];
}

// The switch brings back the last corner a channel had while its filter was
// on, so a parked corner is never remembered. The caller holds g_ImageMutex.
void RememberCorner(int ch, bool high, int hz)
{
    if (hz != ParkedFreq(high))
        SavedCorner(ch, high) = hz;
}

// Remembers both filters' corners of one channel, each skipped when parked. For example, a
// high-pass sitting at the band's lowest frequency keeps the corner saved before it was parked.
void RememberCorners(int ch)
{
    const HLPData &hlp = g_CurGroup.output[ch].hlp;
    RememberCorner(ch, true, hlp.nHiFreq);
    RememberCorner(ch, false, hlp.nLoFreq);
}

// Reference to a channel's live crossover record; every caller here reads or writes it with
// g_ImageMutex held.
HLPData &LiveCross(int ch)
{
    return g_CurGroup.output[ch].hlp;
}
} // namespace

HPFForm::HPFForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::HPFForm)
{
    ui->setupUi(this);
    // Margins and fixed sizes go through ScaledLength, so they grow with the same scale as the
    // rest of the layout.
    ui->horizontalLayout->setContentsMargins(ScaledLength(kTitleLeftMargin), 0, ScaledLength(kTitleRightMargin), 0);
    for (QWidget *step : {static_cast<QWidget *>(ui->QBtn_DelayAdd), static_cast<QWidget *>(ui->QBtn_DelayRedu)})
        step->setFixedSize(ScaledLength(kStepButtonWidth), ScaledLength(kStepButtonHeight));
    for (QWidget *field : {static_cast<QWidget *>(ui->QBtn_type), static_cast<QWidget *>(ui->QSP_HiFreq),
                           static_cast<QWidget *>(ui->spinBox_oct)})
        field->setFixedSize(ScaledLength(kFieldWidth), ScaledLength(kFieldHeight));

    // The theme has no pictures for the switch: it stays an empty place.
    const QString open = g_strPublicPath + QStringLiteral("EQ/HLPFreq_Open");
    const QString close = g_strPublicPath + QStringLiteral("EQ/HLPFreq_Close");
    ui->QB_HiFreq_switch->setImages(open, open, close, close, QString(), QString());

    SetUpSliders();
    // "Off" (slope 8) can come from the crossover panel: the field shows it
    // instead of calling it a data error, but this form does not set it.
    ui->spinBox_oct->setNumType(NUM_SLOPE, false);
    ui->spinBox_oct->setValueRange(0, kSlopeOff);
    ui->QSP_HiFreq->setNumType(NUM_XOVER_FREQ, false);
    // The corner field takes any Hz in the band, but the corner slider only reaches entries of
    // g_nCrossFreqTable. A typed corner between entries puts the slider at the index
    // FindCrossFreqIndex gives for it.
    ui->QSP_HiFreq->setValueRange(kFreqMinHz, kFreqMaxHz);

    // Each handler first compares the widget's value with the shown record and returns when they
    // are equal. A value echoed back by another widget's setter therefore stores nothing and emits
    // nothing twice.
    connect(ui->QSP_HiFreq, &NumSpin::spinValue_Changed, this, &HPFForm::SLOT_HiFreq_SpinChanged);
    connect(ui->QSlider_type, &PixmapSlider::valueChanged, this, &HPFForm::Slot_slidertype_Changed);
    connect(ui->QSlider_freq, &PixmapSlider::valueChanged, this, &HPFForm::Slot_sliderfreq_Changed);
    connect(ui->QSlider_oct, &PixmapSlider::valueChanged, this, &HPFForm::Slot_sliderOct_Changed);
    connect(ui->spinBox_oct, &NumSpin::spinValue_Changed, this, &HPFForm::Slot_spinOct_Changed);
    connect(ui->QBtn_DelayAdd, &CustomButton::mouseClicked, this, &HPFForm::SLOT_HLP_Add);
    connect(ui->QBtn_DelayRedu, &CustomButton::mouseClicked, this, &HPFForm::SLOT_HLP_Redu);
}

void HPFForm::SetUpSliders()
{
    // The type slider runs 0..2 and the corner slider is an index into g_nCrossFreqTable. The
    // slope slider stops at kFormSlopeMax, so it can never select off.
    SetUpFormSlider(ui->QSlider_type, FormGroove::Crossover, 0, kFilterTypes - 1);
    SetUpFormSlider(ui->QSlider_freq, FormGroove::Gain, 0, kCrossFreqs - 1);
    SetUpFormSlider(ui->QSlider_oct, FormGroove::Crossover, 0, kFormSlopeMax);
}

HPFForm::~HPFForm()
{
    delete ui;
}

void HPFForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBackground);
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);
}

int HPFForm::Row() const
{
    // The row follows the filter this form edits, so listeners refresh only the high-pass or the
    // low-pass row.
    return m_bHighPass ? EQFilter::kHighPassRow : EQFilter::kLowPassRow;
}

// Returns a copy taken under g_ImageMutex, so widgets are filled after the lock is released. While
// g_bDataLocked it shows the defaults, not the live record.
HLPData HPFForm::ShownRecord() const
{
    const int ch = CurrentOutputChannel();
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_bDataLocked ? g_DefGroup.output[ch].hlp : LiveCross(ch);
}

QString HPFForm::TypeName(int type) const
{
    switch (type) {
    case 0: return tr("宁克-锐");
    case 1: return tr("巴特沃斯");
    case 2: return tr("贝塞尔");
    default: return tr("空");
    }
}

void HPFForm::SetHighPass(bool highPass)
{
    // Every read and write keys on this flag, so call this before ShowHLPData. Only low-pass mode
    // changes the caption; high-pass mode keeps the form's own text.
    m_bHighPass = highPass;
    if (!highPass)
        ui->Label_Name->setText(tr("低通滤波器"));
}

void HPFForm::SaveCrossFreq(int channel)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    // Channel -1 walks every output channel. Any other index that IsValidChannel rejects is
    // ignored, and no saved corner is touched.
    if (channel == -1) {
        for (int ch = 0; ch < kOutputChannels; ++ch)
            RememberCorners(ch);
    } else if (IsValidChannel(channel)) {
        RememberCorners(channel);
    }
}

void HPFForm::ShowFreq(int hz)
{
    // Shows a corner in both the field and the corner slider; the slider goes to the table index
    // that FindCrossFreqIndex gives for hz.
    ui->QSP_HiFreq->setValueChecked(hz);
    ui->QSlider_freq->setValue(FindCrossFreqIndex(hz), false);
}

void HPFForm::ShowHLPData(bool save)
{
    // Corners are remembered before the reload, so the switch can bring back what is on screen
    // now. This is skipped while data is locked, because the record shown then is the default, not
    // the live one.
    if (save && !g_bDataLocked) {
        const int ch = CurrentOutputChannel();
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        RememberCorners(ch);
        for (int i = 0; i < kOutputChannels; ++i) {
            if (IsLinkFollower(i, ch))
                RememberCorners(i);
        }
    }
    const HLPData hlp = ShownRecord();
    ShowFreq(HLPFreq(hlp, m_bHighPass));
    ui->QBtn_type->setText(TypeName(HLPType(hlp, m_bHighPass)));
    ui->QSlider_type->setValue(HLPType(hlp, m_bHighPass), false);
    ui->QSlider_oct->setValue(HLPSlope(hlp, m_bHighPass), false);
    ui->spinBox_oct->setValueChecked(HLPSlope(hlp, m_bHighPass));
    // UpdateTypeButton rereads the record and overrides the type text and slider set above when
    // the slope is first order.
    UpdateTypeButton();
    UpdateSwitch();
}

void HPFForm::UpdateLanguage()
{
    ui->retranslateUi(this);
    // retranslateUi restores the form's caption, so the low-pass caption has to be applied again.
    if (!m_bHighPass)
        ui->Label_Name->setText(tr("低通滤波器"));
    UpdateTypeButton();
}

void HPFForm::UpdateTypeButton()
{
    const HLPData hlp = ShownRecord();
    // Slope kFirstOrderSlope has no filter type. In that case the button shows the empty name, the
    // slider sits at 0, and both type controls are disabled. Any other slope enables them.
    const bool typed = HLPSlope(hlp, m_bHighPass) != kFirstOrderSlope;
    const int type = typed ? HLPType(hlp, m_bHighPass) : 0;
    ui->QBtn_type->setText(typed ? TypeName(type) : tr("空"));
    ui->QSlider_type->setValue(type, false);
    ui->QBtn_type->setEnabled(typed);
    ui->QSlider_type->setEnabled(typed);
}

void HPFForm::UpdateSwitch()
{
    const HLPData hlp = ShownRecord();
    // Shown as parked when the corner equals the band edge, for example a low-pass at the band's
    // highest frequency.
    ui->QB_HiFreq_switch->setCheckedState(HLPFreq(hlp, m_bHighPass) == ParkedFreq(m_bHighPass), false);
}

// The corner of the current channel and, each inside its own span, of its
// followers; the caller holds g_ImageMutex. Returns the corner stored.
int HPFForm::StoreCrossFreq(int hz)
{
    const int ch = CurrentOutputChannel();
    HLPData &own = LiveCross(ch);
    // The clamped corner is what the channel stores and what is returned. Each follower is clamped
    // again against its own record, starting from that value, so a follower can end with a
    // different corner than this channel.
    hz = LimitCrossFreq(own, m_bHighPass, hz);
    HLPFreq(own, m_bHighPass) = quint16(hz);
    RememberCorner(ch, m_bHighPass, hz);
    for (int i = 0; i < kOutputChannels; ++i) {
        if (!IsLinkFollower(i, ch))
            continue;
        HLPData &follower = LiveCross(i);
        const int followerHz = LimitCrossFreq(follower, m_bHighPass, hz);
        HLPFreq(follower, m_bHighPass) = quint16(followerHz);
        RememberCorner(i, m_bHighPass, followerHz);
    }
    return hz;
}

int HPFForm::SetCrossFreq(int hz)
{
    int stored = hz;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        stored = StoreCrossFreq(hz);
    }
    // A corner past the other filter's is set back to it, and shown so.
    if (stored != hz)
        ShowFreq(stored);
    UpdateSwitch();
    emit hlpChanged(Row());
    return stored;
}

void HPFForm::SLOT_HiFreq_SpinChanged(int mHifreq)
{
    // Retyping the stored corner is a no-op. Otherwise the slider follows the stored, possibly
    // clamped value, not the typed one.
    if (mHifreq == HLPFreq(ShownRecord(), m_bHighPass))
        return;
    const int stored = SetCrossFreq(mHifreq);
    ui->QSlider_freq->setValue(FindCrossFreqIndex(stored), false);
}

void HPFForm::Slot_sliderfreq_Changed(int m_freq)
{
    // The slider position is bounded before the table is indexed; a position past the end reads
    // the last entry. The field then shows whatever SetCrossFreq stored.
    const int hz = g_nCrossFreqTable[qBound(0, m_freq, kCrossFreqs - 1)];
    if (hz == HLPFreq(ShownRecord(), m_bHighPass))
        return;
    ui->QSP_HiFreq->setValueChecked(SetCrossFreq(hz));
}

void HPFForm::SLOT_HLP_Add()
{
    ui->QSlider_freq->stepUp();
}

void HPFForm::SLOT_HLP_Redu()
{
    ui->QSlider_freq->stepDown();
}

// Writes the same slope byte to the channel and each follower. The type controls are refreshed
// afterwards, because moving to or from first order enables or disables them.
void HPFForm::StoreSlope(int slope)
{
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        const int ch = CurrentOutputChannel();
        HLPSlope(LiveCross(ch), m_bHighPass) = quint8(slope);
        for (int i = 0; i < kOutputChannels; ++i) {
            if (IsLinkFollower(i, ch))
                HLPSlope(LiveCross(i), m_bHighPass) = quint8(slope);
        }
    }
    UpdateTypeButton();
    emit hlpChanged(Row());
}

void HPFForm::Slot_sliderOct_Changed(int m_oct)
{
    if (m_oct == HLPSlope(ShownRecord(), m_bHighPass))
        return;
    StoreSlope(m_oct);
    ui->spinBox_oct->setValueChecked(m_oct);
}

void HPFForm::Slot_spinOct_Changed(int m_oct)
{
    const int slope = HLPSlope(ShownRecord(), m_bHighPass);
    if (m_oct == slope)
        return;
    // The field's range reaches kSlopeOff, but this form stores no slope above kFormSlopeMax. Such
    // a value puts the field back to the stored slope and stores nothing.
    if (m_oct < 0 || m_oct > kFormSlopeMax) {
        ui->spinBox_oct->setValueChecked(slope);
        return;
    }
    StoreSlope(m_oct);
    ui->QSlider_oct->setValue(m_oct, false);
}

// Writes a type to the current channel and its followers; false when the
// channel has it already.
bool HPFForm::StoreType(int type)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    const int ch = CurrentOutputChannel();
    quint8 &own = HLPType(LiveCross(ch), m_bHighPass);
    // Only the channel's own byte is compared. Followers whose type differs from it are written
    // only when the channel's own type changes.
    if (own == type)
        return false;
    own = quint8(type);
    for (int i = 0; i < kOutputChannels; ++i) {
        if (IsLinkFollower(i, ch))
            HLPType(LiveCross(i), m_bHighPass) = quint8(type);
    }
    return true;
}

void HPFForm::Slot_slidertype_Changed(int type)
{
    if (!StoreType(type))
        return;
    ui->QBtn_type->setText(TypeName(type));
    emit hlpChanged(Row());
}

void HPFForm::on_QBtn_type_clicked()
{
    const int current = HLPType(ShownRecord(), m_bHighPass);
    // A type byte outside the cycle is left as it is.
    const int next = current >= 0 && current < kFilterTypes ? (current + 1) % kFilterTypes : current;
    if (!StoreType(next))
        return;
    ui->QSlider_type->setValue(next, false);
    ui->QBtn_type->setText(TypeName(next));
    emit hlpChanged(Row());
}

void HPFForm::on_QB_HiFreq_switch_clicked()
{
    const int ch = CurrentOutputChannel();
    const int parkedHz = ParkedFreq(m_bHighPass);
    int hz = parkedHz;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // When the filter is on, a click parks it. When parked, a click restores the saved corner.
        // Example for a high-pass saved at 120 Hz: the first click stores the band edge, and
        // RememberCorner skips that, so 120 stays saved. The next click stores 120 again, clamped
        // like any edit.
        const bool parked = HLPFreq(LiveCross(ch), m_bHighPass) == parkedHz;
        int saved = SavedCorner(ch, m_bHighPass);
        // A corner never remembered comes back as the channel's default.
        if (saved == 0)
            saved = HLPFreq(g_DefGroup.output[ch].hlp, m_bHighPass);
        // A saved corner that is itself the band edge would change nothing, so the click returns
        // without refreshing or emitting.
        if (parked && saved == parkedHz)
            return;
        hz = StoreCrossFreq(parked ? saved : parkedHz);
    }
    // The display shows hz as StoreCrossFreq returned it, not the requested value.
    UpdateSwitch();
    ShowFreq(hz);
    emit hlpChanged(Row());
}
