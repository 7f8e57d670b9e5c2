// The change scan: which difference goes first, what reaches the last-sent
// copy before the request, and how the request flags take precedence.
#include "DeviceTestSupport.h"

#include "device/BufDataProce.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/RequestFlags.h"

#include <QtTest>

#include <cstring>
#include <functional>
#include <mutex>

using namespace DeviceTest;

namespace {

// Records every request signal of one scan object as text.
class ScanRecorder
{
public:
    // Each lambda captures this recorder through add, so the recorder has to stay alive for as
    // long as the scan emits; in the tests below it is declared after the scan and used only while
    // both exist.
    explicit ScanRecorder(BufDataProce &scan)
    {
        auto add = [this](const QString &s) { m_log.append(s); };
        QObject::connect(&scan, &BufDataProce::sendSYSData, [add](int id) { add(QStringLiteral("sys %1").arg(id)); });
        QObject::connect(&scan, &BufDataProce::delPGGroup, [add](int g) { add(QStringLiteral("del %1").arg(g)); });
        QObject::connect(&scan, &BufDataProce::sendMusicData,
                         [add](int ch, int item) { add(QStringLiteral("music %1 %2").arg(ch).arg(item)); });
        QObject::connect(&scan, &BufDataProce::sendOutputData,
                         [add](int ch, int item) { add(QStringLiteral("out %1 %2").arg(ch).arg(item)); });
        // The signals without arguments are logged as fixed words, so an expected pass such as
        // "store+recall+sys 3" reads in the order the scan emitted them.
        QObject::connect(&scan, &BufDataProce::sendPresetFile, [add] { add(QStringLiteral("presetfile")); });
        QObject::connect(&scan, &BufDataProce::getAllUserProgrom, [add] { add(QStringLiteral("readall")); });
        QObject::connect(&scan, &BufDataProce::setDownMCUPreset, [add] { add(QStringLiteral("store")); });
        QObject::connect(&scan, &BufDataProce::setUpMCUPreset, [add] { add(QStringLiteral("recall")); });
    }

    // Runs passes until one emits only the status poll; each pass's requests
    // joined by "+".
    QStringList untilIdle(BufDataProce &scan, int maxPasses = 50)
    {
        // A pass that emits exactly the status poll "sys 3" ends the loop and is not kept. An
        // empty result therefore means the first pass was already idle, while a scan that never
        // idles returns all maxPasses passes, and the comparison fails.
        QStringList passes;
        for (int i = 0; i < maxPasses; ++i) {
            m_log.clear();
            scan.CompareAndSendData();
            const QString pass = m_log.join(QLatin1Char('+'));
            if (pass == QLatin1String("sys 3"))
                break;
            passes.append(pass);
        }
        return passes;
    }

    // Runs a single pass with no idle check, so a quiet pass shows up as "sys 3" instead of being
    // dropped.
    QString once(BufDataProce &scan)
    {
        m_log.clear();
        scan.CompareAndSendData();
        return m_log.join(QLatin1Char('+'));
    }

private:
    QStringList m_log;
};

using Edit = std::function<void()>;

// Items are 8 bytes long inside a channel's OutputData, so item 33 of channel 6 starts 264 bytes
// into output[6] and covers nMix[0] to nMix[7].
quint8 *outItem(GroupData &g, int ch, int item)
{
    return reinterpret_cast<quint8 *>(&g.output[ch]) + 8 * item;
}

// Gives raw access to the system block by offset, so a row can touch a byte whose item is fixed by
// the scan rather than by a field name.
quint8 *sysByte(int offset) { return reinterpret_cast<quint8 *>(&g_SYSData) + offset; }

}   // namespace

// Registering the std::function type lets an edit be stored in a QTest data column.
Q_DECLARE_METATYPE(Edit)

class TestChangeScan : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls init before every test function and every data row, so each row starts from the
    // reset image with nothing left over from the previous one.
    void init() { ResetImage(); }

    void order_data();
    void order();
    void copiesBeforeTheRequest();
    void singleByteItemsSendOncePerByte();
    void dirtyMark_data();
    void dirtyMark();
    void pendingTransfer();
    void pendingStoreAndRecallInOnePass();
    void pendingPresetFileBeforeStore();
};

