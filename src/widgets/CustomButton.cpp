/*
 * A left press starts two timers. The click timer stops itself at its first timeout, after
 * ScaledMs(100), and emits mouseClicked once. The press timer emits mouseClicked every
 * ScaledMs(200) until a release of any button stops it.
 */
#include "widgets/CustomButton.h"

#include "widgets/WidgetKit.h"

#include <QMouseEvent>

namespace {
constexpr int kFirstClickMs = 100;
constexpr int kRepeatMs = 200;
} // namespace

CustomButton::CustomButton(QWidget *parent)
    : QPushButton(parent)
{
    connect(&m_clickTimer, &QTimer::timeout, this, &CustomButton::slotTimerTimeOut);
    connect(&m_pressTimer, &QTimer::timeout, this, &CustomButton::SLOT_PressTimeOut);
}

void CustomButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A release does not stop this timer, so a tap shorter than the first delay still gives its
    // one click.
    m_clickTimer.start(ScaledMs(kFirstClickMs));
    m_pressTimer.start(ScaledMs(kRepeatMs));
}

void CustomButton::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->localPos().toPoint()));
    m_pressTimer.stop();
}

void CustomButton::slotTimerTimeOut()
{
    m_clickTimer.stop();
    emit mouseClicked();
}

void CustomButton::SLOT_PressTimeOut()
{
    emit mouseClicked();
}
