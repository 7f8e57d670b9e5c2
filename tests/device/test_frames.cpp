// Frame bytes: the builder against golden frames, the split into HID
// reports, and the reassembly and validation of replies.
#include "DeviceTestSupport.h"

#include "device/BufDataProce.h"
#include "device/DataCommunication.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/Records.h"

#include <QtTest>

#include <cstring>
#include <functional>
#include <mutex>

using namespace DeviceTest;

namespace {

// The golden file holds one named frame per case in queueCases; LoadGolden and Golden both read
// from it.
const QString kGoldenFile = QStringLiteral("host_frames.txt");

// Byte i becomes i * mul + add truncated to 8 bits; with mul 7 and add 3, byte 0 is 3, byte 36 is
// 255 and byte 37 wraps to 6.
void fillPattern(void *record, int size, int mul, int add)
{
    auto *p = static_cast<quint8 *>(record);
    for (int i = 0; i < size; ++i)
        p[i] = quint8(i * mul + add);
}

// The copy has no bound: each caller passes an 8-byte hex string that fits the field it writes.
void setBytes(void *at, const QByteArray &bytes)
{
    std::memcpy(at, bytes.constData(), std::size_t(bytes.size()));
}

// Each case puts the bytes it needs into the image, then queues one frame
// the way the worker's request operations do.
using QueueCase = std::function<void(DataCommunication &)>;

// The map keys must match the golden row names, since hostFrameBytes looks each case up by its row
// name.
QMap<QString, QueueCase> queueCases()
{
    QMap<QString, QueueCase> c;
    c[QStringLiteral("item write, output 5 item 12, group 0")] = [](DataCommunication &w) {
        setBytes(&g_SentGroup.output[5].eq[12], FromHex(QStringLiteral("3B0158023C000000")));
        g_CurGroup.output[5].eq[12].nGain = 700;   // the live value must not leak in
        w.WriteRequestData(BLOCK_OUTPUT, 5, 12, PG_CURRENT, false, 0);
    };
    c[QStringLiteral("whole output write, channel 0, group 0")] = [](DataCommunication &w) {
        fillPattern(&g_SentGroup.output[0], int(sizeof(OutputData)), 7, 3);
        w.WriteRequestData(BLOCK_OUTPUT, 0, 0, PG_CURRENT, true, 0);
    };
    c[QStringLiteral("whole output write, channel 3, stored group 2")] = [](DataCommunication &w) {
        // Stored group 2 is filled through g_UserGroup[1], and the group 4 name case below uses
        // g_UserGroup[3].
        fillPattern(&g_UserGroup[1].output[3], int(sizeof(OutputData)), 5, 1);
        w.WriteRequestData(BLOCK_OUTPUT, 3, 0, 2, true, 0);
    };
    c[QStringLiteral("music item write, item 11")] = [](DataCommunication &w) {
        setBytes(&g_SentGroup.music.hlp, FromHex(QStringLiteral("14000000204E0000")));
        w.WriteRequestData(BLOCK_MUSIC, 0, 11, PG_CURRENT, false, 0);
    };
    c[QStringLiteral("name write, group 0")] = [](DataCommunication &w) {
        std::memset(g_CurGroup.szName, 0, sizeof(g_CurGroup.szName));
        std::memcpy(g_CurGroup.szName, "Custom", 6);
        g_CurGroup.szName[15] = 'x';   // never sent: payload byte 15 is 0
        // g_SentGroup holds a different name, so the golden frame shows which copy the write took
        // its name from.
        std::memcpy(g_SentGroup.szName, "Other", 6);
        w.WriteRequestData(BLOCK_SYS, SYS_PG_NAME, 0, PG_CURRENT, false, 0);
    };
    c[QStringLiteral("name write, stored group 4")] = [](DataCommunication &w) {
        std::memcpy(g_UserGroup[3].szName, "Slot4", 5);
        w.WriteRequestData(BLOCK_SYS, SYS_PG_NAME, 0, 4, false, 0);
    };
    c[QStringLiteral("system item 5 write")] = [](DataCommunication &w) {
        setBytes(reinterpret_cast<quint8 *>(&g_SentSYSData) + 8, FromHex(QStringLiteral("3C00003700640100")));
        g_SYSData.bMainOn = 0;   // the live block must not leak in
        w.WriteRequestData(BLOCK_SYS, SYS_OUTCTRL, 0, PG_CURRENT, false, 0);
    };
    c[QStringLiteral("factory reset write")] = [](DataCommunication &w) {
        w.WriteRequestData(BLOCK_SYS, SYS_FACTORY_RESET, 0, PG_CURRENT, false, 0);
    };
    c[QStringLiteral("status read")] = [](DataCommunication &w) {
        w.ReadRequestData(BLOCK_SYS, SYS_LAMP, 0, PG_CURRENT, 0);
    };
    c[QStringLiteral("version read")] = [](DataCommunication &w) {
        w.ReadRequestData(BLOCK_SYS, SYS_VERSION, 0, PG_CURRENT, 0);
    };
    c[QStringLiteral("whole read, channel 11, group 0")] = [](DataCommunication &w) {
        w.ReadRequestData(BLOCK_OUTPUT, 11, DATAID_WHOLE, PG_CURRENT, 0);
    };
    c[QStringLiteral("recall read, channel 2, stored group 3")] = [](DataCommunication &w) {
        fillPattern(&g_SentGroup.output[2], int(sizeof(OutputData)), 3, 9);   // reads carry zeros
        w.ReadRequestData(BLOCK_OUTPUT, 2, 0, 3, 0);
    };
    return c;
}

// The result is a whole HID report: byte 0 is report id 0, the data follows from byte 1 cut to
// kReportDataSize, and the rest stays zero.
QByteArray report(const QByteArray &data)
{
    QByteArray r(HidPort::kReportSize, '\0');
    std::memcpy(r.data() + 1, data.constData(), std::size_t(qMin(int(data.size()), kReportDataSize)));
    return r;
}

}   // namespace

