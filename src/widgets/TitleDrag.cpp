/*
 * Installs itself as an event filter on the window. A left press inside the scaled title strip
 * starts a drag and records the cursor's offset from the window position. Each move then places
 * the window at that offset, and a release ends the drag.
 */
#include "widgets/TitleDrag.h"

#include "model/Model.h"

#include <QMouseEvent>
#include <QWidget>

TitleDrag::TitleDrag(QWidget *window, int stripHeight)
    : QObject(window), m_pWindow(window), m_nStripHeight(stripHeight)
{
    window->installEventFilter(this);
}

bool TitleDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_pWindow)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return press(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return move(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        m_bDragging = false;
        return false;
    default:
        return false;
    }
}

bool TitleDrag::press(const QMouseEvent *event)
{
    // With a strip of 30 and a scale of 1.5, only presses whose rounded y is below 45 start a
    // drag.
    if (event->button() != Qt::LeftButton || qRound(event->localPos().y()) >= m_nStripHeight * g_fUIScale)
        return false;
    m_bDragging = true;
    m_ptOffset = event->globalPos() - m_pWindow->pos();
    return true;
}

bool TitleDrag::move(const QMouseEvent *event)
{
    // A move made with no button held does not drag the window.
    if (!m_bDragging || event->buttons() == Qt::NoButton)
        return false;
    m_pWindow->move(event->globalPos() - m_ptOffset);
    return true;
}
