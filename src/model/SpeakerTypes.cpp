/*
 * Holds the speaker-type names and the tables that group, pair and match type codes, plus helpers
 * that test and pair output channels by the types in the live system block. GetLinkableChannels
 * records each channel it hands out in g_lstFreeLinkRoute, so a channel is offered only once until
 * ResetFreeLinkRoutes empties the list. FindChannelPairs rebuilds g_ChannelPairs on each call, and
 * HasChannelPairs reads that result.
 */
#include "model/SpeakerTypes.h"

#include "model/ParamImage.h"

#include <QCoreApplication>

QString g_strCHTypeName[kSpeakerTypeCount];

// Untranslated names indexed by type code. QT_TRANSLATE_NOOP only marks each one for extraction
// under the Tovrin context and yields the literal unchanged.
const char *const g_szCHTypeSourceName[kSpeakerTypeCount] = {
    QT_TRANSLATE_NOOP("Tovrin", "空"),
    QT_TRANSLATE_NOOP("Tovrin", "前左高频"),
    QT_TRANSLATE_NOOP("Tovrin", "前左中频"),
    QT_TRANSLATE_NOOP("Tovrin", "前左低频"),
    QT_TRANSLATE_NOOP("Tovrin", "前左中高"),
    QT_TRANSLATE_NOOP("Tovrin", "前左中低"),
    QT_TRANSLATE_NOOP("Tovrin", "前左全频"),
    QT_TRANSLATE_NOOP("Tovrin", "前右高频"),
    QT_TRANSLATE_NOOP("Tovrin", "前右中频"),
    QT_TRANSLATE_NOOP("Tovrin", "前右低频"),
    QT_TRANSLATE_NOOP("Tovrin", "前右中高"),
    QT_TRANSLATE_NOOP("Tovrin", "前右中低"),
    QT_TRANSLATE_NOOP("Tovrin", "前右全频"),
    QT_TRANSLATE_NOOP("Tovrin", "后左高频"),
    QT_TRANSLATE_NOOP("Tovrin", "后左低频"),
    QT_TRANSLATE_NOOP("Tovrin", "后左全频"),
    QT_TRANSLATE_NOOP("Tovrin", "后右高频"),
    QT_TRANSLATE_NOOP("Tovrin", "后右低频"),
    QT_TRANSLATE_NOOP("Tovrin", "后右全频"),
    QT_TRANSLATE_NOOP("Tovrin", "前中置高频"),
    QT_TRANSLATE_NOOP("Tovrin", "前中置中频"),
    QT_TRANSLATE_NOOP("Tovrin", "后中置高频"),
    QT_TRANSLATE_NOOP("Tovrin", "左超低频"),
    QT_TRANSLATE_NOOP("Tovrin", "右超低频"),
    QT_TRANSLATE_NOOP("Tovrin", "超低频"),
    QT_TRANSLATE_NOOP("Tovrin", "后左中频"),
    QT_TRANSLATE_NOOP("Tovrin", "后右中频"),
    QT_TRANSLATE_NOOP("Tovrin", "左环绕"),
    QT_TRANSLATE_NOOP("Tovrin", "右环绕"),
    QT_TRANSLATE_NOOP("Tovrin", "后中置中频"),
    QT_TRANSLATE_NOOP("Tovrin", "后左中低"),
    QT_TRANSLATE_NOOP("Tovrin", "后右中低"),
};

const QList<QList<int>> g_lstSpeakerGroup = {
    {1, 4, 13}, {2, 3, 5, 6, 14, 15, 25, 27, 30}, {7, 10, 16}, {8, 9, 11, 12, 17, 18, 26, 28, 31},
    {19}, {20}, {22}, {23}, {24}, {29}, {21},
};

// Left/right type pairs for linking; unlike kPartnerTypes, this table also pairs 19 with 21 and 20
// with 29.
const QList<QList<int>> g_lstCHTypePair = {
    {1, 7}, {2, 8}, {3, 9}, {4, 10}, {5, 11}, {6, 12}, {13, 16}, {14, 17},
    {15, 18}, {22, 23}, {19, 21}, {20, 29}, {25, 26}, {27, 28}, {30, 31},
};

const QList<QList<int>> g_lstCHTypeMatch = {
    {0}, {1, 4, 6}, {2, 4, 5, 6}, {3, 5, 6}, {4, 1, 2, 5, 6}, {5, 2, 3, 4, 6}, {6, 1, 2, 3, 4, 5},
    {7, 10, 12}, {8, 10, 11, 12}, {9, 11, 12}, {10, 7, 8, 11, 12}, {11, 8, 9, 10, 12},
    {12, 7, 8, 9, 10, 11}, {13, 15}, {14, 15}, {15, 13, 14}, {16, 18}, {17, 18}, {18, 16, 17},
    {19, 21}, {20, 21}, {21, 19, 20}, {22, 24}, {23, 24}, {24, 22, 23},
};

const QList<QList<int>> g_lstCHTypeKind = {
    {6, 12, 15, 18}, {1, 7, 13, 16}, {3, 9, 14, 17}, {2, 8, 25, 26},
    {4, 10}, {5, 11}, {22, 23, 24}, {27, 28},
};