class TestFrames : public QObject
{
    Q_OBJECT
private slots:
    // init runs before every test function and data row, so no case sees the image another case
    // changed.
    void init() { ResetImage(); }

    void hostFrameBytes_data();
    void hostFrameBytes();
    void reportSplit_data();
    void reportSplit();
    void reassembly_data();
    void reassembly();
    void oversizedLenNeverWritesPastBuffer();
    void noiseKeepsTheStateInBounds();
};

void TestFrames::hostFrameBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected");
    const auto golden = LoadGolden(kGoldenFile);
    // Matching counts make sure no case is left without a golden frame and no golden frame without
    // a case.
    QVERIFY2(golden.size() == queueCases().size(), "every golden frame has a case");
    for (const auto &row : golden)
        QTest::newRow(qPrintable(row.first)) << row.first << row.second;
}

void TestFrames::hostFrameBytes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    const auto cases = queueCases();
    QVERIFY(cases.contains(name));
    DataCommunication worker;
    {
        // The cases write the shared image and queue frames, so they run under g_ImageMutex.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        cases.value(name)(worker);
    }
    const QList<QByteArray> frames = QueuedFrames();
    QCOMPARE(frames.size(), 1);
    // Comparing hex strings makes a mismatch show readable bytes in the failure message.
    QCOMPARE(ToHex(frames.first()), ToHex(expected));
    QCOMPARE(QueuedCodes(), QList<int>{0});
}

