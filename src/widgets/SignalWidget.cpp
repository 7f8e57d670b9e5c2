/*
 * Draws a green disc and fades it up and down while a timer runs. setAnimation starts or stops the
 * timer. Each timeout steps an opacity level and asks for a repaint. paintEvent turns the level
 * into the disc's opacity.
 */
#include "widgets/SignalWidget.h"

#include "widgets/WidgetKit.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kFramePeriodMs = 160;
constexpr int kFullLevel = 10;
constexpr int kFaintestLevel = 2;
constexpr qreal kLevelOpacity = 0.1;
const QColor kDotColour("#05ff01");
} // namespace

SignalWidget::SignalWidget(QWidget *parent)
    : QWidget(parent)
    , m_pAnimTimer(new QTimer(this))
{
    connect(m_pAnimTimer, &QTimer::timeout, this, &SignalWidget::nextAnimationFrame);
}

void SignalWidget::setAnimation(bool on)
{
    if (on)
        m_pAnimTimer->start(ScaledMs(kFramePeriodMs));
    else
        m_pAnimTimer->stop();
}

bool SignalWidget::isAnimating() const
{
    return m_pAnimTimer->isActive();
}

// Each end of the run holds for one frame: the turn itself changes no level.
void SignalWidget::nextAnimationFrame()
{
    // Starting from 10, the frames go 10 (the turn), then 9 to 2, then 2 (the turn), then 3 to 10.
    // That makes eighteen frames per cycle.
    if (m_bFalling) {
        if (m_nLevel > kFaintestLevel)
            --m_nLevel;
        else
            m_bFalling = false;
    } else {
        if (m_nLevel >= kFullLevel)
            m_bFalling = true;
        else
            ++m_nLevel;
    }
    update();
}

void SignalWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Level 2 gives an opacity of 0.2, and level 10 draws the disc fully opaque.
    painter.setOpacity(m_nLevel * kLevelOpacity);
    painter.setBrush(kDotColour);
    // Ending the rectangle at width-1 and height-1 keeps the antialiased edge inside the widget's
    // pixels.
    painter.drawEllipse(QRectF(QPointF(0, 0), QPointF(width() - 1, height() - 1)));
}
