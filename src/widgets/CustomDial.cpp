/*
 * Turns a knob by relative mouse steps. A press records the pointer's dial angle, and each move
 * adds the change since the last move. turnBy keeps the needle inside the angle span and maps it
 * onto the value range. setValue goes from value to angle without signalling.
 */
#include "widgets/CustomDial.h"

#include "widgets/WidgetKit.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kFullTurn = 360;
constexpr int kHalfTurn = 180;
constexpr int kQuarterTurn = 90;
// A larger step between two mouse positions is a jump across the 0/360 point.
constexpr int kMaxStepDegrees = 20;
constexpr double kPi = 3.1415926;

const QColor kNeedlePen("#44888b");
const QColor kNeedleFill("#fff");
constexpr qreal kNeedlePenWidth = 0.5;
const QRectF kNeedleRect(-2, -2, 4, 16);
constexpr qreal kNeedleRoundX = 120;
constexpr qreal kNeedleRoundY = 90;
} // namespace

CustomDial::CustomDial(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

// Measured about the whole-pixel centre. In a 100×100 widget, (50,90) below the centre gives 360,
// (10,50) to the left gives 90 and (90,50) to the right gives 270. For (10,90), atan(-1) is -45;
// adding 360 gives 315, adding 90 gives 405, wrapped to 45. The centre itself counts as straight
// up, 180.
int CustomDial::AngleFromPos(const QPointF &pos, const QSize &size)
{
    const int dx = qRound(pos.x()) - size.width() / 2;
    const int dy = qRound(pos.y()) - size.height() / 2;
    if (dx == 0)
        return dy <= 0 ? kHalfTurn : kFullTurn;
    double t = std::atan(double(dy) / dx) * kHalfTurn / kPi;
    if (dx > 0)
        t += kHalfTurn;
    else if (dy > 0)
        t += kFullTurn;
    int angle = int(t) + kQuarterTurn;
    if (angle > kFullTurn)
        angle -= kFullTurn;
    return angle;
}

// Each bound is taken only when it fits the other: lower within 0 to upper, and upper within lower
// to 360. A bound that fails keeps its old value.
void CustomDial::setAngleRange(int lower, int upper)
{
    if (lower >= 0 && lower <= upper)
        m_nMinAngle = lower;
    if (upper <= kFullTurn && upper >= lower)
        m_nMaxAngle = upper;
}

void CustomDial::setRange(int minimum, int maximum)
{
    m_nMinValue = minimum;
    m_nMaxValue = maximum;
}

bool CustomDial::isUsable() const
{
    return m_nMaxValue != 0 && m_nMaxAngle != m_nMinAngle;
}

void CustomDial::setValue(int v)
{
    if (m_nMaxValue == 0)
        return;
    m_nValue = v;
    // Maps from value 0 and emits nothing. With angles 30 to 330 and a maximum of 100, v = 50
    // gives 30 + 300 × 50 / 100 = 180.
    m_nAngle = m_nMinAngle + (m_nMaxAngle - m_nMinAngle) * v / m_nMaxValue;
    update();
}

void CustomDial::setBackgroundImage(const QString &path)
{
    m_strBackground = path;
    m_pixBackground = LoadPicture(path);
    setFixedSize(m_pixBackground.size());
}

void CustomDial::setNeedleImage(const QString &path)
{
    m_strNeedle = path;
    m_pixNeedle = LoadPicture(path);
    if (m_strBackground.isEmpty())
        setFixedSize(m_pixNeedle.size());
}

void CustomDial::setFocusWidget(QWidget *widget)
{
    m_pFocusWidget = widget;
}

void CustomDial::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bPressed = true;
    m_nLastMouseAngle = AngleFromPos(event->localPos(), size());
    if (m_pFocusWidget)
        m_pFocusWidget->setFocus(Qt::MouseFocusReason);
    else
        setFocus(Qt::MouseFocusReason);
}

void CustomDial::mouseReleaseEvent(QMouseEvent *)
{
    m_bPressed = false;
}

void CustomDial::mouseMoveEvent(QMouseEvent *event)
{
    // Only a drag that began with the left button turns the dial.
    if (!m_bPressed || !(event->buttons() & Qt::LeftButton))
        return;
    const int a = AngleFromPos(event->localPos(), size());
    const int d = a - m_nLastMouseAngle;
    m_nLastMouseAngle = a;
    if (d > kMaxStepDegrees || d < -kMaxStepDegrees)
        return;
    turnBy(d);
    update();
}

void CustomDial::turnBy(int degrees)
{
    if (!isUsable())
        return;
    m_nAngle = qBound(m_nMinAngle, m_nAngle + degrees, m_nMaxAngle);
    // With angles 0 to 360 and values 0 to 100, an angle of 90 gives 90 × 100 / 360 = 25.
    // valueChanged fires only when the result differs.
    int v = (m_nAngle - m_nMinAngle) * m_nMaxValue / (m_nMaxAngle - m_nMinAngle);
    v = qMin(qMax(v, m_nMinValue), m_nMaxValue);
    if (v != m_nValue) {
        m_nValue = v;
        emit valueChanged(v);
    }
}

// The painter's origin is the centre, turned by the dial angle.
void CustomDial::drawNeedle(QPainter &painter) const
{
    if (!m_strNeedle.isEmpty()) {
        painter.drawPixmap(rect().translated(-rect().width() / 2, -rect().height() / 2), m_pixNeedle);
        return;
    }
    painter.setPen(QPen(QBrush(kNeedlePen), kNeedlePenWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(kNeedleFill);
    painter.drawRoundedRect(kNeedleRect, kNeedleRoundX, kNeedleRoundY, Qt::RelativeSize);
}

void CustomDial::paintEvent(QPaintEvent *)
{
    if (!isUsable())
        return;
    m_nAngle = qBound(m_nMinAngle, m_nAngle, m_nMaxAngle);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_strBackground.isEmpty())
        painter.drawPixmap(rect(), m_pixBackground);
    // The same centre as the mouse angles: whole-pixel halves.
    painter.translate(width() / 2, height() / 2);
    painter.rotate(m_nAngle);
    drawNeedle(painter);
}
