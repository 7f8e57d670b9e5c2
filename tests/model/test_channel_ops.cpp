/*
 * Checks the copy and paste actions on the shared parameter image and the small helpers around
 * them: channel-to-channel copy, the input and output clipboards, band and crossover frequency
 * limits, linked-channel moves, MD5 text and the serial log file. Every test writes into the
 * global group records and then reads them back. `init()` resets that shared memory before each
 * test, so no test depends on what an earlier one left behind.
 */
#include "model/Model.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

// Channel copy, clipboard and the small helpers of the copy/paste actions.
class TestChannelOps : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls `init()` before every test function and before every data row, so each row
    // starts from the reset defaults.
    void init() { InitParamMemory(); }

    void copyChannel_data();
    void copyChannel();
    void copyIgnoresBadChannels();
    void inputCopy();
    void clipboardRoundTrip();
    void clampBandFreq_data();
    void clampBandFreq();
    void crossFreqLimits_data();
    void crossFreqLimits();
    void moveLinkFollowers();
    void md5();
    void serialLog();
};

void TestChannelOps::copyChannel_data()
{
    QTest::addColumn<bool>("keepSwitches");
    // With false, the switch fields of the source go to the destination; with true, the
    // destination keeps its own.
    QTest::newRow("switches travel") << false;
    QTest::newRow("switches kept") << true;
}

void TestChannelOps::copyChannel()
{
    QFETCH(bool, keepSwitches);
    OutputData &src = g_CurGroup.output[0];
    src.eq[5].nGain = 700;
    src.nGain = 300;
    src.nEQMode = 1;
    src.hlp.nHiFreq = 999;
    // The reset values are `bOn` 1, `nPhase` 0 and `nFlag` 0, so these three differ from the
    // defaults and show which way each switch went.
    src.bOn = 0;
    src.nPhase = 1;
    src.nFlag = 0x41;
    src.nDelay = 77;
    CopyOutputChannel(0, 3, keepSwitches);
    const OutputData &dst = g_CurGroup.output[3];
    QCOMPARE(int(dst.eq[5].nGain), 700);
    QCOMPARE(int(dst.nGain), 300);
    QCOMPARE(int(dst.nEQMode), 1);
    QCOMPARE(int(dst.hlp.nHiFreq), 999);
    QCOMPARE(int(dst.nDelay), 0);   // never copied
    // Kept switches leave channel 3 at its reset values 1, 0 and 0; otherwise it gets the source's
    // 0, 1 and 0x41.
    QCOMPARE(int(dst.bOn), keepSwitches ? 1 : 0);
    QCOMPARE(int(dst.nPhase), keepSwitches ? 0 : 1);
    QCOMPARE(int(dst.nFlag), keepSwitches ? 0 : 0x41);
}

void TestChannelOps::copyIgnoresBadChannels()
{
    // Snapshot of the whole group, so a stray write anywhere in it fails the byte comparison
    // below.
    const GroupData before = g_CurGroup;
    // There are twelve output channels, so 12 and the negative indices fall outside 0..11 and must
    // change nothing.
    CopyOutputChannel(0, 12, false);
    CopyOutputChannel(-1, 0, false);
    CopyOutputToClipboard(12);
    PasteOutputFromClipboard(-3);
    QCOMPARE(std::memcmp(&before, &g_CurGroup, sizeof before), 0);
}

void TestChannelOps::inputCopy()
{
    // Both records are local copies, so `CopyInputRecord` is tested on its references, not on the
    // globals.
    MusicData from = g_CurGroup.music;
    from.eq[2].nGain = 650;
    from.settings[2] = 0x34;
    from.settings[3] = 0x12;
    from.settings[0] = 9;   // not part of the copy
    from.hlp.nLoFreq = 5000;
    MusicData to = g_CurGroup.music;
    CopyInputRecord(to, from);
    QCOMPARE(int(to.eq[2].nGain), 650);
    // Bytes 2 and 3 form one little-endian 16-bit value: 0x34 | 0x12 << 8 = 0x1234.
    QCOMPARE(int(to.settings[2] | to.settings[3] << 8), 0x1234);
    // The destination keeps its reset value 1 in this byte.
    QCOMPARE(int(to.settings[0]), 1);
    QCOMPARE(int(to.hlp.nLoFreq), 5000);
}

void TestChannelOps::clipboardRoundTrip()
{
    // The clipboard carries the delay, unlike `CopyOutputChannel`, so the whole-record comparison
    // below includes it.
    g_CurGroup.output[1].nDelay = 960;
    CopyOutputToClipboard(1);
    PasteOutputFromClipboard(7);
    QCOMPARE(std::memcmp(&g_CurGroup.output[1], &g_CurGroup.output[7], sizeof(OutputData)), 0);
    g_CurGroup.music.eq[0].nGain = 610;
    CopyInputToClipboard();
    // The live value changes after the copy, so the paste must restore the clipboard value 610,
    // not keep the live 600.
    g_CurGroup.music.eq[0].nGain = 600;
    PasteInputFromClipboard();
    QCOMPARE(int(g_CurGroup.music.eq[0].nGain), 610);
}