QList<int> g_lstFreeLinkRoute;
ChannelPairSlot g_ChannelPairs[kChannelPairSlots];

namespace {

// Partners in the order the pairing walks them: the left-hand type first.
const QList<QList<int>> kPartnerTypes = {
    {1, 7}, {2, 8}, {3, 9}, {4, 10}, {5, 11}, {6, 12}, {13, 16}, {14, 17},
    {15, 18}, {22, 23}, {25, 26}, {27, 28}, {30, 31},
};

int rowContaining(const QList<QList<int>> &table, int code)
{
    for (int row = 0; row < table.size(); ++row)
        if (table.at(row).contains(code))
            return row;
    return -1;
}

// Returns the other type of type's pair and sets isLeft when type is the first entry. With no pair
// it returns -1 and leaves isLeft as it was; e.g. 8 gives 2 with isLeft false.
int partnerOf(int type, bool *isLeft)
{
    for (const QList<int> &pair : kPartnerTypes) {
        if (pair.at(0) == type) {
            *isLeft = true;
            return pair.at(1);
        }
        if (pair.at(1) == type) {
            *isLeft = false;
            return pair.at(0);
        }
    }
    return -1;
}

} // namespace

// Out-of-range codes give a null string.
QString SpeakerTypeName(int code)
{
    if (code < 0 || code >= kSpeakerTypeCount)
        return QString();
    return g_strCHTypeName[code];
}

bool IsOfferedSpeakerType(int code)
{
    return code >= 0 && code < kSpeakerTypeCount && code != kFrontMidHighLeft && code != kFrontMidHighRight;
}

int SpeakerGroupRow(int code)
{
    return rowContaining(g_lstSpeakerGroup, code);
}

bool IsSameTypeKind(int a, int b)
{
    for (const QList<int> &row : g_lstCHTypeKind)
        if (row.contains(a) && row.contains(b))
            return true;
    return false;
}

// Returns the channels whose type is in type's pair row and that were not yet handed out, and
// marks them handed out. With the default types, type 1 returns channels 0 and 1, and a later call
// for 7 returns nothing until the list is reset.
QList<int> GetLinkableChannels(int type)
{
    QList<int> channels;
    const int row = rowContaining(g_lstCHTypePair, type);
    if (row < 0)
        return channels;
    const QList<int> &pair = g_lstCHTypePair.at(row);
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        if (g_lstFreeLinkRoute.contains(ch) || !pair.contains(ChannelSpeakerType(ch)))
            continue;
        g_lstFreeLinkRoute.append(ch);
        channels.append(ch);
    }
    return channels;
}

// False while every channel has type 0. Otherwise true when two distinct channels have types in
// one pair row, including two channels of the same type.
bool HasLinkablePair()
{
    bool anyType = false;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        anyType = anyType || ChannelSpeakerType(ch) != 0;
    if (!anyType)
        return false;
    for (int a = 0; a < kOutputChannels; ++a) {
        const int row = rowContaining(g_lstCHTypePair, ChannelSpeakerType(a));
        if (row < 0)
            continue;
        for (int b = a + 1; b < kOutputChannels; ++b)
            if (g_lstCHTypePair.at(row).contains(ChannelSpeakerType(b)))
                return true;
    }
    return false;
}

void ResetFreeLinkRoutes()
{
    g_lstFreeLinkRoute.clear();
}

// Pairs each channel with the first later channel of its partner type and skips channels already
// placed in a slot; the left-hand type goes into first. The default types give (0,1), (2,3) and so
// on up to (10,11). The loop stops once every slot is used.
void FindChannelPairs()
{
    for (ChannelPairSlot &slot : g_ChannelPairs)
        slot = ChannelPairSlot();
    int nextSlot = 0;
    for (int ch = 0; ch < kOutputChannels && nextSlot < kChannelPairSlots; ++ch) {
        bool isLeft = false;
        const int partner = partnerOf(ChannelSpeakerType(ch), &isLeft);
        if (partner < 0)
            continue;
        bool taken = false;
        for (int s = 0; s < nextSlot; ++s)
            taken = taken || g_ChannelPairs[s].first == ch || g_ChannelPairs[s].second == ch;
        if (taken)
            continue;
        for (int other = ch + 1; other < kOutputChannels; ++other) {
            if (ChannelSpeakerType(other) != partner)
                continue;
            ChannelPairSlot &slot = g_ChannelPairs[nextSlot++];
            slot.first = isLeft ? ch : other;
            slot.second = isLeft ? other : ch;
            slot.used = true;
            break;
        }
    }
}

bool HasChannelPairs()
{
    for (const ChannelPairSlot &slot : g_ChannelPairs)
        if (slot.used)
            return true;
    return false;
}

// One more than the largest group in any of the 13 entries, element 0 included; e.g. a largest of
// 5 gives 6, and all zero gives 1.
int NextFreeLinkGroup()
{
    int largest = 0;
    for (int group : g_nLinkGroup)
        largest = qMax(largest, group);
    return qMax(1, largest + 1);
}
