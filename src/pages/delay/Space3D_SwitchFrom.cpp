/*
 * Draws one row of the 3D dialog and turns its switch into writes on the live image. A click flips
 * the channel's b3DOn under the image lock. In the same locked step, Follow3DBit brings the
 * device-wide 3D effect bit into line, and the main dialog is told to refresh only when that bit
 * moved. UpdateSwitchState goes the other way: it sets the button from b3DOn without writing.
 * SetChannelIndex should come first, because until then the row stands for channel 0.
 */
#include "pages/delay/Space3D_SwitchFrom.h"

#include "model/Model.h"
#include "services/MainDialog.h"
#include "widgets/myPushButton.h"

#include "ui_Space3D_SwitchFrom.h"

#include <QPainter>

namespace {
const QColor kRowColour("#3a3a3a");

bool AnyChannel3DOn()
{
    for (const OutputData &record : g_CurGroup.output) {
        if (record.b3DOn != 0)
            return true;
    }
    return false;
}

// Keeps the device-wide 3D bit in step with the channels: on while any channel is
// on. Returns true when the bit changed.
bool Follow3DBit(bool switchedOn)
{
    // Nothing to do when the bit already matches, or when turning off while another channel is
    // still on. Example: CH1 and CH4 are on and CH4 is turned off; AnyChannel3DOn finds CH1, so
    // the bit stays on. Turning CH1 off next finds none and clears it.
    if (switchedOn == EffectBitOn(g_SYSData, kEffect3DBit) || (!switchedOn && AnyChannel3DOn()))
        return false;
    SetEffectBit(g_SYSData, kEffect3DBit, switchedOn);
    return true;
}
} // namespace

Space3D_SwitchFrom::Space3D_SwitchFrom(QWidget *parent)
    : QWidget(parent), m_pUi(new Ui::Space3D_SwitchFrom)
{
    m_pUi->setupUi(this);
    m_pUi->label->setStyleSheet(QStringLiteral("color:#fff;"));
    const QString none;
    // Normal and hover both show switch_Off and selected shows switch_On; there are no muted
    // pictures.
    m_pUi->pushButton->setImages(g_strButtonPath + "switch_Off", g_strButtonPath + "switch_Off",
                                 g_strButtonPath + "switch_On", none, none, none);
}

Space3D_SwitchFrom::~Space3D_SwitchFrom()
{
    delete m_pUi;
}

void Space3D_SwitchFrom::SetChannelIndex(int n)
{
    m_nIndex = n;
    // Labels are one-based: index 0 reads CH1.
    m_pUi->label->setText(QStringLiteral("CH") + QString::number(n + 1));
}

void Space3D_SwitchFrom::UpdateSwitchState()
{
    if (!IsValidChannel(m_nIndex))
        return;
    // Reads b3DOn under the image lock; any non-zero byte shows as on.
    m_pUi->pushButton->setCheckedState(WithImageLock([this] { return g_CurGroup.output[m_nIndex].b3DOn != 0; }), true);
}

bool Space3D_SwitchFrom::isSwitchedOn() const
{
    return m_pUi->pushButton->isCheckedState();
}

void Space3D_SwitchFrom::on_pushButton_clicked()
{
    if (!IsValidChannel(m_nIndex))
        return;
    // The new state is the inverse of what the button shows, not of the image.
    const bool on = !m_pUi->pushButton->isCheckedState();
    bool bitChanged = false;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_CurGroup.output[m_nIndex].b3DOn = on ? 1 : 0;
        // Has to follow the write above, so that AnyChannel3DOn already sees this channel off; it
        // reads the image relying on the lock taken here.
        bitChanged = Follow3DBit(on);
    }
    m_pUi->pushButton->setCheckedState(on, true);
    // The main dialog is updated only when the device-wide bit changed, and only if it exists.
    if (bitChanged && g_pMainDlg)
        g_pMainDlg->UpdateSpace3DState();
}

void Space3D_SwitchFrom::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kRowColour);
    painter.drawRect(rect());
}
