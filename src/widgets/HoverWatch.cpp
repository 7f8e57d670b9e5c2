#include "widgets/HoverWatch.h"

#include "model/TimeScale.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

namespace {
// Often enough that a look left behind goes before the eye settles on it.
constexpr int kPointerCheckMs = 200;
} // namespace

HoverWatch::HoverWatch()
{
    connect(&m_pointerCheck, &QTimer::timeout, this, &HoverWatch::checkPointer);
}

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
    watch->m_pLeftOver = nullptr;
    watch->watchWhileNeeded();
}

void HoverWatch::Left(QWidget *button)
{
    HoverWatch *watch = instance();
    if (watch->m_pButton == button)
        watch->m_pButton = nullptr;
    watch->m_pLeftOver = button;
    watch->watchWhileNeeded();
}

// The text field of a selector is part of the selector.
bool HoverWatch::isOver(const QWidget *button, const QObject *watched)
{
    if (!watched->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(watched);
    return widget == button || button->isAncestorOf(widget);
}

bool HoverWatch::pointerElsewhere(QObject *watched, QEvent *event) const
{
    QWidget *button = m_pButton;
    switch (event->type()) {
    case QEvent::MouseMove: {
        // A widget's move follows Qt's own enters and leaves for it; the
        // window's comes before them.
        if (!watched->isWidgetType())
            return false;
        if (static_cast<QWidget *>(watched)->window() != button->window())
            return true;
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPos();
        return !button->rect().contains(button->mapFromGlobal(global));
    }
    case QEvent::Enter:
        // Qt enters the button's parents before the button itself, so a
        // pointer that came back over the button is hovered again at once.
        return !isOver(button, watched);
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
    if (m_pButton) {
        if (pointerElsewhere(watched, event))
            endHover();
    } else if (m_pLeftOver && event->type() == QEvent::MouseMove) {
        moveWhileLeftOver(watched, static_cast<QMouseEvent *>(event));
    }
    watchWhileNeeded();
    return false;
}

void HoverWatch::checkPointer()
{
    if (!m_pButton)
        return;
    const QWidget *under = QApplication::widgetAt(QCursor::pos());
    if (!under || !isOver(m_pButton, under))
        endHover();
}

// Moves reach a widget only while its window takes the pointer: neither
// blocked nor under a popup.
void HoverWatch::moveWhileLeftOver(QObject *watched, const QMouseEvent *move)
{
    if (!watched->isWidgetType())
        return;
    const QPointer<QWidget> button = m_pLeftOver;
    m_pLeftOver = nullptr;
    if (!isOver(button, watched))
        return;
    const QPoint global = move->globalPos();
    QEnterEvent enter(button->mapFromGlobal(global), button->window()->mapFromGlobal(global), global);
    QCoreApplication::sendEvent(button, &enter);
}

void HoverWatch::endHover()
{
    const QPointer<QWidget> button = m_pButton;
    m_pButton = nullptr;
    if (!button)
        return;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
}

void HoverWatch::watchWhileNeeded()
{
    const bool needed = m_pButton || m_pLeftOver;
    if (needed != m_bFiltering) {
        m_bFiltering = needed;
        if (needed)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }
    if (!m_pButton)
        m_pointerCheck.stop();
    else if (!m_pointerCheck.isActive())
        m_pointerCheck.start(ScaledMs(kPointerCheckMs));
}
