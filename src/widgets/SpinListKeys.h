#pragma once

#include <QList>

class NumSpin;

// The keys of a window's ordered list of numeric fields, for the field of the
// list that has the focus: Return and Enter commit the text and select it, Up
// and Down step, Right (and Tab, when tabMoves) and Left commit and move the
// focus to the next or previous field, wrapping at the ends. True when the key
// was used; false for other keys and while no field of the list has the focus.
bool SpinListKey(const QList<NumSpin *> &spins, int key, bool tabMoves);
