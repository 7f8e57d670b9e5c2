#pragma once

#include <QList>

#include <optional>

// The delay link groups, set on the delay page and followed by the delay fields
// of both pages. A channel in group 1..6 (A..F) takes every delay edit of a
// fellow member as the same difference, each from its own value; group 0 is no
// group. The group of each channel lives in g_nDelayLinkGroup and, for the
// device and preset files, in bits 3-5 of its record's flag byte.
//
// These work on the live image: callers hold g_ImageMutex.

// The channels other than ch that share ch's non-zero delay link group, in
// channel order; empty when ch is in no group.
QList<int> DelayGroupMembers(int ch);

// The delay of ch as its strip shows it: a value past 20 ms, from a device or a
// file, counts as the 20 ms its fields show, so that an edit moves the group by
// the difference the user sees.
int ShownDelay(int ch);

// Puts ch into delay link group 1..6, or into none with 0: the table and the
// flag bits together.
void SetDelayLinkGroup(int ch, int group);

// A delay edit on one channel: the difference the user made, measured from the
// delay the channel showed, and the members of its group that moved by it.
struct GroupDelayEdit
{
    int delta = 0;
    QList<int> members;
};

// Sets ch's delay to value and moves every member of its group by the same
// difference, each from its own shown delay, within 0..1920. The members' strips
// need a refresh. Nothing changes while ch already holds value.
std::optional<GroupDelayEdit> SetGroupDelay(int ch, int value);

// The delay bypass of ch and its group. Parking keeps a delay in the bypass
// image and sets it to 0; restoring brings it back. A member is parked only
// while it has a delay and restored only while it has none, so a member's own
// zero never overwrites what it had parked, and a delay set since is kept.
// Returns the members.
QList<int> ParkGroupDelays(int ch);
QList<int> RestoreGroupDelays(int ch);
