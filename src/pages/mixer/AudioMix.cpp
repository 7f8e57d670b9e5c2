/*
 * Lets the user pick the auxiliary source from five picture buttons and writes the choice into
 * g_SYSData.nAuxSource under g_ImageMutex. A click starts the link edit hold, stores the code,
 * marks the chosen button and restyles four sources. UpdateSourceStyle compares the auxiliary byte
 * with the main-source byte: a source gets grey sheets when both bytes name it and blue sheets
 * otherwise. The window paints its own rounded background.
 */
#include "pages/mixer/AudioMix.h"

#include "device/DeviceStatus.h"
#include "model/Model.h"
#include "pages/mixer/SourceButtons.h"
#include "ui_AudioMix.h"
#include "widgets/NumLabel.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QPainter>

#include <mutex>

namespace {
constexpr int kCornerRadius = 10;
const char *const kBackColour = "#171d24";

// Ties a source code to the object names of its label and button, which UpdateSourceStyle looks up
// with findChild.
struct StyledSource {
    int code;
    const char *label;
    const char *button;
};
// The sources whose choice is coloured; "off" keeps its own look.
const StyledSource kStyledSources[] = {
    {SRC_OPTICAL, "AudioMix_spdif_text", "QB_SPDIF"},
    {SRC_BLUETOOTH, "AudioMix_ble_text", "QB_BLE"},
    {SRC_HILEVEL, "AudioMix_hilevel_text", "QB_Hilevel"},
    {SRC_LOWLEVEL, "AudioMix_aux_text", "QB_AUX"},
};

// Example: LabelSheet("AudioMix_ble_text", false) gives
// "#AudioMix_ble_text:disabled{color:#fff;background-color:#2c9afe;border-radius: 4px;}". With
// alsoMain true, the colours become #8a8d91 on #3b444f.
QString LabelSheet(const char *name, bool alsoMain)
{
    return QStringLiteral("#%1:disabled{color:%2;background-color:%3;border-radius: 4px;}")
        .arg(QLatin1String(name), alsoMain ? QStringLiteral("#8a8d91") : QStringLiteral("#fff"),
             alsoMain ? QStringLiteral("#3b444f") : QStringLiteral("#2c9afe"));
}

// This follows the same pattern for the checked state: #1a2d3f with a #2c9afe border normally, and
// #171d24 with a #3b444f border when the source is also the main one.
QString ButtonSheet(const char *name, bool alsoMain)
{
    return QStringLiteral("#%1:checked{background-color:%2;border:2px solid %3;}")
        .arg(QLatin1String(name), alsoMain ? QStringLiteral("#171d24") : QStringLiteral("#1a2d3f"),
             alsoMain ? QStringLiteral("#3b444f") : QStringLiteral("#2c9afe"));
}
} // namespace

AudioMix::AudioMix(QWidget *parent)
    : QDialog(parent), ui(new Ui::AudioMix)
{
    ui->setupUi(this);
    setWindowFlags(kFramelessWindowFlags);
    // Only the rounded rectangle is painted: the corners outside it stay clear.
    setAttribute(Qt::WA_TranslucentBackground);
    // The off button can be chosen, but it is not in kStyledSources, so it keeps its form look.
    SetupSourceButtons(m_lstSourceBtn, m_lstSourceText,
                       {{ui->QB_Hilevel, ui->AudioMix_hilevel_text, "HiLevel_Normal", SRC_HILEVEL},
                        {ui->QB_AUX, ui->AudioMix_aux_text, "AUX_Normal", SRC_LOWLEVEL},
                        {ui->QB_SPDIF, ui->AudioMix_spdif_text, "Spdif_Normal", SRC_OPTICAL},
                        {ui->QB_BLE, ui->AudioMix_ble_text, "BLE_Normal", SRC_BLUETOOTH},
                        {ui->QB_MixerOFF, ui->AudioMix_Off_text, "Off_Normal", SRC_NONE}});
    for (myPushButton *button : m_lstSourceBtn)
        connect(button, &QPushButton::clicked, this, &AudioMix::On_Source_Clicked);
}

AudioMix::~AudioMix()
{
    delete ui;
}

myPushButton *AudioMix::SourceButton(int code) const
{
    return SourceButtonOf(m_lstSourceBtn, code);
}

QWidget *AudioMix::SourceText(int code) const
{
    return SourceLabelOf(m_lstSourceBtn, m_lstSourceText, code);
}

void AudioMix::On_Source_Clicked()
{
    const int code = SourceCodeOf(sender());
    if (code < 0)
        return;
    // The hold is started before the byte changes, as in the other source pickers.
    DeviceStatus::SetLinkEditHold(DeviceStatus::kSourceEditHoldMs);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData.nAuxSource = static_cast<quint8>(code);
    }
    MarkSourceButtons(m_lstSourceBtn, m_lstSourceText, code, false);
    UpdateSourceStyle();
}

void AudioMix::UpdateSourceStyle()
{
    int mainSource = 0;
    int auxSource = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        mainSource = g_SYSData.nMainSource;
        auxSource = g_SYSData.nAuxSource;
    }
    for (const StyledSource &source : kStyledSources) {
        // Both bytes are copied under the lock first, and the styles are applied afterwards.
        // Example: with main and auxiliary both Bluetooth, the Bluetooth label and button get the
        // grey sheets. With main optical and auxiliary Bluetooth, all four get the blue ones.
        const bool alsoMain = mainSource == source.code && auxSource == source.code;
        findChild<QWidget *>(QLatin1String(source.label))->setStyleSheet(LabelSheet(source.label, alsoMain));
        findChild<QWidget *>(QLatin1String(source.button))->setStyleSheet(ButtonSheet(source.button, alsoMain));
    }
}

void AudioMix::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBackColour));
    // Fills the whole widget as a rounded rectangle of radius 10, with no outline.
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);
}
