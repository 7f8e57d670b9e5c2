/*
 * Pins the exact byte image that `InitParamMemory` builds: the system record, the output and input
 * channel records, the stored groups and the send frame template. It also checks that the default
 * tables and the factory image builders agree with that reset. It then tests the helpers that
 * derive a channel's crossover and mixer row from its speaker type in `g_SYSData.nCHType`, the
 * link, solo and lock markers, and per-channel saved crossover corners. Raw byte comparisons are
 * used throughout, so any layout or default change shows as a mismatch at a given offset.
 */
#include "model/Model.h"

#include <QtTest>

#include <cstring>
#include <type_traits>

// The reset defaults and the record helpers: the device and the preset files
// rely on every byte of these records.
class TestParamImage : public QObject
{
    Q_OBJECT

private slots:
    // Resets the shared records before each test and each data row, since most tests write into
    // them.
    void init() { InitParamMemory(); }

    void resetCopiesAreIdentical();
    void resetLeavesSentSystemZero();
    void systemDefaults();
    void outputDefaults();
    void musicDefaults();
    void storedGroupNames();
    void sendTemplate();
    void defaultTablesMatchTheReset();
    void factoryImageEqualsTheReset();
    void factoryImageLeavesTheGlobals();
    void crossoverByType_data();
    void crossoverByType();
    void mixRouteByType_data();
    void mixRouteByType();
    void unknownTypeLeavesChannel();
    void mixHiLevel_data();
    void mixHiLevel();
    void clearLinkGroupsKeepsBit7();
    void lockMarkers();
    void anyChannelLocked_data();
    void anyChannelLocked();
    void linkFollowers();
    void bassChannels();
    void savedCornersPerChannel();
};

void TestParamImage::resetCopiesAreIdentical()
{
    // The reset fills the current, default, sent and two bypass group copies with the same bytes.
    QCOMPARE(std::memcmp(&g_CurGroup, &g_DefGroup, sizeof(GroupData)), 0);
    QCOMPARE(std::memcmp(&g_CurGroup, &g_SentGroup, sizeof(GroupData)), 0);
    QCOMPARE(std::memcmp(&g_CurGroup, &g_BypassGroup, sizeof(GroupData)), 0);
    QCOMPARE(std::memcmp(&g_CurGroup, &g_EQBypassGroup, sizeof(GroupData)), 0);
    // The current group's name is all zero bytes, unlike the stored groups, which are
    // blank-filled.
    for (char c : g_CurGroup.szName)
        QCOMPARE(c, char(0));
}

void TestParamImage::resetLeavesSentSystemZero()
{
    SYSData zero;
    std::memset(&zero, 0, sizeof zero);
    QCOMPARE(std::memcmp(&g_SentSYSData, &zero, sizeof zero), 0);
    // After the reset the live system record holds defaults while its sent copy stays all zero.
    QVERIFY(std::memcmp(&g_SYSData, &zero, sizeof zero) != 0);
}

void TestParamImage::systemDefaults()
{
    // Every byte of the system part that preset files and the device carry.
    static const int expected[56] = {
        1, 0xFF, 60, 60, 60, 60, 60, 60,        // source, aux source, six master volumes
        60, 0, 0, 55, 0, 100, 1, 0,             // output control
        1, 7, 2, 8, 3, 9, 13, 16,               // speaker types of channels 0..7
        14, 17, 22, 23, 0, 0, 0, 0,             // channels 8..11, reserved, dynamic bass
        0, 2, 0, 0, 0xFF, 0, 0, 0,              // mixer item
        0, 0, 0, 0, 0, 0, 0, 1,                 // source presets, boot source
        0, 0, 0, 0, 0, 0, 0, 0,                 // stored-group selection
    };
    const auto *b = reinterpret_cast<const quint8 *>(&g_SYSData);
    for (int i = 0; i < 56; ++i)
        QVERIFY2(b[i] == expected[i], qPrintable(QStringLiteral("byte %1 is %2").arg(i).arg(b[i])));
    // Bytes 16..27 of the expected image are the same twelve codes read through `nCHType`.
    const quint8 types[12] = {1, 7, 2, 8, 3, 9, 13, 16, 14, 17, 22, 23};
    QCOMPARE(std::memcmp(g_SYSData.nCHType, types, 12), 0);
    for (int i = 56; i < 104; ++i)
        QCOMPARE(int(b[i]), 0);
}