// Each row gives an edit and the passes expected until idle. Every change is one request per pass,
// and an unchanged image gives an empty list.
void TestChangeScan::order_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("passes");

    QTest::newRow("nothing changed") << Edit([] {}) << QStringList{};
    QTest::newRow("bands before channel settings") << Edit([] {
        g_CurGroup.output[0].nGain = 500;
        g_CurGroup.output[2].eq[4].nGain = 650;
    }) << QStringList{QStringLiteral("out 2 4"), QStringLiteral("out 0 31")};
    QTest::newRow("channel settings order 31 32 33/34 36 35") << Edit([] {
        OutputData &o = g_CurGroup.output[7];
        o.nSensitivity = 3;        // item 35
        o.nLockFlag = 0x21;        // item 36
        o.nMix[9] = 44;            // item 34 byte 1
        o.hlp.nHiFreq = 90;        // item 32
        o.nPhase = 1;              // item 31
    }) << QStringList{QStringLiteral("out 7 31"), QStringLiteral("out 7 32"), QStringLiteral("out 7 34"),
                      QStringLiteral("out 7 36"), QStringLiteral("out 7 35")};
    // The expected order follows the byte's place within its item, not the item number: byte 0 of
    // item 34 goes out before byte 1 of item 33.
    QTest::newRow("mix bytes interleaved across items 33 and 34") << Edit([] {
        g_CurGroup.output[1].nMix[1] = 11;   // item 33 byte 1
        g_CurGroup.output[1].nMix[8] = 22;   // item 34 byte 0
    }) << QStringList{QStringLiteral("out 1 34"), QStringLiteral("out 1 33")};
    // Channel 1's band 30 precedes channel 3's band 0, so for bands the channel decides the order
    // before the band index does.
    QTest::newRow("channel order within bands") << Edit([] {
        g_CurGroup.output[3].eq[0].nFreq = 21;
        g_CurGroup.output[1].eq[30].nBW = 10;
    }) << QStringList{QStringLiteral("out 1 30"), QStringLiteral("out 3 0")};
    // The order is fixed by the scan and is neither numeric nor by offset: item 52 at offset 48
    // goes before item 8 at offset 36.
    QTest::newRow("system items 2 5 6 7 52 8 10") << Edit([] {
        *sysByte(40) = 1;   // item 10
        *sysByte(36) = 2;   // item 8
        *sysByte(48) = 3;   // item 52
        *sysByte(24) = 4;   // item 7
        *sysByte(16) = 5;   // item 6
        *sysByte(14) = 0;   // item 5
        *sysByte(3) = 40;   // item 2
    }) << QStringList{QStringLiteral("sys 2"), QStringLiteral("sys 5"), QStringLiteral("sys 6"),
                      QStringLiteral("sys 7"), QStringLiteral("sys 52"), QStringLiteral("sys 8"),
                      QStringLiteral("sys 10")};
    QTest::newRow("device information never compared") << Edit([] {
        std::memcpy(g_SYSData.szDeviceSN, "SN-1", 4);
        g_SYSData.deviceInfo[0] = 9;
    }) << QStringList{};
    QTest::newRow("system before input before output") << Edit([] {
        g_CurGroup.output[0].eq[0].nGain = 601;
        g_CurGroup.music.eq[2].nGain = 601;
        g_SYSData.nMainSource = 3;
    }) << QStringList{QStringLiteral("sys 2"), QStringLiteral("music 0 2"), QStringLiteral("out 0 0")};
    // What is checked is the order of the expected passes, not the order of the assignments; the
    // one image change comes after every flag request.
    QTest::newRow("flags before image, in their order") << Edit([] {
        g_SYSData.nMainSource = 3;
        g_bReqSendEffName = true;
        g_nDelPGGroup = 4;
        g_bReqFactoryReset = true;
        g_bReqAllUserProgrom = true;
    }) << QStringList{QStringLiteral("readall"), QStringLiteral("sys 96"), QStringLiteral("del 4"),
                      QStringLiteral("sys 0"), QStringLiteral("sys 2")};
}