// The expected report counts match the frame length divided by 64 and rounded up: 64 bytes take
// one report, 65 take two, 312 take five.
void TestFrames::reportSplit_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("reports");
    const QByteArray item = Golden(kGoldenFile, QStringLiteral("item write, output 5 item 12, group 0"));
    const QByteArray name = Golden(kGoldenFile, QStringLiteral("name write, group 0"));
    const QByteArray whole = Golden(kGoldenFile, QStringLiteral("whole output write, channel 0, group 0"));
    QTest::newRow("24-byte item frame") << item << 1;
    QTest::newRow("32-byte name frame") << name << 1;
    QTest::newRow("128-byte input record") << QByteArray(128, '\x5A') << 2;
    QTest::newRow("312-byte output record") << whole << 5;
    QTest::newRow("exactly 64 bytes") << QByteArray(64, '\x11') << 1;
    QTest::newRow("65 bytes") << QByteArray(65, '\x22') << 2;
}

void TestFrames::reportSplit()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, reports);
    BufDataProce proc;
    // NextHidReport then fills g_szOutReport one report at a time until the frame is used up.
    proc.CopyPacket(frame, int(frame.size()));
    QByteArray carried;
    int count = 0;
    while (proc.NextHidReport()) {
        ++count;
        QCOMPARE(int(g_szOutReport[0]), 0);   // report id
        carried.append(reinterpret_cast<const char *>(g_szOutReport + 1), kReportDataSize);
    }
    QCOMPARE(count, reports);
    QCOMPARE(carried.left(frame.size()), frame);
    // Whatever the last report carries after the frame must be zero padding.
    QCOMPARE(carried.mid(frame.size()), QByteArray(int(carried.size() - frame.size()), '\0'));
}

void TestFrames::reassembly_data()
{
    // Each report is the 64 data bytes after the report id; results: 0 no
    // frame yet, 1 valid frame, 2 complete frame dropped.
    QTest::addColumn<QList<QByteArray>>("reports");
    QTest::addColumn<QList<int>>("results");
    const QByteArray ack = ReplyFrame('Q', 0, 9, 5, 0, QByteArray(8, '\0'));
    const QByteArray record = ReplyFrame('S', 0, 4, 1, 'w', QByteArray(296, '\x33'));
    QByteArray badSum = ack;
    // Flipping the low bit of the byte before the end breaks only the checksum; the next copy
    // breaks only the end byte.
    badSum[badSum.size() - 2] = char(badSum[badSum.size() - 2] ^ 0x01);
    QByteArray badEnd = ack;
    badEnd[badEnd.size() - 1] = char(0xAB);

    QTest::newRow("ack in one report") << QList<QByteArray>{ack} << QList<int>{1};
    QTest::newRow("noise before sync") << QList<QByteArray>{FromHex("0102AA66EE") + ack} << QList<int>{1};
    QTest::newRow("00 66 66 66 EE starts a frame") << QList<QByteArray>{FromHex("00") + ack} << QList<int>{1};
    // A fourth 66 ahead of the sync leaves the sequence unmatched, so no frame is found.
    QTest::newRow("four 66 before EE is no start")
        << QList<QByteArray>{FromHex("66") + ack} << QList<int>{0};
    // The sync starts in the last two bytes of one report and finishes in the next, so the state
    // must carry across calls.
    QTest::newRow("sync split over two reports")
        << QList<QByteArray>{QByteArray(62, '\0') + ack.left(2), ack.mid(2)} << QList<int>{0, 1};
    QTest::newRow("record spans five reports")
        << QList<QByteArray>{record.left(64), record.mid(64, 64), record.mid(128, 64),
                             record.mid(192, 64), record.mid(256)}
        << QList<int>{0, 0, 0, 0, 1};
    QTest::newRow("bad checksum dropped") << QList<QByteArray>{badSum} << QList<int>{2};
    QTest::newRow("bad end byte dropped") << QList<QByteArray>{badEnd} << QList<int>{2};
    // Two frames in one report give one result; the second copy is ignored, and the next report's
    // frame still parses.
    QTest::newRow("after a frame the rest of its report is ignored")
        << QList<QByteArray>{ack + ack, ack} << QList<int>{1, 1};
    // The second report lacks the four sync bytes, so the reply in it is not picked up.
    QTest::newRow("next reply needs its own sync")
        << QList<QByteArray>{ReplyFrame('R', 0, 9, 3, 0, QByteArray(8, '\0')), ack.mid(4)}
        << QList<int>{1, 0};
    // The first frame's length runs past the receive buffer, so it is dropped within the same
    // report and the following ack parses.
    QTest::newRow("LEN past the buffer dropped at once, next frame parses")
        << QList<QByteArray>{FromHex("666666EE5301000904000000F401"), ack} << QList<int>{2, 1};
}

