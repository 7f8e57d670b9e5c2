/*
 * Maps an integer value range onto the travel of a handle drawn over a groove picture, converting
 * both ways through valueToPixel and pixelToValue so that painting and mouse input share one
 * geometry. The groove picture fixes the widget size and picks the axis, while the margins and the
 * handle size narrow the travel. A press steps one page toward the click, and a press inside the
 * handle also starts a drag in which moves set the value from the pointer. Each change can emit
 * valueChanged and always repaints.
 */
#include "widgets/PixmapSlider.h"

#include "widgets/WidgetKit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

namespace {
constexpr qreal kDisabledOpacity = 0.5;
constexpr int kPixmapCacheKb = 1;
} // namespace

PixmapSlider::PixmapSlider(QWidget *parent)
    : QWidget(parent)
    , m_rcGroove(rect())
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_MouseTracking);
    // QPixmapCache's limit applies to the whole application, not to this slider alone.
    QPixmapCache::setCacheLimit(kPixmapCacheKb);
}

void PixmapSlider::setRange(int minimum, int maximum)
{
    // The current value is not re-clamped here; the next setValue clamps it into the new range.
    m_nMin = minimum;
    m_nMax = maximum;
}

void PixmapSlider::setValue(int value, bool notify)
{
    // With range 0..100, 150 becomes 100 and -5 becomes 0; if the minimum exceeds the maximum, the
    // minimum wins.
    m_nValue = qMax(qMin(value, m_nMax), m_nMin);
    if (notify)
        emit valueChanged(m_nValue);
    update();
}

void PixmapSlider::stepUp()
{
    // Emits valueChanged even when the value is already at the maximum and stays the same.
    setValue(qMin(m_nValue + m_nPageStep, m_nMax), true);
}

void PixmapSlider::stepDown()
{
    setValue(qMax(m_nValue - m_nPageStep, m_nMin), true);
}

void PixmapSlider::setFocusWidget(QWidget *widget, bool enable)
{
    m_pFocusWidget = widget;
    m_bFocusWidget = enable;
}

void PixmapSlider::setMargins(int left, int top, int right, int bottom)
{
    // Margins are stored in scaled pixels, matching the scaled pictures they inset.
    m_nLeftMargin = ScaledLength(left);
    m_nTopMargin = ScaledLength(top);
    m_nRightMargin = ScaledLength(right);
    m_nBottomMargin = ScaledLength(bottom);
}

void PixmapSlider::setThumbImages(const QString &handle, const QString &pressedHandle)
{
    m_pixHandle = LoadScaledPixmap(handle);
    // Without a pressed picture, both looks share the normal handle.
    m_pixHandlePressed = pressedHandle.isEmpty() ? m_pixHandle : LoadPicture(pressedHandle);
    // The handle size comes from the normal picture and serves both looks.
    m_nHandleWidth = m_pixHandle.width();
    m_nHandleHeight = m_pixHandle.height();
}

void PixmapSlider::setGrooveImages(const QString &groove, const QString &filled)
{
    m_pixGroove = LoadScaledPixmap(groove);
    // The filled picture is fitted to the groove's size so that paintEvent can cut it with the
    // same rectangle it draws into.
    m_pixFilled = LoadPixmapToSize(filled, m_pixGroove.size());
    m_rcGroove = QRect(QPoint(0, 0), m_pixGroove.size());
    setFixedSize(m_pixGroove.size());
    // A square groove counts as vertical.
    m_bVertical = m_pixGroove.height() >= m_pixGroove.width();
}

