/*
 * Checks the speaker-type tables and the helpers that pair channels for linking, all driven by the
 * speaker codes in `g_SYSData.nCHType`. The type tables assign each code to one kind row and a
 * bounded name. The pairing helpers find channels whose types form a left/right pair.
 * `GetLinkableChannels` also records what it placed in `g_lstFreeLinkRoute`, so successive calls
 * depend on each other until `InitParamMemory` clears that list.
 */
#include "model/Model.h"

#include <QtTest>

// Speaker-type tables and the link-pairing helpers.
class TestSpeakerTypes : public QObject
{
    Q_OBJECT

private slots:
    void init() { InitParamMemory(); }

    void everyCodeInOneSpeakerRow();
    void namesAreBounded();
    void sameKind();
    void linkableChannels();
    void linkableChannelsOfUnpairedType();
    void linkablePair_data();
    void linkablePair();
    void channelPairs();
    void nextFreeLinkGroup();
};

void TestSpeakerTypes::everyCodeInOneSpeakerRow()
{
    // Each code from 1 to `kSpeakerTypeCount - 1` must appear in exactly one row. Code 0 is in
    // none, so `SpeakerGroupRow` gives -1 for it and for 200.
    for (int code = 1; code < kSpeakerTypeCount; ++code) {
        int rows = 0;
        for (const QList<int> &row : g_lstSpeakerGroup)
            rows += row.count(code);
        QVERIFY2(rows == 1, qPrintable(QString::number(code)));
    }
    QCOMPARE(SpeakerGroupRow(0), -1);
    QCOMPARE(SpeakerGroupRow(24), 8);
    QCOMPARE(SpeakerGroupRow(200), -1);
}

void TestSpeakerTypes::namesAreBounded()
{
    g_strCHTypeName[31] = QStringLiteral("rear right mid-low");
    // Names are looked up in `g_strCHTypeName`; codes 32, 255 and -1 are out of range and give an
    // empty string.
    QCOMPARE(SpeakerTypeName(31), QStringLiteral("rear right mid-low"));
    QCOMPARE(SpeakerTypeName(32), QString());
    QCOMPARE(SpeakerTypeName(255), QString());
    QCOMPARE(SpeakerTypeName(-1), QString());
    // The source names are stored as UTF-8 bytes and decoded with `fromUtf8`.
    QCOMPARE(QString::fromUtf8(g_szCHTypeSourceName[0]), QStringLiteral("空"));
    QCOMPARE(QString::fromUtf8(g_szCHTypeSourceName[31]), QStringLiteral("后右中低"));
}

void TestSpeakerTypes::sameKind()
{
    // Codes 1 and 16 share a kind row, as do 22 and 24.
    QVERIFY(IsSameTypeKind(1, 16));
    QVERIFY(IsSameTypeKind(22, 24));
    QVERIFY(!IsSameTypeKind(1, 3));
    QVERIFY(!IsSameTypeKind(19, 19));   // centre types are in no kind row
}

void TestSpeakerTypes::linkableChannels()
{
    // Default types: channel 0 is 1 and channel 1 is 7, a left/right pair.
    QCOMPARE(GetLinkableChannels(1), (QList<int>{0, 1}));
    // The found channels are also stored in `g_lstFreeLinkRoute`. So the next call for the partner
    // type 7 finds nothing left to place, until `InitParamMemory` empties the list.
    QCOMPARE(g_lstFreeLinkRoute, (QList<int>{0, 1}));
    QCOMPARE(GetLinkableChannels(7), QList<int>());   // both placed already
    InitParamMemory();
    QVERIFY(g_lstFreeLinkRoute.isEmpty());
}

void TestSpeakerTypes::linkableChannelsOfUnpairedType()
{
    // Type 0 and the mono sub type 24 have no partner type, so nothing is found or recorded.
    QCOMPARE(GetLinkableChannels(0), QList<int>());
    QCOMPARE(GetLinkableChannels(24), QList<int>());
    QVERIFY(g_lstFreeLinkRoute.isEmpty());
}

void TestSpeakerTypes::linkablePair_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<bool>("pair");
    QTest::newRow("defaults") << QList<int>{1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 23} << true;
    QTest::newRow("no types") << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << false;
    // Two channels of the same type count as a pair. Type 24 and a single type-2 channel do not.
    QTest::newRow("two of one type") << QList<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << true;
    QTest::newRow("unpaired only") << QList<int>{24, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0} << false;
}

void TestSpeakerTypes::linkablePair()
{
    QFETCH(QList<int>, types);
    QFETCH(bool, pair);
    for (int ch = 0; ch < 12; ++ch)
        g_SYSData.nCHType[ch] = quint8(types.at(ch));
    QCOMPARE(HasLinkablePair(), pair);
}

void TestSpeakerTypes::channelPairs()
{
    g_SYSData.nCHType[0] = 7;   // right first: the pair is ordered left-hand first
    g_SYSData.nCHType[1] = 1;
    FindChannelPairs();
    QVERIFY(HasChannelPairs());
    // The channel holding type 1 (channel 1) comes first, before channel 0 with type 7.
    QCOMPARE(g_ChannelPairs[0].first, 1);
    QCOMPARE(g_ChannelPairs[0].second, 0);
    for (int ch = 0; ch < 12; ++ch)
        g_SYSData.nCHType[ch] = 0;
    FindChannelPairs();
    QVERIFY(!HasChannelPairs());
}

void TestSpeakerTypes::nextFreeLinkGroup()
{
    QCOMPARE(NextFreeLinkGroup(), 1);
    g_nLinkGroup[3] = 4;
    // With group 4 in use the answer is 5, not the unused 1, so the result is one past the highest
    // group in use.
    QCOMPARE(NextFreeLinkGroup(), 5);
}

QTEST_GUILESS_MAIN(TestSpeakerTypes)
#include "test_speaker_types.moc"
