#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// The picture buttons draw their hover look from a flag of their own, set on
// enter and cleared on leave. Qt does not always send that leave: a popup or
// a modal window that takes the pointer from over a button leaves it out, and
// the first move after a popup has closed sends the leave to the popup's last
// widget instead, so the look would stay until the pointer crossed the button
// again. While a button is hovered, the watch looks at the application's
// events for the signs that the pointer is no longer over it (a move or an
// enter elsewhere, a popup shown, the button's window blocked by a modal one)
// and then sends the button the leave it missed. Nothing is watched while no
// button is hovered.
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
    HoverWatch() = default;
    static HoverWatch *instance();
    bool pointerElsewhere(QObject *watched, QEvent *event) const;
    void endHover();

    QPointer<QWidget> m_pButton;
};
