#pragma once

// The frame a frameless main window handles itself: a left press in the
// title strip drags the window, one in the narrow borders resizes it
// (the bottom-right corner diagonally), a drag against the top of the screen
// or a double click in the strip maximises it and a drag of the maximised
// window restores it under the pointer. It also paints the window's dark
// background. It watches the window's own events, as an event filter
// installed on it, and keeps the maximise button's look in step.

#include <QObject>
#include <QPoint>
#include <QRect>

class QMouseEvent;
class QWidget;
class myPushButton;

class FramelessFrame : public QObject
{
    Q_OBJECT

public:
    enum ResizeZone {
        ZONE_TOP = 0,
        ZONE_BOTTOM = 1,
        ZONE_LEFT = 2,
        ZONE_RIGHT = 3,
        ZONE_BOTTOM_RIGHT = 6,
        ZONE_NONE = 8,
    };

    // Owned by the window; maxButton shows the maximised state.
    FramelessFrame(QWidget *window, myPushButton *maxButton);

    bool isMaximized() const { return m_bMaximized; }
    // Maximises the window over the available screen area, or restores it.
    void ToggleMaximized();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool HitResizeZone(const QPoint &global);
    // Between the top border and the strip's bottom (y local to the window).
    bool InTitleStrip(int y) const;
    void mousePress(const QMouseEvent *event);
    void mouseMove(const QMouseEvent *event);
    void mouseRelease();
    void mouseDoubleClick(const QMouseEvent *event);
    void paint();
    QRect ResizedGeometry(const QPoint &global) const;
    void DragWindow(const QMouseEvent *event);

    QWidget *m_pWindow;
    myPushButton *m_pMaxButton;
    QPoint m_ptPress;
    QPoint m_ptWindow;
    QRect m_rcNormal;
    bool m_bDragging = false;
    bool m_bResizing = false;
    bool m_bMaximized = false;
    int m_nRestoreOffset = 0;
    int m_nSnapCount = 0;
    int m_nResizeZone = ZONE_NONE;
};
