#pragma once

#include "../../widgets/KitTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QList>
#include <QMenu>
#include <QtTest>

// The output link groups of the twelve channels, as the link table and as
// bits 0-2 of the records' flag bytes hold them.
using Groups = QList<int>;

// Bits of the flag byte the output link buttons never touch: a delay group,
// solo and bit 7.
constexpr quint8 kForeignFlagBits = 0x80 | kFlagSoloBit | (5 << kFlagDelayGroupShift);

const Groups kNoGroups{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const Groups kDefaultPairs{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};

inline void SetGroups(const Groups &groups)
{
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        g_nLinkGroup[ch + 1] = groups.at(ch);
        g_CurGroup.output[ch].nFlag = quint8(kForeignFlagBits | groups.at(ch));
    }
}

inline Groups TableGroups()
{
    Groups groups;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        groups << g_nLinkGroup[ch + 1];
    return groups;
}

inline Groups FlagGroups()
{
    Groups groups;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        groups << (g_CurGroup.output[ch].nFlag & kFlagLinkGroupMask);
    return groups;
}

// The table and the flag bits agree, and no other bit of a flag byte moved.
inline bool LinkInvariantHolds()
{
    if (TableGroups() != FlagGroups())
        return false;
    for (const OutputData &record : g_CurGroup.output) {
        if ((record.nFlag & ~kFlagLinkGroupMask) != kForeignFlagBits)
            return false;
    }
    return true;
}

// The menu entry that carries the data, as the menu's own trigger would choose it.
inline void Choose(QMenu *menu, int data)
{
    for (QAction *action : menu->actions()) {
        if (action->data().toInt() == data) {
            action->trigger();
            return;
        }
    }
    QFAIL("no menu entry with that data");
}

// A click where a user ticks a box: on its indicator. The middle of a box
// wider than its text is outside what the box takes clicks on.
inline void ClickBox(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->height() / 2, box->height() / 2));
}