void TestChangeScan::order()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, passes);
    BufDataProce scan;
    ScanRecorder rec(scan);
    {
        // The edit is made under g_ImageMutex, just as edits from another thread would be.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        edit();
    }
    QCOMPARE(rec.untilIdle(scan), passes);
    // Once the scan is idle, the last-sent copy must equal the image for input, outputs and the
    // first 56 system bytes, and the group delete must have been consumed back to 0.
    QVERIFY(std::memcmp(&g_CurGroup.music, &g_SentGroup.music, sizeof(MusicData)) == 0);
    QVERIFY(std::memcmp(g_CurGroup.output, g_SentGroup.output, sizeof(g_CurGroup.output)) == 0);
    QVERIFY(std::memcmp(&g_SYSData, &g_SentSYSData, 56) == 0);
    QCOMPARE(g_nDelPGGroup, 0);
}

void TestChangeScan::copiesBeforeTheRequest()
{
    // The whole band reaches the copy at once, and nothing of the next band.
    BufDataProce scan;
    ScanRecorder rec(scan);
    g_CurGroup.output[4].eq[9].nGain = 610;
    g_CurGroup.output[4].eq[9].nFreq = 170;
    g_CurGroup.output[4].eq[10].nGain = 620;
    QCOMPARE(rec.once(scan), QStringLiteral("out 4 9"));
    QCOMPARE(int(g_SentGroup.output[4].eq[9].nGain), 610);
    QCOMPARE(int(g_SentGroup.output[4].eq[9].nFreq), 170);
    // Band 10 of the sent copy still holds 600, which shows that one pass copies only the band it
    // requests.
    QCOMPARE(int(g_SentGroup.output[4].eq[10].nGain), 600);
}

void TestChangeScan::singleByteItemsSendOncePerByte()
{
    BufDataProce scan;
    ScanRecorder rec(scan);
    g_CurGroup.output[6].nMix[0] = 1;
    g_CurGroup.output[6].nMix[3] = 2;
    g_CurGroup.output[6].nMix[5] = 3;
    // sent points into the global g_SentGroup, so it shows each pass's copy without being fetched
    // again.
    const quint8 *sent = outItem(g_SentGroup, 6, 33);
    QCOMPARE(rec.once(scan), QStringLiteral("out 6 33"));
    // Each pass copies only the first differing byte of item 33. After pass one, byte 3 still
    // holds its default; byte 3 follows in pass two and byte 5 in pass three.
    QCOMPARE(int(sent[0]), 1);
    QCOMPARE(int(sent[3]), int(g_DefGroup.output[6].nMix[3]));
    QCOMPARE(rec.once(scan), QStringLiteral("out 6 33"));
    QCOMPARE(int(sent[3]), 2);
    QCOMPARE(int(sent[5]), int(g_DefGroup.output[6].nMix[5]));
    QCOMPARE(rec.once(scan), QStringLiteral("out 6 33"));
    QCOMPARE(int(sent[5]), 3);
    QCOMPARE(rec.once(scan), QStringLiteral("sys 3"));

    // Item 52 and input item 13 go one byte at a time as well.
    g_SYSData.reserved49[0] = 7;
    // With the passes expected below, nCurPGGroup also sits in item 52: two changed bytes there
    // give two "sys 52" passes, and the two reserved input bytes give two of item 13.
    g_SYSData.nCurPGGroup = 2;
    g_CurGroup.music.reserved[8] = 1;
    g_CurGroup.music.reserved[9] = 1;
    QCOMPARE(rec.untilIdle(scan), (QStringList{QStringLiteral("sys 52"), QStringLiteral("sys 52"),
                                               QStringLiteral("music 0 13"), QStringLiteral("music 0 13")}));
}

