#pragma once

#include <QList>
#include <QString>

constexpr int kSpeakerTypeCount = 32;

// Display names of the speaker-type codes; filled through the translator by
// the main dialog (context "Tovrin") and again on every language change.
extern QString g_strCHTypeName[kSpeakerTypeCount];
// The Chinese source literals of those names, in code order.
extern const char *const g_szCHTypeSourceName[kSpeakerTypeCount];

extern const QList<QList<int>> g_lstSpeakerGroup;   // rows the speaker view draws by
extern const QList<QList<int>> g_lstCHTypePair;     // left/right pairs
extern const QList<QList<int>> g_lstCHTypeMatch;
extern const QList<QList<int>> g_lstCHTypeKind;
extern QList<int> g_lstFreeLinkRoute;

// The name of a speaker-type code; codes outside the table (a byte from the
// device or a file) read as a blank name.
QString SpeakerTypeName(int code);
// Front mid-high, left and right: codes with a name that no speaker-type
// menu offers.
constexpr int kFrontMidHighLeft = 4;
constexpr int kFrontMidHighRight = 10;
// A code the speaker-type menu offers: any of the table but front mid-high.
bool IsOfferedSpeakerType(int code);
// Row of g_lstSpeakerGroup holding the code, -1 for none.
int SpeakerGroupRow(int code);

bool IsSameTypeKind(int a, int b);
QList<int> GetLinkableChannels(int type);
bool HasLinkablePair();
void ResetFreeLinkRoutes();

// Left/right channel pairs found from the speaker types.
struct ChannelPairSlot
{
    int first = -1;
    int second = -1;
    bool used = false;
};
constexpr int kChannelPairSlots = 6;
extern ChannelPairSlot g_ChannelPairs[kChannelPairSlots];
void FindChannelPairs();
bool HasChannelPairs();

// One more than the largest output link group in use, at least 1.
int NextFreeLinkGroup();
