/*
 * Paints a circular indicator: a background ring picture, then a pie filled with a front picture
 * whose sweep is the value's share of 360 degrees, clockwise from twelve o'clock, plus a centred
 * caption. Reaching the maximum schedules a reset to 0. Both pictures are loaded during painting
 * and reloaded only when the scaled widget size changes.
 */
#include "widgets/QCustomProgressbar.h"

#include "model/Model.h"
#include "widgets/WidgetKit.h"

#include <QPainter>
#include <QTimer>

namespace {
// The full ring stays on screen this long before the indicator restarts from zero.
constexpr int kFullRingMs = 50;
constexpr int kTextInset = 20;
constexpr int kFullCircle = 360;
constexpr int kTwelveOClock = 90;
constexpr int kQtAngleUnit = 16;
constexpr int kTextPointSize = 10;
} // namespace

QCustomProgressbar::QCustomProgressbar(QWidget *parent)
    : QWidget(parent)
{
}

void QCustomProgressbar::setPersent(int value)
{
    m_nValue = value;
    // Only an exact match with the maximum schedules the reset; a value above it does not.
    if (m_nValue == m_nMax)
        QTimer::singleShot(ScaledMs(kFullRingMs), this, &QCustomProgressbar::ResetPersent);
    update();
}

void QCustomProgressbar::setMaxRange(int max)
{
    m_nMax = max;
}

void QCustomProgressbar::ResetPersent()
{
    m_nValue = 0;
    update();
}

void QCustomProgressbar::loadPictures(const QSize &target)
{
    if (target == m_picSize && !m_pixBack.isNull())
        return;
    m_picSize = target;
    m_pixBack = LoadPixmapToSize(g_strThemePath + QStringLiteral("Processbar/progress_back"), target);
    m_pixFront = LoadPixmapToSize(g_strThemePath + QStringLiteral("Processbar/progress_front"), target);
}

int QCustomProgressbar::sweepAngle() const
{
    // Integer degrees: 25 of 100 gives 90; a maximum of 0 gives 0 instead of a division.
    return m_nMax == 0 ? 0 : m_nValue * kFullCircle / m_nMax;
}

void QCustomProgressbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    m_nAngle = sweepAngle();
    const qreal s = g_fUIScale;
    const int side = qMin(width(), height());
    const QRect outer(0, 0, side, side);
    // The caption area is the square inset by a scaled 20 pixels on each side.
    const QRectF inner(kTextInset * s, kTextInset * s, side - 2 * kTextInset * s, side - 2 * kTextInset * s);
    loadPictures(ScaledSize(size()));
    if (!m_pixBack.isNull())
        painter.drawPixmap(outer, m_pixBack, QRect(0, 0, side, side));
    if (!m_pixFront.isNull() && m_nAngle != 0) {
        // A pixmap brush tiles from the painter origin, so the front picture lines up with the
        // widget's top-left corner.
        painter.setBrush(QBrush(m_pixFront));
        // Qt angles count sixteenths of a degree counter-clockwise from three o'clock; starting at
        // 90 minus the sweep with a positive span ends the pie at twelve o'clock. A sweep of 90
        // starts at three o'clock.
        painter.drawPie(outer, (kTwelveOClock - m_nAngle) * kQtAngleUnit, m_nAngle * kQtAngleUnit);
    }
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(kTextPointSize);
    painter.setFont(font);
    painter.setPen(QColor("#fff"));
    painter.drawText(inner, Qt::AlignCenter, tr("数据处理中"));
}