// Lists which changed items set g_bEffNameDirty. Output items 31 and 36, input items 10 and 13,
// and the system item leave it clear.
void TestChangeScan::dirtyMark_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("dirty");
    QTest::newRow("output band") << Edit([] { g_CurGroup.output[0].eq[3].nGain = 590; }) << true;
    QTest::newRow("output item 31") << Edit([] { g_CurGroup.output[0].bOn = 0; }) << false;
    QTest::newRow("output item 32") << Edit([] { g_CurGroup.output[0].hlp.nLoOct = 2; }) << true;
    QTest::newRow("output mix") << Edit([] { g_CurGroup.output[0].nMix[12] = 0; }) << true;
    QTest::newRow("output item 35") << Edit([] { g_CurGroup.output[0].nSensitivity = 1; }) << true;
    QTest::newRow("output item 36") << Edit([] { g_CurGroup.output[0].b3DOn = 1; }) << false;
    QTest::newRow("input band") << Edit([] { g_CurGroup.music.eq[0].nType = 3; }) << true;
    QTest::newRow("input item 10") << Edit([] { g_CurGroup.music.settings[0] = 0; }) << false;
    QTest::newRow("input item 11") << Edit([] { g_CurGroup.music.hlp.nHiFreq = 30; }) << true;
    QTest::newRow("input item 13") << Edit([] { g_CurGroup.music.reserved[15] = 1; }) << false;
    QTest::newRow("system item") << Edit([] { g_SYSData.nMainVol[0] = 1; }) << false;
}

void TestChangeScan::dirtyMark()
{
    QFETCH(Edit, edit);
    QFETCH(bool, dirty);
    BufDataProce scan;
    ScanRecorder rec(scan);
    edit();
    // Every edit here is expected to take exactly one non-idle pass before the flag is read.
    QCOMPARE(rec.untilIdle(scan).size(), 1);
    QCOMPARE(g_bEffNameDirty, dirty);
}

void TestChangeScan::pendingTransfer()
{
    // While a transfer is pending the image is left alone; edits made
    // meanwhile follow once the request has gone out.
    BufDataProce scan;
    ScanRecorder rec(scan);
    g_bTransferPending = true;
    g_CurGroup.output[2].eq[2].nGain = 700;
    // While a transfer is pending, each pass emits only the poll and copies nothing, so the sent
    // band keeps 600.
    QCOMPARE(rec.once(scan), QStringLiteral("sys 3"));
    QCOMPARE(rec.once(scan), QStringLiteral("sys 3"));
    QCOMPARE(int(g_SentGroup.output[2].eq[2].nGain), 600);
    g_bReqDownPresetFile = true;
    // The pass that emits presetfile emits nothing else, clears g_bTransferPending and leaves the
    // request flag set for its slot.
    QCOMPARE(rec.once(scan), QStringLiteral("presetfile"));
    QVERIFY(!g_bTransferPending);
    QVERIFY(g_bReqDownPresetFile);   // the download slot clears it
    QCOMPARE(rec.untilIdle(scan), QStringList{QStringLiteral("out 2 2")});
}

void TestChangeScan::pendingStoreAndRecallInOnePass()
{
    BufDataProce scan;
    ScanRecorder rec(scan);
    g_bTransferPending = true;
    g_bReqDownMCUPreset = true;
    g_bReqUpMCUPreset = true;
    // A pending transfer lets store and recall go out in the same pass as the poll, and that pass
    // clears all three flags.
    QCOMPARE(rec.once(scan), QStringLiteral("store+recall+sys 3"));
    QVERIFY(!g_bTransferPending && !g_bReqDownMCUPreset && !g_bReqUpMCUPreset);
}

void TestChangeScan::pendingPresetFileBeforeStore()
{
    BufDataProce scan;
    ScanRecorder rec(scan);
    g_bTransferPending = true;
    g_bReqDownAllPreset = true;
    g_bReqDownMCUPreset = true;
    // The preset file takes the pass by itself, and the store waits.
    QCOMPARE(rec.once(scan), QStringLiteral("presetfile"));
    // Cleared by hand here, as its slot would do.
    g_bReqDownAllPreset = false;
    QCOMPARE(rec.once(scan), QStringLiteral("sys 3"));   // not pending: the store waits
    QVERIFY(g_bReqDownMCUPreset);
    g_bTransferPending = true;
    // Once pending is set again, the store still waiting from before goes out.
    QCOMPARE(rec.once(scan), QStringLiteral("store+sys 3"));
}

QTEST_GUILESS_MAIN(TestChangeScan)
#include "test_change_scan.moc"
