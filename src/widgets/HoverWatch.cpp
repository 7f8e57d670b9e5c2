#include "widgets/HoverWatch.h"

#include <QApplication>
#include <QMouseEvent>

HoverWatch *HoverWatch::instance()
{
    // Lives as long as the application, whose event filter it becomes.
    static HoverWatch *const watch = new HoverWatch;
    return watch;
}

void HoverWatch::Entered(QWidget *button)
{
    HoverWatch *watch = instance();
    if (watch->m_pButton == button)
        return;
    // One pointer, one hovered button: a button still hovered lost its leave.
    if (watch->m_pButton)
        watch->endHover();
    watch->m_pButton = button;
    qApp->installEventFilter(watch);
}

void HoverWatch::Left(QWidget *button)
{
    HoverWatch *watch = instance();
    if (watch->m_pButton != button)
        return;
    watch->m_pButton = nullptr;
    qApp->removeEventFilter(watch);
}

bool HoverWatch::pointerElsewhere(QObject *watched, QEvent *event) const
{
    QWidget *button = m_pButton;
    const auto outside = [button, watched](const QPoint &global) {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() != button->window())
            return true;
        return !button->rect().contains(button->mapFromGlobal(global));
    };
    switch (event->type()) {
    case QEvent::MouseMove:
        return outside(static_cast<QMouseEvent *>(event)->globalPos());
    case QEvent::Enter:
        // Qt enters the button's parents before the button itself, so a
        // pointer that came back over the button is hovered again at once.
        return watched != button;
    case QEvent::WindowBlocked:
        return watched == button->window();
    case QEvent::Show: {
        const auto *widget = qobject_cast<QWidget *>(watched);
        return widget && widget->windowType() == Qt::Popup && widget != button->window();
    }
    default:
        return false;
    }
}

bool HoverWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_pButton) {
        qApp->removeEventFilter(this);
        return false;
    }
    if (pointerElsewhere(watched, event))
        endHover();
    return false;
}

void HoverWatch::endHover()
{
    const QPointer<QWidget> button = m_pButton;
    m_pButton = nullptr;
    qApp->removeEventFilter(this);
    if (!button)
        return;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
}
