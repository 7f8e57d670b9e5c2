#pragma once

// The keyboard and the wheel of a window with numeric editors, as the
// application's event filter sees them: the window's list of editors takes
// the keys of SpinListKey, a focused slider Up and Down, and the wheel steps
// whichever of them has the focus, wherever the pointer is. Return, Enter and
// Escape are swallowed while g_bKeyStatus is set, and the loading shade takes
// no key that would lift it. Other windows keep their keys.

#include <QList>

class NumSpin;
class QEvent;
class QKeyEvent;
class QObject;
class QWheelEvent;
class QWidget;

class EditorInputFilter
{
public:
    // window: the one whose editors are served.
    explicit EditorInputFilter(QWidget *window);
    // The window's loading overlay, a window of its own.
    void SetLoadShade(QWidget *loadShade) { m_pLoadShade = loadShade; }

    // The editors in the order the keys move through them; tabSwallowed: Tab
    // keeps the focus while the data is unlocked (the equaliser page), and
    // ends the edit of the focused editor as Return does.
    void SetSpins(const QList<NumSpin *> &spins, bool tabSwallowed);
    const QList<NumSpin *> &Spins() const { return m_lstNumSpin; }

    // True when the event is used up.
    bool Filter(QObject *watched, QEvent *event);

private:
    bool KeyFilter(QObject *watched, const QKeyEvent *event);
    bool WheelFilter(QObject *watched, const QWheelEvent *event);
    bool StepFocusedSlider(bool up);
    bool IsOwnWindowEvent(QObject *watched) const;
    bool IsLoadShadeEvent(QObject *watched) const;

    QWidget *m_pWindow;
    QWidget *m_pLoadShade = nullptr;
    QList<NumSpin *> m_lstNumSpin;
    bool m_bTabSwallowed = false;
};
