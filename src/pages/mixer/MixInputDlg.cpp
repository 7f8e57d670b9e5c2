/*
 * Builds the separate mixer window: sixteen row labels, one MixRouteWidget column per output
 * channel made by AddColumns, and the input-mode switch, then fills every cell from the image. The
 * spin boxes that are enabled after that first fill make up NumSpinList. Changing the mode writes
 * the default mix rows of all channels under the lock and then redraws every column.
 */
#include "pages/mixer/MixInputDlg.h"

#include "model/Model.h"
#include "pages/mixer/MixRouteWidget.h"
#include "ui_MixInputDlg.h"
#include "widgets/NumSpin.h"
#include "widgets/SwitchButton.h"
#include "widgets/WidgetKit.h"

#include <QLabel>

#include <mutex>

namespace {
constexpr int kRowLabels = 16;
constexpr int kColumnSpacing = 10;

int InputMode()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_SYSData.nModelSwitch;
}
} // namespace

MixInputDlg::MixInputDlg(QWidget *parent)
    : QDialog(parent), ui(new Ui::MixInputDlg)
{
    ui->setupUi(this);
    setWindowFlags(kFramelessWindowFlags);
    ui->widget_model_switch->setSwitchMode(false);
    // The switch shows the mode the device holds, not always the passive one.
    ui->widget_model_switch->setState(InputMode() != 0);
    for (int i = 1; i <= kRowLabels; ++i) {
        auto *label = findChild<QLabel *>(QStringLiteral("label_Mixer_%1").arg(i));
        label->setStyleSheet(QStringLiteral("color:#85a3c2"));
        m_lstLabel.append(label);
    }
    MixRouteWidget::AddColumns(ui->widget_mixer_content, kColumnSpacing, m_pMixRoute);
    InitMixData();
    for (NumSpin *spin : findChildren<NumSpin *>()) {
        if (spin->isEnabled())
            m_lstNumSpin.append(spin);
    }
    connect(ui->widget_model_switch, &SwitchButton::changeType, this, &MixInputDlg::Slot_ModelSwitch_Changed);
}

MixInputDlg::~MixInputDlg()
{
    delete ui;
}

MixRouteWidget *MixInputDlg::Route(int ch) const
{
    return IsValidChannel(ch) ? m_pMixRoute[ch] : nullptr;
}

SwitchButton *MixInputDlg::ModelSwitch() const
{
    return ui->widget_model_switch;
}

void MixInputDlg::InitMixData()
{
    for (MixRouteWidget *route : m_pMixRoute)
        route->InitMixData();
}

void MixInputDlg::Slot_ModelSwitch_Changed(int m_type)
{
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // The same mode returns early, so choosing it again keeps every channel's edited mix row.
        if (g_SYSData.nModelSwitch == m_type)
            return;
        g_SYSData.nModelSwitch = static_cast<quint8>(m_type);
        // The defaults are written while the lock is still held, so no reader sees the new mode
        // together with the old mix rows.
        for (int ch = 0; ch < kOutputChannels; ++ch)
            SetDefaultMixRoute(ch);
    }
    // Redrawn after the lock is released, because each cell's UpdateMixData takes the same mutex
    // and would otherwise block.
    InitMixData();
}
