#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWidget;

// Moves a frameless window while the left button, pressed in the window's title
// strip, is held. It watches the window's own mouse events, so presses on the
// window's controls stay theirs.
class TitleDrag : public QObject
{
    Q_OBJECT

public:
    // stripHeight in form pixels; the UI scale applies. Owned by the window.
    TitleDrag(QWidget *window, int stripHeight);

    bool isDragging() const { return m_bDragging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool press(const QMouseEvent *event);
    bool move(const QMouseEvent *event);

    QWidget *m_pWindow;
    int m_nStripHeight;
    bool m_bDragging = false;
    QPoint m_ptOffset;
};
