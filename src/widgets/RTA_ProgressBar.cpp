/*
 * Drives a level meter from clamped values. A bar level and a peak line level each jump up to any
 * higher value and restart their own timer, and each tick lowers that level by one unit until 0
 * stops the timer. Painting scales both levels by the widget height over the maximum.
 */
#include "widgets/RTA_ProgressBar.h"

#include "widgets/WidgetKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace {
constexpr int kBarFallMs = 20;
constexpr int kLineFallMs = 100;
constexpr int kPeakLineHeight = 2;
const QColor kTopColour("#f80000");
const QColor kMiddleColour("#f6ff07");
const QColor kBottomColour("#01ff00");
const QColor kPeakColour("#fff");

// One unit down; the timer stops at the bottom.
void fallOneUnit(int &level, QTimer *timer)
{
    // A level of 1 falls to 0 and stops its timer; a level already at 0 or below is set to 0 and
    // stops too.
    if (--level <= 0) {
        level = 0;
        timer->stop();
    }
}
} // namespace

RTA_ProgressBar::RTA_ProgressBar(QWidget *parent)
    : QWidget(parent)
    , m_pLineTimer(new QTimer(this))
    , m_pBarTimer(new QTimer(this))
{
    m_pLineTimer->setObjectName(QStringLiteral("RTA_LineTimer"));
    m_pBarTimer->setObjectName(QStringLiteral("RTA_BarTimer"));
    // The line timer drives RTA_Buffer, which lowers the line level; the bar timer drives
    // RTALine_Buffer, which lowers the bar level.
    connect(m_pLineTimer, &QTimer::timeout, this, &RTA_ProgressBar::RTA_Buffer);
    connect(m_pBarTimer, &QTimer::timeout, this, &RTA_ProgressBar::RTALine_Buffer);
}

void RTA_ProgressBar::setRange(int min, int max)
{
    m_nMin = min;
    m_nMax = max;
}

void RTA_ProgressBar::setValue(int v)
{
    m_nValue = qMax(qMin(v, m_nMax), m_nMin);
    // Levels only rise here; a lower value leaves them falling at their own pace, and a rise
    // restarts the timer's interval.
    if (m_nBarLevel < m_nValue) {
        m_nBarLevel = m_nValue;
        if (m_nValue > 0)
            m_pBarTimer->start(ScaledMs(kBarFallMs));
    }
    if (m_nLineLevel < m_nValue) {
        m_nLineLevel = m_nValue;
        if (m_nValue > 0)
            m_pLineTimer->start(ScaledMs(kLineFallMs));
    }
    update();
}

bool RTA_ProgressBar::isBarFalling() const
{
    return m_pBarTimer->isActive();
}

bool RTA_ProgressBar::isLineFalling() const
{
    return m_pLineTimer->isActive();
}

void RTA_ProgressBar::RTALine_Buffer()
{
    fallOneUnit(m_nBarLevel, m_pBarTimer);
    update();
}

void RTA_ProgressBar::RTA_Buffer()
{
    fallOneUnit(m_nLineLevel, m_pLineTimer);
    update();
}

void RTA_ProgressBar::paintEvent(QPaintEvent *)
{
    // A maximum of 0 paints nothing rather than dividing by zero.
    if (m_nMax == 0)
        return;
    m_nWidth = width();
    m_nHeight = height();
    // A height of 120 with maximum 60 gives 2 pixels per unit, so level 30 draws a bar 60 pixels
    // tall from the bottom.
    m_dPixelsPerUnit = double(m_nHeight) / m_nMax;
    const int bar = int(m_nBarLevel * m_dPixelsPerUnit);
    const int line = int(m_nLineLevel * m_dPixelsPerUnit);
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    QLinearGradient gradient(0, 0, 0, m_nHeight);
    gradient.setColorAt(0.0, kTopColour);
    gradient.setColorAt(0.5, kMiddleColour);
    gradient.setColorAt(1.0, kBottomColour);
    // The gradient spans the full height, so a low bar shows only its lower colours.
    painter.fillRect(QRect(0, m_nHeight - bar, m_nWidth, bar), gradient);
    // The peak line is 2 pixels tall, with its top edge at the line level.
    painter.fillRect(QRect(0, m_nHeight - line, m_nWidth, kPeakLineHeight), kPeakColour);
}
