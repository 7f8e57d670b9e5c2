/*
 * Keeps the delay link groups of the output channels in step on the live image g_CurGroup. It
 * finds a channel's fellow members and stores its group in both g_nDelayLinkGroup and its flag
 * bits. It also spreads one delay edit across the group, and parks or restores delays through
 * g_BypassGroup for the delay bypass.
 */
#include "model/DelayLinks.h"

#include "model/ParamImage.h"
#include "model/Records.h"

#include <QtGlobal>

namespace {
// Park saves the live delay into the bypass image before zeroing it. Restore copies it back and
// leaves the saved value in place.
void Park(int ch)
{
    OutputData &live = g_CurGroup.output[ch];
    g_BypassGroup.output[ch].nDelay = live.nDelay;
    live.nDelay = 0;
}

void Restore(int ch)
{
    g_CurGroup.output[ch].nDelay = g_BypassGroup.output[ch].nDelay;
}
} // namespace

QList<int> DelayGroupMembers(int ch)
{
    QList<int> members;
    if (!IsValidChannel(ch) || g_nDelayLinkGroup[ch] == 0)
        return members;
    for (int i = 0; i < kOutputChannels; ++i) {
        if (i != ch && g_nDelayLinkGroup[i] == g_nDelayLinkGroup[ch])
            members.append(i);
    }
    return members;
}

int ShownDelay(int ch)
{
    return qMin(int(g_CurGroup.output[ch].nDelay), int(kDelayMax));
}

void SetDelayLinkGroup(int ch, int group)
{
    if (!IsValidChannel(ch))
        return;
    g_nDelayLinkGroup[ch] = group;
    std::uint8_t &flag = g_CurGroup.output[ch].nFlag;
    // Clears the group bits, then ORs in the shifted group masked to them, so the flag's other
    // bits stay as they were. A group too big for the mask loses its high bits in the flag but not
    // in the table.
    flag = std::uint8_t((flag & ~kFlagDelayGroupMask) | ((group << kFlagDelayGroupShift) & kFlagDelayGroupMask));
}

std::optional<GroupDelayEdit> SetGroupDelay(int ch, int value)
{
    if (!IsValidChannel(ch))
        return std::nullopt;
    value = qBound(0, value, int(kDelayMax));
    std::uint16_t &delay = g_CurGroup.output[ch].nDelay;
    if (value == delay)
        return std::nullopt;
    GroupDelayEdit edit;
    // The delta is measured from the shown delay, not the stored one. Example: a stored 2500 shows
    // as 1920, so setting 1900 gives a delta of -20, and a member at 1000 moves to 980, bounded to
    // 0..1920.
    edit.delta = value - ShownDelay(ch);
    delay = std::uint16_t(value);
    edit.members = DelayGroupMembers(ch);
    for (int i : edit.members)
        g_CurGroup.output[i].nDelay = std::uint16_t(qBound(0, ShownDelay(i) + edit.delta, int(kDelayMax)));
    return edit;
}

QList<int> ParkGroupDelays(int ch)
{
    Park(ch);
    const QList<int> members = DelayGroupMembers(ch);
    for (int i : members) {
        if (g_CurGroup.output[i].nDelay != 0)
            Park(i);
    }
    return members;
}

QList<int> RestoreGroupDelays(int ch)
{
    Restore(ch);
    const QList<int> members = DelayGroupMembers(ch);
    for (int i : members) {
        if (g_CurGroup.output[i].nDelay == 0)
            Restore(i);
    }
    return members;
}
