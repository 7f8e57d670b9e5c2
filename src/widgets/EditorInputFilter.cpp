#include "widgets/EditorInputFilter.h"

#include "model/ParamImage.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/SpinListKeys.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

EditorInputFilter::EditorInputFilter(QWidget *window) : m_pWindow(window)
{
}

void EditorInputFilter::SetSpins(const QList<NumSpin *> &spins, bool tabSwallowed)
{
    m_lstNumSpin = spins;
    m_bTabSwallowed = tabSwallowed;
}

bool EditorInputFilter::IsOwnWindowEvent(QObject *watched) const
{
    return watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_pWindow;
}

bool EditorInputFilter::IsLoadShadeEvent(QObject *watched) const
{
    return watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_pLoadShade;
}

bool EditorInputFilter::Filter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return KeyFilter(watched, static_cast<QKeyEvent *>(event));
    case QEvent::Wheel:
        return WheelFilter(watched, static_cast<QWheelEvent *>(event));
    default:
        return false;
    }
}

bool EditorInputFilter::KeyFilter(QObject *watched, const QKeyEvent *event)
{
    const int key = event->key();
    const bool dialogKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    // Escape or Return on the loading shade would lift it in the middle of a
    // transfer; it takes no other keys.
    if (IsLoadShadeEvent(watched))
        return dialogKey;
    if (!IsOwnWindowEvent(watched))
        return false;
    // A commit may make the page rebuild the list; the move follows the list
    // the user was stepping through.
    const QList<NumSpin *> spins = m_lstNumSpin;
    if (m_bTabSwallowed && key == Qt::Key_Tab && !g_bDataLocked) {
        // The focus stays, but the edit ends here as at Return: typed text
        // never waits in the field to be sent at some later change of focus.
        SpinListKey(spins, Qt::Key_Return, false);
        return true;
    }
    if (SpinListKey(spins, key, true))
        return true;
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && StepFocusedSlider(key == Qt::Key_Up))
        return true;
    return g_bKeyStatus && dialogKey;
}

bool EditorInputFilter::StepFocusedSlider(bool up)
{
    for (PixmapSlider *slider : m_pWindow->findChildren<PixmapSlider *>()) {
        if (!slider->hasFocus())
            continue;
        if (up)
            slider->stepUp();
        else
            slider->stepDown();
        return true;
    }
    return false;
}

bool EditorInputFilter::WheelFilter(QObject *watched, const QWheelEvent *event)
{
    if (!IsOwnWindowEvent(watched))
        return false;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return false;
    for (NumSpin *spin : qAsConst(m_lstNumSpin)) {
        if (!spin->hasFocus())
            continue;
        if (delta > 0)
            spin->stepUpValue();
        else
            spin->stepDownValue();
        return true;
    }
    return StepFocusedSlider(delta > 0);
}