void TestChannelOps::clampBandFreq_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("expected");
    // The reset band frequencies put band 10 at 200 Hz, between 160 and 250. So 210 passes, 100
    // rises to 160 and 900 drops to 250.
    QTest::newRow("between neighbours") << 10 << 210 << 210;
    QTest::newRow("below the left neighbour") << 10 << 100 << 160;
    QTest::newRow("above the right neighbour") << 10 << 900 << 250;
    // Band 0 has only band 1 (25 Hz) as a neighbour, and band 30 has only band 29 (16000 Hz).
    QTest::newRow("band 0 bounded only above") << 0 << 5 << 5;
    QTest::newRow("band 0 above") << 0 << 30 << 25;
    QTest::newRow("band 30 bounded only below") << 30 << 30000 << 30000;
    QTest::newRow("band 30 below") << 30 << 100 << 16000;
}

void TestChannelOps::clampBandFreq()
{
    QFETCH(int, band);
    QFETCH(int, hz);
    QFETCH(int, expected);
    QCOMPARE(ClampBandFreq(0, band, hz), expected);
}

void TestChannelOps::md5()
{
    // These are the well-known MD5 digests of "abc" and of empty input; a null `QString` hashes as
    // empty input.
    QCOMPARE(Md5Hex(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    QCOMPARE(Md5Hex(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

void TestChannelOps::serialLog()
{
    // The temporary directory and its files are removed when `dir` goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sn.txt"));
    AppendSerialLine(path, QStringLiteral("A1"));
    AppendSerialLine(path, QStringLiteral("B2"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each call appends its text plus CR LF without truncating the file, so two calls leave both
    // lines in order.
    QCOMPARE(file.readAll(), QByteArray("A1\r\nB2\r\n"));
    AppendSerialLine(dir.filePath(QStringLiteral("missing/dir/sn.txt")), QStringLiteral("x"));   // silently nothing
}

void TestChannelOps::crossFreqLimits_data()
{
    QTest::addColumn<bool>("high");
    QTest::addColumn<int>("hiFreq");
    QTest::addColumn<int>("loFreq");
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("limited");
    // A high-pass corner stays within 20 Hz and the channel's low-pass corner, capped at 20 kHz. A
    // low-pass corner stays within the high-pass corner (at least 20 Hz) and 20 kHz.
    QTest::newRow("high-pass inside") << true << 80 << 5000 << 120 << 120;
    QTest::newRow("high-pass held at its low-pass") << true << 80 << 5000 << 6000 << 5000;
    QTest::newRow("high-pass held at 20 Hz") << true << 80 << 5000 << 5 << 20;
    QTest::newRow("high-pass past 20 kHz") << true << 80 << 20000 << 30000 << 20000;
    QTest::newRow("low-pass inside") << false << 80 << 5000 << 3000 << 3000;
    QTest::newRow("low-pass held at its high-pass") << false << 80 << 5000 << 50 << 80;
    QTest::newRow("low-pass held at 20 kHz") << false << 80 << 5000 << 25000 << 20000;
    // With `nHiFreq` 0 the lower bound still becomes 20, so 10 is raised to 20.
    QTest::newRow("low-pass never below 20 Hz") << false << 0 << 5000 << 10 << 20;
}

void TestChannelOps::crossFreqLimits()
{
    QFETCH(bool, high);
    QFETCH(int, hiFreq);
    QFETCH(int, loFreq);
    QFETCH(int, hz);
    QFETCH(int, limited);
    HLPData hlp{};
    hlp.nHiFreq = quint16(hiFreq);
    hlp.nLoFreq = quint16(loFreq);
    QCOMPARE(LimitCrossFreq(hlp, high, hz), limited);
    // Comparing addresses proves `HLPFreq` and `HLPSlope` return references to the chosen field of
    // `hlp`, not copies.
    QCOMPARE(&HLPFreq(hlp, high), high ? &hlp.nHiFreq : &hlp.nLoFreq);
    QCOMPARE(&HLPSlope(hlp, high), high ? &hlp.nHiOct : &hlp.nLoOct);
}

void TestChannelOps::moveLinkFollowers()
{
    // `g_nLinkGroup` is indexed by channel plus one, so channels 0, 3 and 5 share group 2 and
    // channel 7 is alone in group 1.
    for (int ch : {0, 3, 5})
        g_nLinkGroup[ch + 1] = 2;
    g_nLinkGroup[7 + 1] = 1;
    g_CurGroup.output[3].nGain = 590;
    g_CurGroup.output[5].nGain = 100;
    g_CurGroup.output[7].nGain = 300;
    // Moves every other member of channel 0's group by +20 within 0..600. Channel 3 goes 590 to
    // 610 and is clamped to 600, channel 5 goes 100 to 120, and channel 7 in group 1 is untouched.
    // The leader itself keeps its reset gain, and the returned list names the channels moved.
    const QList<int> moved = MoveLinkFollowers(0, &OutputData::nGain, 20, 0, 600);
    QCOMPARE(moved, (QList<int>{3, 5}));
    QCOMPARE(int(g_CurGroup.output[0].nGain), int(g_DefGroup.output[0].nGain));
    QCOMPARE(int(g_CurGroup.output[3].nGain), 600);
    QCOMPARE(int(g_CurGroup.output[5].nGain), 120);
    QCOMPARE(int(g_CurGroup.output[7].nGain), 300);
    // A channel outside every group leads no one.
    QVERIFY(MoveLinkFollowers(8, &OutputData::nBassPhase, -10, 20, 200).isEmpty());
}

// Builds a `main()` with a `QCoreApplication` only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestChannelOps)
#include "test_channel_ops.moc"
