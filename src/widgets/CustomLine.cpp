/*
 * Setters clamp values and frequencies into the range and repaint. fillRect picks the filled part
 * by mode, and paintEvent lays it over a dark background. setRange and setMode neither re-clamp
 * stored values nor repaint.
 */
#include "widgets/CustomLine.h"

#include "model/Model.h"

#include <QPainter>

CustomLine::CustomLine(QWidget *parent)
    : QWidget(parent)
{
}

void CustomLine::setRange(int minimum, int maximum)
{
    m_nMin = minimum;
    m_nMax = maximum;
}

int CustomLine::clampToRange(int value) const
{
    return qMin(qMax(value, m_nMin), m_nMax);
}

void CustomLine::setValue(int value)
{
    m_nValue = clampToRange(value);
    update();
}

void CustomLine::setStartFreq(int hz)
{
    m_nStartFreq = clampToRange(hz);
    update();
}

void CustomLine::setEndFreq(int hz)
{
    m_nEndFreq = clampToRange(hz);
    update();
}

void CustomLine::setMode(int mode)
{
    m_nMode = mode;
}

void CustomLine::setFillColor(const QString &colour)
{
    m_clrFill = QColor(colour);
    update();
}

QRect CustomLine::fillRect() const
{
    switch (m_nMode) {
    case LevelMode:
    case LevelModeAlt:
        if (!hasLevelScale())
            return QRect();
        // The fill is the value's share of the maximum: value 25 of 100 on a 200-pixel widget
        // fills 50 pixels from the left.
        return QRect(0, 0, int(double(m_nValue) / m_nMax * width()), height());
    case BandMode: {
        const int left = FreqToXPos(m_nStartFreq, width());
        // An end at the range maximum reaches the right edge exactly rather than going through the
        // frequency mapping.
        const int right = m_nEndFreq == m_nMax ? width() : FreqToXPos(m_nEndFreq, width());
        return QRect(left, 0, right - left, height());
    }
    // Any other mode, including the initial 0, fills the whole strip.
    default:
        return rect();
    }
}

bool CustomLine::hasLevelScale() const
{
    return m_nMax != 0 || (m_nMode != LevelMode && m_nMode != LevelModeAlt);
}

void CustomLine::paintEvent(QPaintEvent *)
{
    // A level bar against a maximum of 0 has no scale: it shows nothing at all.
    if (!hasLevelScale())
        return;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), m_clrBackground);
    const QRect fill = fillRect();
    if (m_clrFill.isValid() && fill.width() > 0)
        painter.fillRect(fill, m_clrFill);
}
