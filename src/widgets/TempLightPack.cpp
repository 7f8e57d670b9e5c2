/*
 * Paints a horizontal level bar in three layers: a dark back, a gradient-filled part whose width
 * follows the value, and one-pixel vertical lines every two pixels that make the stripes. setRange
 * stores the limits without clamping the current value or repainting.
 */
#include "widgets/TempLightPack.h"

#include <QLinearGradient>
#include <QPainter>

TempLightPack::TempLightPack(QWidget *parent)
    : QWidget(parent)
{
}

void TempLightPack::setRange(int minimum, int maximum)
{
    m_nMin = minimum;
    m_nMax = maximum;
}

void TempLightPack::setValue(int value)
{
    m_nValue = qMax(qMin(value, m_nMax), m_nMin);
    update();
}

int TempLightPack::filledWidth() const
{
    // A zero maximum would divide by zero: such a bar stays empty.
    if (m_nMax == 0)
        return 0;
    // The fill is scaled from zero, not from the minimum. With width 200, maximum 100 and value
    // 30, it is 200 / 100 × 30 = 60 pixels.
    return int(double(width()) / m_nMax * m_nValue);
}

void TempLightPack::paintEvent(QPaintEvent *)
{
    m_nWidth = width();
    m_nHeight = height();
    m_dPixelsPerUnit = m_nMax != 0 ? double(m_nWidth) / m_nMax : 0;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#313A3D"));
    painter.drawRect(rect());

    // Only the filled bar is smoothed; the back and the grid stay crisp.
    painter.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient gradient(0, 0, m_nWidth, m_nHeight);
    gradient.setColorAt(0.0, QColor("#01ff00"));
    gradient.setColorAt(0.5, QColor("#f6ff07"));
    gradient.setColorAt(1.0, QColor("#f80000"));
    painter.setBrush(gradient);
    painter.drawRect(QRect(0, 0, filledWidth(), m_nHeight));
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor("#171d24"), 1));
    // Lines are drawn at even x up to the last even column. A width of 7 gives x = 0, 2, 4 and 6.
    for (int x = 0; x <= 2 * (m_nWidth / 2); x += 2)
        painter.drawLine(x, 0, x, m_nHeight);
}