void TestParamImage::outputDefaults()
{
    // The 31 reset band centres run from 20 Hz to 20 kHz in third-octave steps, identical on every
    // output channel.
    static const int freqs[31] = {20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630,
                                  800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000,
                                  12500, 16000, 20000};
    for (const OutputData &out : g_CurGroup.output) {
        for (int i = 0; i < 31; ++i) {
            QCOMPARE(int(out.eq[i].nFreq), freqs[i]);
            QCOMPARE(int(out.eq[i].nGain), 600);
            QCOMPARE(int(out.eq[i].nBW), 60);
            QCOMPARE(int(out.eq[i].nReserved), 0);
            QCOMPARE(int(out.eq[i].nType), 0);
        }
        QCOMPARE(int(out.bOn), 1);
        QCOMPARE(int(out.nPhase), 0);
        QCOMPARE(int(out.nGain), 600);
        QCOMPARE(int(out.nDelay), 0);
        QCOMPARE(int(out.nEQMode), 0);
        QCOMPARE(int(out.nFlag), 0);
        QCOMPARE(int(out.nBassPhase), 20);
        QCOMPARE(int(out.reserved1), 0);
        QCOMPARE(int(out.reserved2), 20);
        QCOMPARE(int(out.reserved3), 0);
        QCOMPARE(int(out.nSensitivity), 0);
        QCOMPARE(int(out.reserved4), 0);
        QCOMPARE(int(out.nLockFlag), 0x20);
        QCOMPARE(int(out.b3DOn), 0x20);
        // The reset password is five spaces and a zero byte.
        QCOMPARE(QByteArray(out.szPwd, 6), QByteArray("     \0", 6));
    }
    // Channel 10 is the left subwoofer (code 22); channel 0 the front-left tweeter.
    const HLPData &sub = g_CurGroup.output[10].hlp;
    QCOMPARE(int(sub.nHiFreq), 20);
    QCOMPARE(int(sub.nLoFreq), 55);
    QCOMPARE(int(sub.nHiType), 1);
    QCOMPARE(int(sub.nHiOct), 1);
    // Channel 0 has type 1, whose crossover is 3400 Hz to 20 kHz, as in the "tweeter 1" row below.
    QCOMPARE(int(g_CurGroup.output[0].hlp.nHiFreq), 3400);
    QCOMPARE(int(g_CurGroup.output[0].hlp.nLoFreq), 20000);
    // Types 1 and 22 get the same mixer row: inputs 0, 12, 14 and 16 at level 100, as in the
    // "front left sub 22" row below.
    for (int ch : {0, 10})
        for (int i = 0; i < 18; ++i)
            QCOMPARE(int(g_CurGroup.output[ch].nMix[i]), (i == 0 || i == 12 || i == 14 || i == 16) ? 100 : 0);
}

void TestParamImage::musicDefaults()
{
    static const int freqs[10] = {31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    const MusicData &m = g_CurGroup.music;
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(int(m.eq[i].nFreq), freqs[i]);
        QCOMPARE(int(m.eq[i].nBW), 52);
        QCOMPARE(int(m.eq[i].nGain), 600);
    }
    // Bytes 80..87 of the input record are checked raw. Byte 80 is 1, and bytes 82 and 83 form
    // little-endian 400 (0x90 | 0x01 << 8).
    const auto *b = reinterpret_cast<const quint8 *>(&m);
    QCOMPARE(int(b[80]), 1);
    QCOMPARE(int(b[82] | b[83] << 8), 400);
    for (int i : {81, 84, 85, 86, 87})
        QCOMPARE(int(b[i]), 0);
    QCOMPARE(int(m.hlp.nHiFreq), 20);
    QCOMPARE(int(m.hlp.nLoFreq), 20000);
    // The input crossover is Linkwitz-Riley at the first slope, unlike the outputs.
    QCOMPARE(int(m.hlp.nHiType), 0);
    QCOMPARE(int(m.hlp.nHiOct), 0);
    QCOMPARE(int(m.hlp.nLoType), 0);
    QCOMPARE(int(m.hlp.nLoOct), 0);
    // Bytes 104..111 are seven spaces and a zero, and bytes 96..103 are zero, covering the
    // record's last 16 bytes.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(b + 104), 8), QByteArray("       \0", 8));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(b + 96), 8), QByteArray(8, '\0'));
}

void TestParamImage::storedGroupNames()
{
    for (const GroupData &g : g_UserGroup) {
        // Stored groups are not filled with channel defaults: only the name is blank-filled, and
        // output gain stays 0.
        QCOMPARE(QByteArray(g.szName, 16), QByteArray(15, ' ') + QByteArray(1, '\0'));
        QCOMPARE(int(g.output[0].nGain), 0);
    }
}

