/*
 * Value and range setters keep their own copies and forward to QAbstractSlider, which clamps.
 * stepUp and stepDown move by 1 through the same clamping setValue.
 */
#include "widgets/CustomSlider.h"

#include <QMouseEvent>
#include <QWheelEvent>

CustomSlider::CustomSlider(QWidget *parent)
    : QSlider(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::ClickFocus);
}

void CustomSlider::setSliderValue(int value)
{
    m_nValue = value;
    QAbstractSlider::setValue(value);
}

void CustomSlider::setSliderRange(int min, int max)
{
    m_nMin = min;
    m_nMax = max;
    QAbstractSlider::setRange(min, max);
}

void CustomSlider::setFocusWidget(QWidget *widget, bool redirect)
{
    m_pFocusWidget = widget;
    m_bFocusRedirect = redirect;
}

void CustomSlider::stepUp()
{
    QAbstractSlider::setValue(value() + 1);
}

void CustomSlider::stepDown()
{
    QAbstractSlider::setValue(value() - 1);
}

void CustomSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The focus goes to the redirect widget while it is set and still alive, else to the
        // slider. sliderClicked fires before the base press handling.
        if (m_bFocusRedirect && m_pFocusWidget)
            m_pFocusWidget->setFocus(Qt::MouseFocusReason);
        else
            setFocus(Qt::MouseFocusReason);
        emit sliderClicked();
    }
    QSlider::mousePressEvent(event);
}

void CustomSlider::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        // An unfocused slider ignores the wheel, so the event passes on to its parent. ClickFocus
        // means hovering never focuses it.
        event->ignore();
        return;
    }
    QSlider::wheelEvent(event);
}
