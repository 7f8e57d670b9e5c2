/*
 * A timer, started and stopped through setAnimating, steps an opacity level up to 10 and down to
 * 2. Each step repaints the whole frame in one colour at 0.1 opacity per level.
 */
#include "pages/delay/ChannelAnimationFrame.h"

#include "widgets/WidgetKit.h"

#include <QPainter>

namespace {
constexpr qreal kOpacityPerLevel = 0.1;
} // namespace

ChannelAnimationFrame::ChannelAnimationFrame(QWidget *parent)
    : QWidget(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ChannelAnimationFrame::nextAnimationFrame);
}

void ChannelAnimationFrame::setAnimating(bool on)
{
    // The interval follows the time scale. Stopping keeps the current level and direction, so the
    // pulse resumes where it stopped.
    if (on)
        m_timer.start(ScaledMs(kTickMs));
    else
        m_timer.stop();
}

// Each turning point holds for one tick: 10, 10, 9 .. 3, 2, 2, 3 .. 10, a cycle of 18 ticks.
void ChannelAnimationFrame::nextAnimationFrame()
{
    if (!m_bFalling) {
        if (m_nLevel >= kTopLevel)
            m_bFalling = true;
        else
            ++m_nLevel;
    } else {
        if (m_nLevel > kBottomLevel)
            --m_nLevel;
        else
            m_bFalling = false;
    }
    update();
}

void ChannelAnimationFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    painter.setOpacity(m_nLevel * kOpacityPerLevel);
    painter.drawRect(rect());
}