void PixmapSlider::setMouseLocked(bool locked)
{
    m_bMouseLocked = locked;
    setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

int PixmapSlider::travelLength() const
{
    if (m_bVertical)
        return m_rcGroove.height() - m_nTopMargin - m_nBottomMargin - m_nHandleHeight;
    return m_rcGroove.width() - m_nLeftMargin - m_nRightMargin - m_nHandleWidth;
}

int PixmapSlider::centreMin() const
{
    // Handle centre at the start of travel; 10 in that example.
    return m_bVertical ? m_nTopMargin + m_nHandleHeight / 2 : m_nLeftMargin + m_nHandleWidth / 2;
}

int PixmapSlider::centreMax() const
{
    if (m_bVertical)
        return m_rcGroove.height() - m_nBottomMargin - m_nHandleHeight / 2;
    return m_rcGroove.width() - m_nRightMargin - m_nHandleWidth / 2;
}

int PixmapSlider::handleHalfAlongAxis() const
{
    return m_bVertical ? m_nHandleHeight / 2 : m_nHandleWidth / 2;
}

// A handle centre kept on the groove's travel; with no travel it stays at the start.
int PixmapSlider::clampToTravel(int centre) const
{
    return qBound(centreMin(), centre, qMax(centreMin(), centreMax()));
}

bool PixmapSlider::hasUsableGeometry() const
{
    // A slider without a range or without travel keeps its handle at the start.
    return m_nMax != m_nMin && travelLength() > 0;
}

// Truncates toward zero: with travel 180 from centre 10, value 50 of 0..100 gives 10 + 50*180/100
// = 100, and on a vertical slider value 75 gives 55, near the top.
int PixmapSlider::valueToPixel(int value) const
{
    if (!hasUsableGeometry())
        return centreMin();
    // Mirroring puts the maximum at the top of a vertical slider: in range 0..100, value 75 is
    // placed where 25 would be.
    const int v = m_bVertical ? m_nMax + m_nMin - value : value;
    // Multiply before dividing: a ratio computed first loses exact values (0.69 x 600).
    return centreMin() + int(double(v - m_nMin) * travelLength() / double(m_nMax - m_nMin));
}

int PixmapSlider::pixelToValue(int pixel) const
{
    if (!hasUsableGeometry())
        return m_nMin;
    // Inverse of valueToPixel: pixel 55 gives 25, mirrored to 75 when vertical; since both
    // directions truncate, a round trip can land one unit low.
    const int m = int(m_nMin + double(pixel - centreMin()) * (m_nMax - m_nMin) / travelLength());
    return m_bVertical ? m_nMax + m_nMin - m : m;
}

QRect PixmapSlider::handleRect() const
{
    const int c = valueToPixel(m_nValue);
    if (m_bVertical)
        return QRect(m_nLeftMargin, c - m_nHandleHeight / 2, m_nHandleWidth, m_nHandleHeight);
    return QRect(c - m_nHandleWidth / 2, m_nTopMargin, m_nHandleWidth, m_nHandleHeight);
}

int PixmapSlider::axisCoordinate(const QPointF &pos) const
{
    return m_bVertical ? qRound(pos.y()) : qRound(pos.x());
}

void PixmapSlider::stepTowardPress(int target)
{
    const int centre = valueToPixel(m_nValue);
    if (target == centre)
        return;
    // Lower values lie to the left, or below on a vertical slider.
    const bool towardLower = m_bVertical ? target > centre : target < centre;
    setValue(towardLower ? m_nValue - m_nPageStep : m_nValue + m_nPageStep, true);
}

void PixmapSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_bMouseLocked) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_bPressed = true;
    const QPoint pt(qRound(event->localPos().x()), qRound(event->localPos().y()));
    m_rcHandle = handleRect();
    // Dragging needs the press inside the handle rectangle on both axes, whereas the grab offset
    // below looks only along the travel axis.
    m_bHandleGrabbed = m_rcHandle.contains(pt);
    const int along = axisCoordinate(event->localPos());
    const int distance = along - valueToPixel(m_nValue);
    // A press within half a handle of its centre keeps that distance as the grab offset, so a drag
    // moves the handle without a jump; anywhere else the offset is 0.
    m_nGrabOffset = qAbs(distance) <= handleHalfAlongAxis() ? distance : 0;
    // The handle moves one page step toward the press, not onto it; a press exactly at the handle
    // centre gives the handle's own position and makes no step.
    stepTowardPress(clampToTravel(along - m_nGrabOffset));
    m_bPressedLook = true;
    // Focus goes to the focus widget when one is set and enabled, otherwise to the slider itself.
    if (m_bFocusWidget && m_pFocusWidget) {
        if (!m_pFocusWidget->hasFocus())
            m_pFocusWidget->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
    emit sliderClicked();
    QWidget::mousePressEvent(event);
}

void PixmapSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_bHandleGrabbed) {
        const int pos = clampToTravel(axisCoordinate(event->localPos()) - m_nGrabOffset);
        // Only a changed handle position sets the value, so moves that keep the same pixel emit
        // nothing.
        if (valueToPixel(m_nValue) != pos)
            setValue(pixelToValue(pos), true);
    }
    QWidget::mouseMoveEvent(event);
}

void PixmapSlider::mouseReleaseEvent(QMouseEvent *event)
{
    m_bPressed = false;
    // Ends the drag; the pressed picture stays until focus is lost.
    m_bHandleGrabbed = false;
    QWidget::mouseReleaseEvent(event);
}

void PixmapSlider::focusOutEvent(QFocusEvent *event)
{
    m_bPressedLook = false;
    update();
    QWidget::focusOutEvent(event);
}

void PixmapSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int c = valueToPixel(m_nValue);
    m_rcHandle = handleRect();
    if (m_bVertical)
        m_rcFilled = QRect(m_rcGroove.left(), m_rcGroove.top(), m_rcGroove.width(), c);
    else
        m_rcFilled = QRect(m_rcGroove.left(), m_rcGroove.top(), c, m_rcGroove.height());
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    if (!m_pixGroove.isNull())
        painter.drawPixmap(m_rcGroove, m_pixGroove);
    if (!m_pixFilled.isNull())
        painter.drawPixmap(m_rcFilled, m_pixFilled, m_rcFilled);
    const QPixmap &handle = m_bPressedLook ? m_pixHandlePressed : m_pixHandle;
    if (!handle.isNull())
        painter.drawPixmap(m_rcHandle, handle);
}
