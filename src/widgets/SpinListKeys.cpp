/*
 * Handles keys for a row of NumSpin fields. SpinListKey finds the field that has the focus and
 * acts on the key. MoveFocus commits that field's text before the focus leaves it.
 */
#include "widgets/SpinListKeys.h"

#include "widgets/NumSpin.h"

#include <Qt>

namespace {
void MoveFocus(const QList<NumSpin *> &spins, int from, int step)
{
    const int n = spins.size();
    spins.at(from)->commitText();
    // Adding n before the modulo keeps the index non-negative. For example, going back from 0 in a
    // list of 4 gives (0 - 1 + 4) % 4 = 3, the last field.
    spins.at((from + step + n) % n)->setFocus(Qt::OtherFocusReason);
}
} // namespace

bool SpinListKey(const QList<NumSpin *> &spins, int key, bool tabMoves)
{
    for (int i = 0; i < spins.size(); ++i) {
        NumSpin *spin = spins.at(i);
        if (!spin->hasFocus())
            continue;
        switch (key) {
        case Qt::Key_Tab:
            // When tabMoves is false, Tab is reported as unused so the caller can handle it.
            if (!tabMoves)
                return false;
            MoveFocus(spins, i, 1);
            return true;
        case Qt::Key_Right:
            MoveFocus(spins, i, 1);
            return true;
        case Qt::Key_Left:
            MoveFocus(spins, i, -1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            spin->commitText();
            spin->selectAll();
            return true;
        case Qt::Key_Up:
            spin->stepUpValue();
            return true;
        case Qt::Key_Down:
            spin->stepDownValue();
            return true;
        default:
            return false;
        }
    }
    return false;
}
