/*
 * Edits the current output channel's gain, bass phase and polarity in the live image g_CurGroup,
 * and keeps each slider in step with its number field. Every edit takes g_ImageMutex and writes
 * the channel's record. Gain and bass phase also move the channel's link followers by the same
 * difference, through MoveLinkFollowers. When the value is already stored, the Apply methods write
 * nothing and return false, so the partner control is left alone and a slider and its field stop
 * after one round. InitGainData reloads everything for the current channel; the gain step depends
 * on the channel's speaker type.
 */
#include "pages/output/PhaseGainForm.h"

#include "model/Model.h"
#include "pages/output/FormSlider.h"
#include "ui_PhaseGainForm.h"
#include "widgets/CustomButton.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/WidgetKit.h"

#include <QPainter>

#include <cmath>
#include <mutex>

namespace {
// kBassPhaseMin is also the phase field's display offset, so the lowest code is the one shown as
// zero, as code 600 is for gain.
constexpr int kBassPhaseMin = 20;
constexpr int kBassPhaseMax = 200;
// The gain slider moves in whole steps of the field: 4 dB for a subwoofer
// channel, 1 dB otherwise.
constexpr int kSubwooferGainStep = 40;
constexpr int kGainStep = 10;
constexpr int kStepButtonWidth = 20;
constexpr int kStepButtonHeight = 12;
// Sizes in unscaled pixels; each goes through ScaledLength or g_fUIScale before use.
constexpr int kFieldWidth = 74;
constexpr int kFieldHeight = 22;
constexpr int kColumnSpacing = 20;
constexpr int kGainRowSpacing = 11;
constexpr qreal kCornerRadius = 3;
const QColor kBackground("#171d24");

// The live record of output channel ch; every caller in this file holds g_ImageMutex while it
// touches the record.
OutputData &LiveRecord(int ch)
{
    return g_CurGroup.output[ch];
}
} // namespace

PhaseGainForm::PhaseGainForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::PhaseGainForm)
{
    ui->setupUi(this);
    ui->spinBox_CH_Gain->setValueRange(0, kChannelGainMax);
    // Code 600 is 0.0 dB, as on the output strips.
    ui->spinBox_CH_Gain->setDisplayOffset(kGainCodeZeroDB);

    // The slider's range counts steps, not codes; InitGainData sets it again to kChannelGainMax /
    // step once the channel's type is known.
    SetUpFormSlider(ui->QSlider_CH_Gain, FormGroove::Gain, 0, kChannelGainMax / kGainStep);
    SetUpFormSlider(ui->QSlider_Phase, FormGroove::Crossover, kBassPhaseMin, kBassPhaseMax);
    ui->spinBox_Phase->setNumType(NUM_ANGLE, false);
    ui->spinBox_Phase->setValueRange(kBassPhaseMin, kBassPhaseMax);
    ui->spinBox_Phase->setDisplayOffset(kBassPhaseMin);

    // A braced list needs one element type, hence the casts to QWidget*.
    for (QWidget *step : {static_cast<QWidget *>(ui->QBtn_DelayAdd), static_cast<QWidget *>(ui->QBtn_DelayRedu)})
        step->setFixedSize(ScaledLength(kStepButtonWidth), ScaledLength(kStepButtonHeight));
    for (QWidget *field : {static_cast<QWidget *>(ui->spinBox_CH_Gain), static_cast<QWidget *>(ui->spinBox_Phase),
                           static_cast<QWidget *>(ui->QBtn_Phase)})
        field->setFixedSize(ScaledLength(kFieldWidth), ScaledLength(kFieldHeight));
    ui->label->setFixedHeight(ScaledLength(kFieldHeight));
    for (QBoxLayout *column : {ui->verticalLayout, ui->verticalLayout_2, ui->verticalLayout_3})
        column->setSpacing(ScaledLength(kColumnSpacing));
    ui->horizontalLayout->setSpacing(int(std::lround(kGainRowSpacing * g_fUIScale)));

    connect(ui->QSlider_CH_Gain, &PixmapSlider::valueChanged, this, &PhaseGainForm::Slot_SliderGainChanged);
    connect(ui->QSlider_Phase, &PixmapSlider::valueChanged, this, &PhaseGainForm::Slot_SliderPhaseChanged);
    connect(ui->spinBox_Phase, &NumSpin::spinValue_Changed, this, &PhaseGainForm::SLOT_PhaseSpinvalueChanged);
    connect(ui->spinBox_CH_Gain, &NumSpin::spinValue_Changed, this, &PhaseGainForm::CHGain_Changed);
    connect(ui->QBtn_DelayAdd, &CustomButton::mouseClicked, this, &PhaseGainForm::SLOT_DelayAdd);
    connect(ui->QBtn_DelayRedu, &CustomButton::mouseClicked, this, &PhaseGainForm::SLOT_DelayRedu);
}

PhaseGainForm::~PhaseGainForm()
{
    delete ui;
}

void PhaseGainForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBackground);
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);
}

// The number of gain codes per slider position, read from the current channel's speaker type on
// each call.
int PhaseGainForm::GainSliderStep() const
{
    return IsSubwooferType(CurrentOutputChannel()) ? kSubwooferGainStep : kGainStep;
}