void TestParamImage::sendTemplate()
{
    // The frame template starts with a fixed four-byte header and ends with 0xAA at
    // `kSendFrameSize - 1`.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(g_szSendFrame), 4), QByteArray("\x66\x66\x66\xEE"));
    QCOMPARE(int(g_szSendFrame[kSendFrameSize - 1]), 0xAA);
}

void TestParamImage::defaultTablesMatchTheReset()
{
    // The crossover item and mix row of the table are overwritten by the
    // speaker type, everything else must equal a reset channel.
    const auto *b = reinterpret_cast<const quint8 *>(&g_CurGroup.output[3]);
    // Channel 3 is compared byte by byte over its 296 bytes, skipping the 26 bytes at 256..281.
    for (int i = 0; i < 296; ++i) {
        if (i >= 256 && i < 282)
            continue;
        QVERIFY2(g_nDefOutputData[size_t(i)] == b[i], qPrintable(QStringLiteral("output byte %1").arg(i)));
    }
    const auto *m = reinterpret_cast<const quint8 *>(&g_CurGroup.music);
    // The input default table must match all 112 bytes of the reset input record.
    for (int i = 0; i < 112; ++i)
        QCOMPARE(g_nDefMusicData[size_t(i)], int(m[i]));
}

void TestParamImage::factoryImageEqualsTheReset()
{
    // Built over a group that holds something everywhere, name included.
    GroupData group;
    // Filling with 0x5A makes any byte that `FillFactoryGroup` leaves unwritten show up as a
    // mismatch.
    std::memset(&group, 0x5A, sizeof group);
    FillFactoryGroup(group, g_SYSData);
    QCOMPARE(std::memcmp(&group, &g_CurGroup, sizeof group), 0);
    // The factory system record equals the live one right after the reset.
    const SYSData system = FactorySystemData();
    QCOMPARE(std::memcmp(&system, &g_SYSData, sizeof system), 0);
}

void TestParamImage::factoryImageLeavesTheGlobals()
{
    // The live image as an edit left it: the factory image must neither read
    // its speaker types nor write into it.
    g_SYSData.nCHType[0] = 22;
    g_CurGroup.output[0].hlp.nHiFreq = 1234;
    g_CurGroup.szName[0] = 'X';
    const GroupData liveGroup = g_CurGroup;
    const SYSData liveSystem = g_SYSData;
    const GroupData defaults = g_DefGroup;

    SYSData system = FactorySystemData();
    QCOMPARE(int(system.nCHType[0]), 1);
    system.nCHType[0] = 3;    // a woofer where the reset puts a tweeter
    GroupData group;
    FillFactoryGroup(group, system);
    // Type 3 on channel 0 gives the 20..320 Hz crossover. Channel 1 keeps its own type 7 and gets
    // 3400 Hz, so types are read per channel from the `system` argument.
    QCOMPARE(int(group.output[0].hlp.nHiFreq), 20);
    QCOMPARE(int(group.output[0].hlp.nLoFreq), 320);
    QCOMPARE(int(group.output[1].hlp.nHiFreq), 3400);
    // The name is zeroed even though `group` was never initialised.
    QCOMPARE(int(group.szName[0]), 0);

    // The live group, system record and default group must all still hold the values taken before
    // the factory calls.
    QCOMPARE(std::memcmp(&liveGroup, &g_CurGroup, sizeof liveGroup), 0);
    QCOMPARE(std::memcmp(&liveSystem, &g_SYSData, sizeof liveSystem), 0);
    QCOMPARE(std::memcmp(&defaults, &g_DefGroup, sizeof defaults), 0);
}

void TestParamImage::crossoverByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("hi");
    QTest::addColumn<int>("lo");
    QTest::newRow("tweeter 1") << 1 << 3400 << 20000;
    QTest::newRow("rear centre high 21") << 21 << 3400 << 20000;
    QTest::newRow("mid 26") << 26 << 600 << 1900;
    QTest::newRow("woofer 17") << 17 << 20 << 320;
    QTest::newRow("mid-high 10") << 10 << 600 << 20000;
    QTest::newRow("mid-low 31") << 31 << 20 << 1600;
    QTest::newRow("centre mid 29") << 29 << 200 << 5000;
    QTest::newRow("mono sub 24") << 24 << 20 << 55;
    QTest::newRow("surround 28") << 28 << 250 << 20000;
    // Type 0 and type 33 both get the full 20..20000 Hz range, while type 40 leaves the channel
    // untouched in `unknownTypeLeavesChannel`.
    QTest::newRow("none 0") << 0 << 20 << 20000;
    QTest::newRow("full 33") << 33 << 20 << 20000;
}

