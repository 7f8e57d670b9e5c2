#include "pages/mixer/AudioMix.h"

#include "model/Model.h"
#include "pages/mixer/PageCalls.h"
#include "pages/mixer/SourceButtons.h"
#include "ui_AudioMix.h"
#include "widgets/NumLabel.h"
#include "widgets/myPushButton.h"

#include <QPainter>

#include <mutex>

namespace {
constexpr int kCornerRadius = 10;
const char *const kBackColour = "#171d24";
const QSize kTextSize(80, 20);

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

QString LabelSheet(const char *name, bool alsoMain)
{
    return QStringLiteral("#%1:disabled{color:%2;background-color:%3;border-radius: 4px;}")
        .arg(QLatin1String(name), alsoMain ? QStringLiteral("#8a8d91") : QStringLiteral("#fff"),
             alsoMain ? QStringLiteral("#3b444f") : QStringLiteral("#2c9afe"));
}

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
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    const QString pictures = g_strThemePath + "AudioMix/";
    SetupSourceButton(ui->QB_Hilevel, pictures + "HiLevel_Normal", SRC_HILEVEL);
    SetupSourceButton(ui->QB_AUX, pictures + "AUX_Normal", SRC_LOWLEVEL);
    SetupSourceButton(ui->QB_SPDIF, pictures + "Spdif_Normal", SRC_OPTICAL);
    SetupSourceButton(ui->QB_BLE, pictures + "BLE_Normal", SRC_BLUETOOTH);
    SetupSourceButton(ui->QB_MixerOFF, pictures + "Off_Normal", SRC_NONE);
    m_lstSourceBtn = {ui->QB_Hilevel, ui->QB_AUX, ui->QB_SPDIF, ui->QB_BLE, ui->QB_MixerOFF};
    m_lstSourceText = {ui->AudioMix_hilevel_text, ui->AudioMix_aux_text, ui->AudioMix_spdif_text,
                       ui->AudioMix_ble_text, ui->AudioMix_Off_text};
    for (int i = 0; i < m_lstSourceBtn.size(); ++i) {
        connect(m_lstSourceBtn.at(i), &QPushButton::clicked, this, &AudioMix::On_Source_Clicked);
        m_lstSourceText.at(i)->setFixedSize(kTextSize);
    }
}

AudioMix::~AudioMix()
{
    delete ui;
}

myPushButton *AudioMix::SourceButton(int code) const
{
    for (myPushButton *button : m_lstSourceBtn) {
        if (SourceCodeOf(button) == code)
            return button;
    }
    return nullptr;
}

QWidget *AudioMix::SourceText(int code) const
{
    const int i = m_lstSourceBtn.indexOf(SourceButton(code));
    return i >= 0 ? m_lstSourceText.at(i) : nullptr;
}

void AudioMix::On_Source_Clicked()
{
    const int code = SourceCodeOf(sender());
    if (code < 0)
        return;
    MainDlgSetEditHold(kSourceEditHoldMs);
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
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);
}
