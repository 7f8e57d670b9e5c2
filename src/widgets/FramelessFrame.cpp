/*
 * Through an event filter, gives a frameless window what a title bar and border would. A left
 * press in the top strip starts a drag, and a press on an edge zone starts a resize; moves carry
 * these out and a release ends both. A double-click in the strip, or a drag to the screen's top,
 * toggles maximising. Mouse tracking lets moves without a button reach the filter, so the cursor
 * shape follows the edge under the pointer.
 */
#include "widgets/FramelessFrame.h"

#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {
constexpr int kTitleStripBottom = 40;
constexpr int kBorder = 2;
constexpr int kCornerBorder = 6;
constexpr int kSnapTopY = 3;
const char *const kBackground = "#101010";

QRect AvailableScreen()
{
    return QApplication::primaryScreen()->availableGeometry();
}
} // namespace

FramelessFrame::FramelessFrame(QWidget *window, myPushButton *maxButton)
    : QObject(window), m_pWindow(window), m_pMaxButton(maxButton)
{
    window->setMouseTracking(true);
    window->installEventFilter(this);
}

bool FramelessFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_pWindow)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The window's own press handling runs after.
        mousePress(static_cast<QMouseEvent *>(event));
        return false;
    case QEvent::MouseMove:
        mouseMove(static_cast<QMouseEvent *>(event));
        // Moves, releases and double-clicks are used up here, so the window itself never sees
        // them.
        return true;
    case QEvent::MouseButtonRelease:
        mouseRelease();
        return true;
    case QEvent::MouseButtonDblClick:
        mouseDoubleClick(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::Paint:
        // Under whatever the window paints itself.
        paint();
        return false;
    case QEvent::Show:
        // Not the dialog's own show handling, which would centre the window
        // on its parent.
        m_pWindow->setAttribute(Qt::WA_Mapped);
        return true;
    default:
        return false;
    }
}

bool FramelessFrame::HitResizeZone(const QPoint &global)
{
    const QPoint tl = m_pWindow->mapToGlobal(QPoint(0, 0));
    const QPoint br = m_pWindow->mapToGlobal(QPoint(m_pWindow->width() - 1, m_pWindow->height() - 1));
    const int corner = ScaledLength(kCornerBorder);
    const int border = ScaledLength(kBorder);
    const int x = global.x();
    const int y = global.y();
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The bottom-right zone is a larger square and is tested first. The other corners fall to the
    // left or right strip, so they resize one way only.
    if (x >= br.x() - corner && x <= br.x() && y >= br.y() - corner && y <= br.y()) {
        m_nResizeZone = ZONE_BOTTOM_RIGHT;
        shape = Qt::SizeFDiagCursor;
    } else if (x >= tl.x() && x <= tl.x() + border) {
        m_nResizeZone = ZONE_LEFT;
        shape = Qt::SizeHorCursor;
    } else if (x >= br.x() - border && x <= br.x()) {
        m_nResizeZone = ZONE_RIGHT;
        shape = Qt::SizeHorCursor;
    } else if (y >= tl.y() && y <= tl.y() + border) {
        m_nResizeZone = ZONE_TOP;
        shape = Qt::SizeVerCursor;
    } else if (y >= br.y() - border && y <= br.y()) {
        m_nResizeZone = ZONE_BOTTOM;
        shape = Qt::SizeVerCursor;
    } else {
        m_nResizeZone = ZONE_NONE;
    }
    m_pWindow->setCursor(shape);
    return m_nResizeZone != ZONE_NONE;
}

void FramelessFrame::mousePress(const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint local = event->pos();
    const int border = ScaledLength(kBorder);
    if (InTitleStrip(local.y()) && local.x() > border && local.x() < m_pWindow->width() - border) {
        m_nSnapCount = 0;
        m_bDragging = true;
        m_ptWindow = m_pWindow->pos();
        m_ptPress = event->globalPos();
        const int availWidth = AvailableScreen().width();
        // The press's share of the screen width, applied to the minimum width. At x = 960 on a
        // 1920-wide screen with a minimum width of 800, the offset is 400, so dragging out of
        // maximised puts the restored window's left edge 400 pixels left of the pointer. The zero
        // check avoids a division by zero.
        m_nRestoreOffset = availWidth > 0
                               ? static_cast<int>(m_pWindow->minimumWidth() * (double(event->globalX()) / availWidth))
                               : 0;
    }
    // While maximised, the edges do not resize.
    if (!m_bMaximized && HitResizeZone(event->globalPos()))
        m_bResizing = true;
}

