/*
 * Lets the user pick the main source from four picture buttons and set its attenuation with a
 * slider and a spin that mirror each other. Both write into g_SYSData under g_ImageMutex. A source
 * click starts the link edit hold and stores nMainSource. Either attenuation control stores
 * nAttenuation through StoreAttenuation, whose equality check stops the two controls echoing each
 * other. InitAudioSetData loads both bytes into the controls, and the window paints a rounded
 * background with a vertical divider left of the slider.
 */
#include "pages/mixer/AudioSetDlg.h"

#include "device/DeviceStatus.h"
#include "model/Model.h"
#include "pages/mixer/SourceButtons.h"
#include "ui_AudioSetDlg.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QPainter>

#include <mutex>

namespace {
constexpr int kCornerRadius = 10;
constexpr int kDividerLeftOfSlider = 50;
constexpr int kDividerInset = 20;
const char *const kBackColour = "#171d24";
const char *const kDividerColour = "#2d373d";
} // namespace

AudioSetDlg::AudioSetDlg(QWidget *parent)
    : QDialog(parent), ui(new Ui::AudioSetDlg)
{
    ui->setupUi(this);
    setWindowFlags(kFramelessWindowFlags);
    // Only the rounded rectangle is painted: the corners outside it stay clear.
    setAttribute(Qt::WA_TranslucentBackground);
    // Unlike the auxiliary picker, this one has no off button.
    SetupSourceButtons(m_lstSourceButtons, m_lstSourceLabels,
                       {{ui->QB_Hilevel, ui->AudioMix_hilevel_text, "HiLevel_Normal", SRC_HILEVEL},
                        {ui->QB_AUX, ui->AudioMix_aux_text, "AUX_Normal", SRC_LOWLEVEL},
                        {ui->QB_SPDIF, ui->AudioMix_spdif_text, "Spdif_Normal", SRC_OPTICAL},
                        {ui->QB_BLE, ui->AudioMix_ble_text, "BLE_Normal", SRC_BLUETOOTH}});
    for (myPushButton *button : m_lstSourceButtons)
        connect(button, &QPushButton::clicked, this, &AudioSetDlg::On_Source_Clicked);

    PixmapSlider *slider = ui->QSlider_attenuation;
    // The slider runs 0..100 as a percentage. The spin holds the stored byte on the same range,
    // with a display offset of 100.
    slider->setRange(0, kPercentMax);
    slider->setGrooveImages(g_strThemePath + "AudioMix/slider_normal", g_strThemePath + "AudioMix/slider_focus");
    slider->setThumbImages(g_strThemePath + "AudioMix/m_Thumb", g_strThemePath + "AudioMix/m_Thumb");
    NumSpin *spin = ui->QSp_attenuation;
    spin->setNumType(NUM_PERCENT_DOWN, false);
    spin->setValueRange(0, kPercentMax);
    spin->setDisplayOffset(kPercentMax);
    connect(slider, &PixmapSlider::valueChanged, this, &AudioSetDlg::Slot_SliderChanged);
    connect(spin, &NumSpin::spinValue_Changed, this, &AudioSetDlg::Slot_SpinChanged);
}

AudioSetDlg::~AudioSetDlg()
{
    delete ui;
}

myPushButton *AudioSetDlg::SourceButton(int code) const
{
    return SourceButtonOf(m_lstSourceButtons, code);
}

QWidget *AudioSetDlg::SourceLabel(int code) const
{
    return SourceLabelOf(m_lstSourceButtons, m_lstSourceLabels, code);
}

PixmapSlider *AudioSetDlg::AttenuationSlider() const
{
    return ui->QSlider_attenuation;
}

NumSpin *AudioSetDlg::AttenuationSpin() const
{
    return ui->QSp_attenuation;
}

void AudioSetDlg::On_Source_Clicked()
{
    const int code = SourceCodeOf(sender());
    if (code < 0)
        return;
    DeviceStatus::SetLinkEditHold(DeviceStatus::kSourceEditHoldMs);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData.nMainSource = static_cast<quint8>(code);
    }
    SelectSourceButton(code);
}

void AudioSetDlg::SelectSourceButton(int code)
{
    MarkSourceButtons(m_lstSourceButtons, m_lstSourceLabels, code, true);
}

// Returns false when the byte already holds the value. That check ends the round trip when one
// control updates the other and the other's change signal comes back.
bool AudioSetDlg::StoreAttenuation(int value)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    if (g_SYSData.nAttenuation == value)
        return false;
    g_SYSData.nAttenuation = static_cast<quint8>(value);
    return true;
}

void AudioSetDlg::Slot_SliderChanged(int value)
{
    // The slider shows the percentage, the byte holds 100 minus it.
    const int stored = kPercentMax - value;
    // Example: moving the slider to 30 stores 70 and moves the spin to 70. If the spin then
    // reports 70, Slot_SpinChanged finds it already stored and stops.
    if (StoreAttenuation(stored))
        ui->QSp_attenuation->setValueChecked(stored);
}

void AudioSetDlg::Slot_SpinChanged(int value)
{
    // Example: setting the spin to 25 stores 25 and puts the slider at 75.
    if (StoreAttenuation(value))
        ui->QSlider_attenuation->setValue(kPercentMax - value, false);
}

void AudioSetDlg::InitAudioSetData()
{
    int attenuation = 0;
    int mainSource = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        attenuation = g_SYSData.nAttenuation;
        mainSource = g_SYSData.nMainSource;
    }
    // Slider and spin show two views of one byte: attenuation 40 puts the slider at 60 and the
    // spin at 40.
    ui->QSlider_attenuation->setValue(kPercentMax - attenuation, false);
    ui->QSp_attenuation->setValueChecked(attenuation);
    SelectSourceButton(mainSource);
}

void AudioSetDlg::UpdateLanguage()
{
    ui->retranslateUi(this);
}

void AudioSetDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBackColour));
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);
    painter.setPen(QColor(kDividerColour));
    // Example: with the slider at x 300, the divider is drawn at x 250, from y 20 down to 20
    // pixels above the bottom edge.
    const int x = ui->QSlider_attenuation->x() - kDividerLeftOfSlider;
    painter.drawLine(x, kDividerInset, x, height() - kDividerInset);
}