void TestParamImage::crossoverByType()
{
    QFETCH(int, type);
    QFETCH(int, hi);
    QFETCH(int, lo);
    // Every crossover field starts away from its result, so each one must be rewritten; afterwards
    // both filter types and slopes are 1.
    g_CurGroup.output[5].hlp = HLPData{1000, 2, 5, 2000, 0, 7};
    g_SYSData.nCHType[5] = quint8(type);
    SetDefaultCrossover(5);
    const HLPData &h = g_CurGroup.output[5].hlp;
    QCOMPARE(int(h.nHiFreq), hi);
    QCOMPARE(int(h.nLoFreq), lo);
    QCOMPARE(int(h.nHiType), 1);
    QCOMPARE(int(h.nLoType), 1);
    QCOMPARE(int(h.nHiOct), 1);
    QCOMPARE(int(h.nLoOct), 1);
}

void TestParamImage::mixRouteByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<int>>("inputs");
    QTest::newRow("none clears all") << 0 << 0 << QList<int>{};
    QTest::newRow("front left sub 22") << 22 << 100 << QList<int>{0, 12, 14, 16};
    QTest::newRow("front right 12") << 12 << 100 << QList<int>{1, 13, 15, 17};
    QTest::newRow("left surround 27") << 27 << 100 << QList<int>{2, 12, 14, 16};
    QTest::newRow("rear right 31") << 31 << 100 << QList<int>{3, 13, 15, 17};
    // Unlike the other right-hand types, 28 also gets input 11.
    QTest::newRow("right surround 28 takes input 12") << 28 << 100 << QList<int>{3, 11, 13, 15, 17};
    // Centre types get level 50 on both sides; the mono sub gets the same inputs at 100.
    QTest::newRow("front centre 19") << 19 << 50 << QList<int>{0, 1, 12, 13, 14, 15, 16, 17};
    QTest::newRow("rear centre 29") << 29 << 50 << QList<int>{2, 3, 12, 13, 14, 15, 16, 17};
    QTest::newRow("mono sub 24") << 24 << 100 << QList<int>{0, 1, 12, 13, 14, 15, 16, 17};
}

void TestParamImage::mixRouteByType()
{
    QFETCH(int, type);
    QFETCH(int, level);
    QFETCH(QList<int>, inputs);
    // Prefilling with 77 makes any slot the route leaves unset visible; slots not in `inputs` must
    // become 0.
    std::memset(g_CurGroup.output[2].nMix, 77, 18);
    g_SYSData.nCHType[2] = quint8(type);
    SetDefaultMixRoute(2);
    for (int i = 0; i < 18; ++i)
        QCOMPARE(int(g_CurGroup.output[2].nMix[i]), inputs.contains(i) ? level : 0);
}

void TestParamImage::unknownTypeLeavesChannel()
{
    const OutputData before = g_CurGroup.output[4];
    g_SYSData.nCHType[4] = 40;
    SetDefaultCrossover(4);
    SetDefaultMixRoute(4);
    QCOMPARE(std::memcmp(&before, &g_CurGroup.output[4], sizeof before), 0);
    // Channel indices -1 and 12 are outside 0..11; the test only requires that these calls return
    // without touching anything checked.
    SetDefaultCrossover(-1);
    SetDefaultMixRoute(12);   // out of range: nothing happens
}

void TestParamImage::mixHiLevel_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("in11");
    QTest::addColumn<int>("in12");
    // `SetDefaultMixHiLevel` sets only mixer slots 10 and 11: left 100/0, centre 50/50, mono
    // 100/100 and right 0/100. Types 0 and 40 clear both slots.
    QTest::newRow("left 30") << 30 << 100 << 0;
    QTest::newRow("centre 21") << 21 << 50 << 50;
    QTest::newRow("mono 24") << 24 << 100 << 100;
    QTest::newRow("right 28") << 28 << 0 << 100;
    QTest::newRow("none 0") << 0 << 0 << 0;
    QTest::newRow("unknown 40") << 40 << 0 << 0;
}

void TestParamImage::mixHiLevel()
{
    QFETCH(int, type);
    QFETCH(int, in11);
    QFETCH(int, in12);
    g_SYSData.nCHType[1] = quint8(type);
    g_CurGroup.output[1].nMix[10] = 9;
    g_CurGroup.output[1].nMix[11] = 9;
    SetDefaultMixHiLevel(1);
    QCOMPARE(int(g_CurGroup.output[1].nMix[10]), in11);
    QCOMPARE(int(g_CurGroup.output[1].nMix[11]), in12);
}

