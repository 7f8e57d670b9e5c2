/*
 * Keeps the master volume strip and the system image in step. The slider and the spin box each
 * store their value through SaveGainData and then copy it into the other control, while the mute
 * button flips the master switch byte. InitGainData and ShowsImage read the image through
 * ImageGain, which takes the volume byte of the current main source under g_ImageMutex. Every
 * write takes the same mutex and sets the source edit hold before it touches the image.
 */
#include "pages/mixer/MainGain_Dlg.h"

#include "device/DeviceStatus.h"
#include "model/Model.h"
#include "ui_MainGain_Dlg.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/myPushButton.h"

#include <algorithm>
#include <mutex>

namespace {
constexpr int kSliderTopMargin = 2;
constexpr int kSourceVolumes = 6;

// The master volume byte of the current main source; none for codes above 5.
quint8 *SourceVolume()
{
    const int source = g_SYSData.nMainSource;
    // Example: source 3 gives &nMainVol[3], and source 6 gives null, which ImageGain shows as 0.
    // Both callers hold g_ImageMutex for as long as they use the pointer.
    return source < kSourceVolumes ? &g_SYSData.nMainVol[source] : nullptr;
}
} // namespace

MainGain_Dlg::MainGain_Dlg(QWidget *parent)
    : QWidget(parent), ui(new Ui::MainGain_Dlg)
{
    ui->setupUi(this);
    ui->QSP_Gain->setNumType(NUM_LEVEL_DB, false);
    ui->QSP_Gain->setValueRange(0, kMainVolMax);
    ui->QSP_Gain->setDoubleStep(1.0);
    ui->QSP_Gain->setDisplayOffset(kMainVolZeroDB);

    ui->QSlider_Gain->setRange(0, kMainVolMax);
    ui->QSlider_Gain->setGrooveImages(g_strOutputPath + "MainVol_Back", g_strOutputPath + "MainVol_Back2");
    ui->QSlider_Gain->setThumbImages(g_strOutputPath + "EQ_Thumb", g_strOutputPath + "EQ_Thumb");
    ui->QSlider_Gain->setMargins(0, kSliderTopMargin, 0, 0);

    const QString none;
    ui->QButton_GainMute->setImages(g_strButtonPath + "MUTESel", g_strButtonPath + "MUTESel",
                                    g_strButtonPath + "MUTENormal", g_strButtonPath + "MUTEFocus", none, none);

    // The two handlers store first and then set the other control, so a change from either control
    // writes the image only through SaveGainData.
    connect(ui->QSlider_Gain, &PixmapSlider::valueChanged, this, &MainGain_Dlg::SLOT_UpdateGainToEdit);
    connect(ui->QSP_Gain, &NumSpin::spinValue_Changed, this, &MainGain_Dlg::SLOT_UpdateGainToSlider);
}

MainGain_Dlg::~MainGain_Dlg()
{
    delete ui;
}

NumSpin *MainGain_Dlg::GainSpin() const
{
    return ui->QSP_Gain;
}

PixmapSlider *MainGain_Dlg::GainSlider() const
{
    return ui->QSlider_Gain;
}

myPushButton *MainGain_Dlg::GainMuteButton() const
{
    return ui->QButton_GainMute;
}

void MainGain_Dlg::SaveGainData(int value)
{
    // The hold is set before the lock and before the equality check, so even an unchanged value
    // starts a fresh hold.
    DeviceStatus::SetLinkEditHold(DeviceStatus::kSourceEditHoldMs);
    bool unmute = false;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        quint8 *volume = SourceVolume();
        if (volume) {
            // An unchanged value returns here, before the switch is looked at, so setting the same
            // level again does not switch a muted output on.
            if (*volume == value)
                return;
            *volume = static_cast<quint8>(value);
        } else if (value == 0) {
            return;
        }
        // Any change of the volume switches a muted output on.
        if (g_SYSData.bMainOn == 0) {
            g_SYSData.bMainOn = 1;
            unmute = true;
        }
    }
    // The button is updated outside the lock, and only when this call switched the output on.
    if (unmute)
        ui->QButton_GainMute->setCheckedState(true, false);
}

void MainGain_Dlg::SLOT_UpdateGainToEdit(int mGain)
{
    SaveGainData(mGain);
    ui->QSP_Gain->setValueChecked(mGain);
}

void MainGain_Dlg::SLOT_UpdateGainToSlider(int mGain)
{
    SaveGainData(mGain);
    ui->QSlider_Gain->setValue(mGain, false);
}

void MainGain_Dlg::on_QButton_GainMute_clicked()
{
    DeviceStatus::SetLinkEditHold(DeviceStatus::kSourceEditHoldMs);
    // The new state is the opposite of what the button shows, not of the stored byte; the image is
    // written first, then the button follows.
    const bool on = !ui->QButton_GainMute->isCheckedState();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData.bMainOn = on ? 1 : 0;
    }
    ui->QButton_GainMute->setCheckedState(on, true);
}

MainGain_Dlg::ShownGain MainGain_Dlg::ImageGain()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    const quint8 *volume = SourceVolume();
    // The volumes come from the device's status replies: one out of range is
    // shown at the limit, never as a data error that offers a factory reset.
    return ShownGain{std::min(volume ? int(*volume) : 0, int(kMainVolMax)), g_SYSData.bMainOn != 0};
}

bool MainGain_Dlg::ShowsImage() const
{
    const ShownGain image = ImageGain();
    // Only the slider is compared, not the spin box. A stored byte above kMainVolMax counts as
    // shown when the slider sits at the limit.
    return ui->QSlider_Gain->value() == image.value && ui->QButton_GainMute->isCheckedState() == image.on;
}

void MainGain_Dlg::InitGainData()
{
    const ShownGain image = ImageGain();
    // All three controls are set from one snapshot of the image, taken under a single lock.
    ui->QSlider_Gain->setValue(image.value, false);
    ui->QSP_Gain->setValueChecked(image.value);
    ui->QButton_GainMute->setCheckedState(image.on, false);
}

void MainGain_Dlg::UpdateLanguage()
{
    ui->Qlabel_Func_Text->setText(tr("主音量"));
    ui->QSP_Gain->setSpecialValueText(tr("关闭"));
}
