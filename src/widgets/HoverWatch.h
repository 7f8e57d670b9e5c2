#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QMouseEvent;

// The picture buttons draw their hover look from a flag of their own, set on
// enter and cleared on leave. What Qt and the platform report does not always
// match where the pointer is: a popup or a modal window that takes the
// pointer from over a button leaves its leave out; the first move after a
// popup has closed sends the leave to the popup's last widget instead; a
// platform may report an enter from where the pointer was a moment ago (X11
// makes one up for the window under a modal one that closes, and it can come
// after the pointer has left the window); and once a modal window has closed,
// Qt enters nothing in the window under the pointer until the pointer leaves
// it and comes back. While a button is hovered, the watch looks at the
// application's events for the signs that the pointer is no longer over it
// or any of its children (a move or an enter elsewhere, a popup shown, the
// window blocked by a modal one), asks now and then where the pointer really
// is, and sends the button the leave it missed. After a button's leave, until
// the pointer is seen moving elsewhere, a move over the button that Qt did
// not enter sends it the enter. Nothing is watched while no button needs it.
class HoverWatch : public QObject
{
public:
    // `button` took the pointer: its enter event has set its hover look.
    static void Entered(QWidget *button);
    // `button` had its leave, sent by Qt or by the watch.
    static void Left(QWidget *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HoverWatch();
    static HoverWatch *instance();
    static bool isOver(const QWidget *button, const QObject *watched);
    bool pointerElsewhere(QObject *watched, QEvent *event) const;
    void checkPointer();
    void moveWhileLeftOver(QObject *watched, const QMouseEvent *move);
    void endHover();
    void watchWhileNeeded();

    // The button showing its hover look.
    QPointer<QWidget> m_pButton;
    // The button that had the last leave, until the pointer moves elsewhere
    // or a button is entered.
    QPointer<QWidget> m_pLeftOver;
    QTimer m_pointerCheck;
    bool m_bFiltering = false;
};