void TestParamImage::clearLinkGroupsKeepsBit7()
{
    g_CurGroup.output[0].nFlag = 0xFF;
    g_nLinkGroup[0] = 5;
    g_nLinkGroup[3] = 2;
    g_nDelayLinkGroup[4] = 3;
    g_nSoloFlag[6] = 1;
    g_nLinkMode = 2;
    ClearLinkGroups();
    // Every flag bit except bit 7 is cleared: 0xFF becomes 0x80.
    QCOMPARE(int(g_CurGroup.output[0].nFlag), 0x80);
    // Link groups are cleared from index 1 on, while index 0 and `g_nLinkMode` keep their values;
    // delay-link and solo entries are cleared too.
    QCOMPARE(g_nLinkGroup[3], 0);
    QCOMPARE(g_nLinkGroup[0], 5);
    QCOMPARE(g_nDelayLinkGroup[4], 0);
    QCOMPARE(g_nSoloFlag[6], 0);
    QCOMPARE(g_nLinkMode, 2);
}

void TestParamImage::lockMarkers()
{
    std::memcpy(g_CurGroup.output[0].szPwd, "abc123", 6);
    // Locking sets the marker to 0x21 on all twelve channels, and unlocking sets it back to 0x20.
    // The password bytes are never touched.
    SetLockMarkers(true);
    for (const OutputData &o : g_CurGroup.output)
        QCOMPARE(int(o.nLockFlag), 0x21);
    SetLockMarkers(false);
    for (const OutputData &o : g_CurGroup.output)
        QCOMPARE(int(o.nLockFlag), 0x20);
    QCOMPARE(QByteArray(g_CurGroup.output[0].szPwd, 6), QByteArray("abc123"));
}

void TestParamImage::anyChannelLocked_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("marker");
    QTest::addColumn<bool>("locked");
    QTest::newRow("only channel 11 locked") << 11 << 0x21 << true;
    QTest::newRow("other marker value") << 3 << 0x22 << false;
    QTest::newRow("zero marker") << 0 << 0x00 << false;
}

void TestParamImage::anyChannelLocked()
{
    QFETCH(int, channel);
    QFETCH(int, marker);
    QFETCH(bool, locked);
    // After the reset no channel is locked; only the exact value 0x21 counts, not 0x22 or 0.
    QVERIFY(!IsAnyChannelLocked());
    g_CurGroup.output[channel].nLockFlag = quint8(marker);
    QCOMPARE(IsAnyChannelLocked(), locked);
}

void TestParamImage::linkFollowers()
{
    g_nLinkGroup[1] = 2;   // channel 0
    g_nLinkGroup[4] = 2;   // channel 3
    g_nLinkGroup[5] = 1;   // channel 4
    // Channel 3 follows channel 0 because both are in group 2. A channel does not follow itself,
    // channel 4 is in group 1, and channel 12 is out of range.
    QVERIFY(IsLinkFollower(3, 0));
    QVERIFY(!IsLinkFollower(0, 0));
    QVERIFY(!IsLinkFollower(4, 0));
    QVERIFY(!IsLinkFollower(1, 2));   // both unlinked
    QVERIFY(!IsLinkFollower(12, 0));
}

void TestParamImage::bassChannels()
{
    g_nCurRoute = 10;   // code 22
    // The check uses the type of channel `g_nCurRoute`: types 22 and 3 are bass and type 1 is not.
    QVERIFY(IsCurChannelBass());
    QVERIFY(IsSubwooferType(11));
    g_nCurRoute = 4;    // code 3, a woofer
    QVERIFY(IsCurChannelBass());
    g_nCurRoute = 0;
    QVERIFY(!IsCurChannelBass());
}

void TestParamImage::savedCornersPerChannel()
{
    // The crossover forms park one corner per channel; a single shared value
    // would hand one channel's corner to another.
    QCOMPARE(int(std::extent<decltype(g_nSaveHiFreq)>::value), 16);
    QCOMPARE(int(std::extent<decltype(g_nSaveLoFreq)>::value), 16);
    g_nSaveHiFreq[3] = 120;
    g_nSaveLoFreq[11] = 8000;
    QCOMPARE(g_nSaveHiFreq[2], 0);
    QCOMPARE(g_nSaveLoFreq[10], 0);
    // Both entries are put back to zero after the test.
    g_nSaveHiFreq[3] = 0;
    g_nSaveLoFreq[11] = 0;
}

QTEST_GUILESS_MAIN(TestParamImage)
#include "test_param_image.moc"