bool FramelessFrame::InTitleStrip(int y) const
{
    return y > ScaledLength(kBorder) && y < ScaledLength(kTitleStripBottom);
}

QRect FramelessFrame::ResizedGeometry(const QPoint &g) const
{
    QRect r(m_pWindow->mapToGlobal(QPoint(0, 0)),
            m_pWindow->mapToGlobal(QPoint(m_pWindow->width() - 1, m_pWindow->height() - 1)));
    switch (m_nResizeZone) {
    case ZONE_TOP:
        // Top and left edges move only while more than the minimum remains. With the bottom at
        // 700, a minimum height of 300 and the pointer at 450, only 250 would remain, so the top
        // stays.
        if (r.bottom() - g.y() > m_pWindow->minimumHeight())
            r.setTop(g.y());
        break;
    case ZONE_BOTTOM:
        // Bottom and right edges follow the pointer one pixel short; setGeometry keeps the size
        // within the minimum and maximum.
        r.setBottom(g.y() - 1);
        break;
    case ZONE_LEFT:
        if (r.right() - g.x() > m_pWindow->minimumWidth())
            r.setLeft(g.x());
        break;
    case ZONE_RIGHT:
        r.setRight(g.x() - 1);
        break;
    case ZONE_BOTTOM_RIGHT:
        r.setRight(g.x() - 1);
        r.setBottom(g.y() - 1);
        break;
    default:
        break;
    }
    return r;
}

// A drag of the maximised window first restores it under the pointer.
void FramelessFrame::DragWindow(const QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton && m_bMaximized) {
        m_pWindow->resize(m_pWindow->minimumSize());
        // The restore uses the minimum size and the original press point, not the geometry
        // ToggleMaximized saved. Storing the new position keeps later moves relative to it.
        const QPoint restored(m_ptPress.x() - m_nRestoreOffset, m_ptPress.y() - kBorder);
        m_pWindow->move(restored);
        m_bMaximized = false;
        m_ptWindow = restored;
        m_pMaxButton->setCheckedState(false, true);
    } else {
        m_pWindow->move(event->globalPos() - m_ptPress + m_ptWindow);
    }
}

void FramelessFrame::mouseMove(const QMouseEvent *event)
{
    const QPoint g = event->globalPos();
    if (!m_bMaximized) {
        if (m_bResizing && m_nResizeZone != ZONE_NONE)
            m_pWindow->setGeometry(ResizedGeometry(g));
        else if (!m_bResizing)
            HitResizeZone(g);
    }
    // After a snap, m_nSnapCount stays 1 until the next press in the title strip, so the rest of
    // that drag neither moves nor toggles the window again.
    if (m_bDragging && m_nSnapCount == 0)
        DragWindow(event);
    if (m_bDragging && g.y() <= kSnapTopY && m_nSnapCount == 0) {
        ToggleMaximized();
        m_nSnapCount = 1;
    }
}

void FramelessFrame::mouseRelease()
{
    m_bDragging = false;
    m_bResizing = false;
    // The cursor is reset only when a zone was hit, and m_nResizeZone keeps its value until the
    // next hit test.
    if (m_nResizeZone != ZONE_NONE) {
        m_pWindow->releaseMouse();
        m_pWindow->setCursor(Qt::ArrowCursor);
    }
}

void FramelessFrame::mouseDoubleClick(const QMouseEvent *event)
{
    if (InTitleStrip(event->pos().y()))
        ToggleMaximized();
}

void FramelessFrame::ToggleMaximized()
{
    if (m_bMaximized) {
        m_pWindow->setGeometry(m_rcNormal);
        m_pMaxButton->setToolTip(tr("最大化"));
    } else {
        // The normal geometry is saved before filling the available screen area, so the next
        // toggle puts the window back where it was.
        m_rcNormal = m_pWindow->geometry();
        m_pWindow->setGeometry(AvailableScreen());
        m_pMaxButton->setToolTip(tr("还原"));
    }
    m_bMaximized = !m_bMaximized;
    m_pMaxButton->setCheckedState(m_bMaximized, true);
}

void FramelessFrame::paint()
{
    QPainter painter(m_pWindow);
    const QColor bg(kBackground);
    painter.setPen(bg);
    painter.setBrush(bg);
    painter.drawRect(m_pWindow->rect());
}