void TestFrames::reassembly()
{
    QFETCH(QList<QByteArray>, reports);
    QFETCH(QList<int>, results);
    BufDataProce proc;
    QList<int> got;
    for (const QByteArray &r : reports)
        got.append(proc.ParseRecvFrame(reinterpret_cast<const quint8 *>(report(r).constData()) + 1,
                                       kReportDataSize));
    QCOMPARE(got, results);
}

// The canary sits after proc in the same heap object, so a write past the receive buffer would
// show up as a changed canary byte.
void TestFrames::oversizedLenNeverWritesPastBuffer()
{
    // A frame start with LEN 0xFFFF followed by many reports of filler: the
    // reassembly must drop it at once and never grow past its buffer.
    struct Guarded
    {
        BufDataProce proc;
        quint8 canary[64];
    };
    auto *g = new Guarded;
    std::memset(g->canary, 0xC5, sizeof(g->canary));
    const QByteArray start = FromHex("666666EE5301000904000000FFFF") + QByteArray(50, '\x77');
    QCOMPARE(int(g->proc.ParseRecvFrame(reinterpret_cast<const quint8 *>(start.constData()), kReportDataSize)),
             int(BufDataProce::FrameInvalid));
    const QByteArray filler(kReportDataSize, '\x77');
    // Twenty filler reports without a sync must each give NoFrame and add nothing.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(int(g->proc.ParseRecvFrame(reinterpret_cast<const quint8 *>(filler.constData()), kReportDataSize)),
                 int(BufDataProce::NoFrame));
    QVERIFY(g->proc.m_nRecvLen <= BufDataProce::kRecvFrameSize);
    for (quint8 b : g->canary)
        QCOMPARE(int(b), 0xC5);
    delete g;
}

// The fixed seed repeats the same noise on every run, and 0x66 appears three times in the alphabet
// so sync runs come up often.
void TestFrames::noiseKeepsTheStateInBounds()
{
    // Random bytes rich in sync, start and end bytes: the reassembly state
    // stays within its buffer whatever the noise looks like.
    QRandomGenerator rng(20240611);
    const quint8 alphabet[] = {0x66, 0x66, 0x66, 0xEE, 0xAA, 0x00, 0x01, 0xFF, 0x53, 0x51};
    const QByteArray ack = ReplyFrame('Q', 0, 9, 5, 0, QByteArray(8, '\0'));
    BufDataProce proc;
    for (int i = 0; i < 5000; ++i) {
        QByteArray data(kReportDataSize, '\0');
        for (char &c : data)
            c = char(alphabet[rng.bounded(int(sizeof(alphabet)))]);
        proc.ParseRecvFrame(reinterpret_cast<const quint8 *>(data.constData()), kReportDataSize);
        // Both the received count and the announced frame length are checked after every report.
        QVERIFY(proc.m_nRecvLen >= 0 && proc.m_nRecvLen <= BufDataProce::kRecvFrameSize);
        QVERIFY(proc.m_nFrameLen <= BufDataProce::kRecvFrameSize);
    }
    // After the noise the state is reset, and a clean ack padded to a full report must then parse
    // as valid.
    proc.ResetRecv();
    const QByteArray padded = ack + QByteArray(kReportDataSize - ack.size(), '\0');
    QCOMPARE(int(proc.ParseRecvFrame(reinterpret_cast<const quint8 *>(padded.constData()), kReportDataSize)),
             int(BufDataProce::FrameValid));
}

QTEST_GUILESS_MAIN(TestFrames)
#include "test_frames.moc"