// The current channel's gain, unmuting it; every link follower moves by the
// same difference and is unmuted too. False when the gain is unchanged.
bool PhaseGainForm::ApplyGain(int gain)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    const int ch = CurrentOutputChannel();
    OutputData &own = LiveRecord(ch);
    if (gain == own.nGain)
        return false;
    // m_nDelta keeps the last applied difference. For example, gain 600 to 550 gives -50, and each
    // follower moves by -50, with 0 and kChannelGainMax passed as the bounds.
    m_nDelta = gain - own.nGain;
    own.nGain = quint16(gain);
    own.bOn = 1;
    // Each channel index that MoveLinkFollowers returns is unmuted as well, inside the same lock.
    for (int i : MoveLinkFollowers(ch, &OutputData::nGain, m_nDelta, 0, kChannelGainMax))
        LiveRecord(i).bOn = 1;
    return true;
}

// The same path as ApplyGain, but for bass phase: it leaves bOn alone and passes
// kBassPhaseMin..kBassPhaseMax as the followers' bounds.
bool PhaseGainForm::ApplyBassPhase(int phase)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    const int ch = CurrentOutputChannel();
    OutputData &own = LiveRecord(ch);
    if (phase == own.nBassPhase)
        return false;
    m_nDelta = phase - own.nBassPhase;
    own.nBassPhase = quint8(phase);
    MoveLinkFollowers(ch, &OutputData::nBassPhase, m_nDelta, kBassPhaseMin, kBassPhaseMax);
    return true;
}

void PhaseGainForm::CHGain_Changed(int value)
{
    // Field to slider: gain 555 with step 10 puts the slider at 55, because integer division
    // truncates.
    if (ApplyGain(value))
        ui->QSlider_CH_Gain->setValue(value / GainSliderStep(), false);
}

void PhaseGainForm::Slot_SliderGainChanged(int value)
{
    // Slider to field: position 12 on a subwoofer channel is 12 * 40 = 480 codes.
    const int gain = value * GainSliderStep();
    if (ApplyGain(gain))
        ui->spinBox_CH_Gain->setValueChecked(gain);
}

// The step buttons act only on the gain field; nothing is written to the image here.
void PhaseGainForm::SLOT_DelayAdd()
{
    ui->spinBox_CH_Gain->stepUpValue();
}

void PhaseGainForm::SLOT_DelayRedu()
{
    ui->spinBox_CH_Gain->stepDownValue();
}

void PhaseGainForm::SLOT_PhaseSpinvalueChanged(int value)
{
    if (ApplyBassPhase(value))
        ui->QSlider_Phase->setValue(value, false);
}

void PhaseGainForm::Slot_SliderPhaseChanged(int value)
{
    if (ApplyBassPhase(value))
        ui->spinBox_Phase->setValueChecked(value);
}

// Polarity has no link propagation: only the current channel's nPhase is set, and then the button
// text follows it.
void PhaseGainForm::on_QBtn_Phase_clicked(bool checked)
{
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        LiveRecord(CurrentOutputChannel()).nPhase = checked ? 1 : 0;
    }
    UpdatePhaseText(checked);
}

void PhaseGainForm::UpdatePhaseText(bool inverted)
{
    ui->QBtn_Phase->setText(inverted ? tr("反相") : tr("正相"));
}

void PhaseGainForm::UpdatePhaseTitle()
{
    ui->label_phase_Title->setText(IsCurChannelBass() ? tr("低音相位") : tr("相位"));
}

// The number type, step and ranges are set first, so the values below land on the right scale. The
// record is copied under the lock, and the widgets are filled outside it.
void PhaseGainForm::InitGainData()
{
    const int ch = CurrentOutputChannel();
    const bool subwoofer = IsSubwooferType(ch);
    const int step = subwoofer ? kSubwooferGainStep : kGainStep;
    ui->spinBox_CH_Gain->setNumType(subwoofer ? NUM_SCALED : NUM_GAIN_DB, false);
    ui->spinBox_CH_Gain->setDoubleStep(step);
    ui->spinBox_CH_Gain->setValueRange(0, kChannelGainMax);
    ui->QSlider_CH_Gain->setRange(0, kChannelGainMax / step);

    OutputData rec;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        rec = LiveRecord(ch);
    }
    // While the data is locked the form shows the defaults, not the live values.
    if (g_bDataLocked) {
        // The locked defaults are the maximum gain code, the lowest bass phase and normal
        // polarity.
        rec.nGain = kChannelGainMax;
        rec.nBassPhase = kBassPhaseMin;
        rec.nPhase = 0;
    }
    ui->QSlider_CH_Gain->setValue(rec.nGain / step, false);
    ui->spinBox_CH_Gain->setValueChecked(rec.nGain);
    ui->QSlider_Phase->setValue(rec.nBassPhase, false);
    ui->spinBox_Phase->setValueChecked(rec.nBassPhase);
    ui->QBtn_Phase->setChecked(rec.nPhase != 0);
    UpdatePhaseText(rec.nPhase != 0);
    UpdatePhaseTitle();
}

void PhaseGainForm::UpdateLanguage()
{
    // retranslateUi puts back the form's own texts, so InitGainData runs after it to restore the
    // phase button text and the title.
    ui->retranslateUi(this);
    InitGainData();
}
