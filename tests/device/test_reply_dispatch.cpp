// What one reply does to the queue, the image and the worker's signals,
// fed straight into the worker's receive path.
#include "DeviceTestSupport.h"

#include "device/DataCommunication.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"

#include <QtTest>

#include <cstring>
#include <mutex>

using namespace DeviceTest;

namespace {

using Lock = std::lock_guard<std::mutex>;

// The arguments a row passes to ReadRequestData when read is true, or to WriteRequestData
// otherwise.
struct Request
{
    bool read;
    int block, id, item, group;
};

// Puts one reply into the receive report, split over as many reports as it
// needs, and returns whether the worker took it as the answer.
bool receive(DataCommunication &w, const QByteArray &reply)
{
    bool accepted = false;
    // The report is zeroed before each slice so a short last slice leaves zeros behind it; data
    // goes in from byte 1, with byte 0 kept zero. Only the result for the last slice is returned,
    // the one that completes the frame. If kReportDataSize were 64, a 300-byte reply would go in
    // as five reports, the last carrying 44 bytes.
    for (int pos = 0; pos < reply.size(); pos += kReportDataSize) {
        std::memset(g_szInReport, 0, sizeof(g_szInReport));
        const QByteArray chunk = reply.mid(pos, kReportDataSize);
        std::memcpy(g_szInReport + 1, chunk.constData(), std::size_t(chunk.size()));
        accepted = w.RecvReport();
    }
    return accepted;
}

// A whole output-channel record of one byte value; the comparisons with outputOf rely on it being
// as long as OutputData.
QByteArray record(char fill) { return QByteArray(296, fill); }

// The raw bytes of channel ch, so a comparison covers every field of the record at once.
QByteArray outputOf(const GroupData &g, int ch)
{
    return QByteArray(reinterpret_cast<const char *>(&g.output[ch]), int(sizeof(OutputData)));
}

QByteArray systemOf(const SYSData &sys) { return QByteArray(reinterpret_cast<const char *>(&sys), int(sizeof(SYSData))); }

}   // namespace

// Lets Request serve as a data column type in replies_data.
Q_DECLARE_METATYPE(Request)

class TestReplyDispatch : public QObject
{
    Q_OBJECT
private slots:
    // Each row starts from the same image, so the snapshots taken in the tests mean the same thing
    // in every row.
    void init() { ResetImage(); }

    void replies_data();
    void replies();
    void outputRecordTargets_data();
    void outputRecordTargets();
    void shortRecordKeepsPendingEdits_data();
    void shortRecordKeepsPendingEdits();
    void factoryResetReadsAgain_data();
    void factoryResetReadsAgain();
    void statusLongerThanTheTable();
    void nameRepliesKeepTheirField();
};

void TestReplyDispatch::replies_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("popped");
    // done is what RecvReport returns for the last report, popped is whether the queue is empty
    // afterwards, and persent is the progress value expected.
    QTest::addColumn<int>("persent");   // -1: none reported

    // After the code, ReplyFrame takes group, block, id and item in that order, as the "another …"
    // rows show by changing one of them each; both requests are queued with 7, the value a popped
    // reply reports as progress.
    const Request read{true, BLOCK_OUTPUT, 2, DATAID_WHOLE, 0};
    const Request write{false, BLOCK_SYS, SYS_OUTCTRL, 0, 0};
    QTest::newRow("Q pops") << write << ReplyFrame('Q', 0, 9, 5, 0, QByteArray(8, '\0')) << true << true << 7;
    QTest::newRow("S stores and pops") << read << ReplyFrame('S', 0, 4, 2, 'w', record(1)) << true << true << 7;
    // Data echoing a write may be a late answer to an earlier read: the
    // write is done, but the device's old value must not undo the edit.
    QTest::newRow("S echoing a system item write pops, stores nothing")
        << write << ReplyFrame('S', 0, 9, 5, 0, QByteArray::fromHex("1122334455667788")) << true << true << 7;
    QTest::newRow("S echoing an output item write pops, stores nothing")
        << Request{false, BLOCK_OUTPUT, 2, 0, 0} << ReplyFrame('S', 0, 4, 2, 0, record(1)) << true << true << 7;
    // A read of a block that is neither output nor system: the reply is taken as done, but nothing
    // is stored and the request stays queued.
    QTest::newRow("S of another block type neither stores nor pops")
        << Request{true, 5, 2, 0, 0} << ReplyFrame('S', 0, 5, 2, 0, QByteArray(8, '\0')) << true << false << -1;
    // An 'R' answer is neither done nor popped, so the worker keeps waiting for the reply that
    // follows.
    QTest::newRow("R waits for the real reply") << read << ReplyFrame('R', 0, 4, 2, 'w', QByteArray(8, '\0')) << false
                                                << false << -1;
    // An unknown code counts as done but leaves the request queued and reports no progress.
    QTest::newRow("other code: sent again") << write << ReplyFrame('N', 0, 9, 5, 0, QByteArray(8, '\0')) << true
                                            << false << -1;
    // A reply that echoes another request is dropped; the reader reads on.
    QTest::newRow("S for another channel") << read << ReplyFrame('S', 0, 4, 3, 'w', record(2)) << false << false << -1;
    QTest::newRow("S for another group") << read << ReplyFrame('S', 4, 4, 2, 'w', record(2)) << false << false << -1;
    QTest::newRow("S for another item") << read << ReplyFrame('S', 0, 4, 2, 0, record(2)) << false << false << -1;
    QTest::newRow("Q for another system item") << write << ReplyFrame('Q', 0, 9, 6, 0, QByteArray(8, '\0')) << false
                                               << false << -1;
    QTest::newRow("Q for another block") << write << ReplyFrame('Q', 0, 4, 5, 0, QByteArray(8, '\0')) << false
                                         << false << -1;
    QTest::newRow("Q for another group") << write << ReplyFrame('Q', 2, 9, 5, 0, QByteArray(8, '\0')) << false
                                         << false << -1;
    QTest::newRow("Q for another item") << write << ReplyFrame('Q', 0, 9, 5, 1, QByteArray(8, '\0')) << false
                                        << false << -1;
    QTest::newRow("bad checksum: nothing") << read << [] {
        QByteArray f = ReplyFrame('S', 0, 4, 2, 'w', record(1));
        // Flips one bit of the byte before the last, which the row treats as the checksum; XOR
        // with 0x40 makes sure the byte really changes.
        f[f.size() - 2] = char(f[f.size() - 2] ^ 0x40);
        return f;
    }() << false << false << -1;
}

void TestReplyDispatch::replies()
{
    QFETCH(Request, request);
    QFETCH(QByteArray, reply);
    QFETCH(bool, done);
    QFETCH(bool, popped);
    QFETCH(int, persent);
    DataCommunication w;
    QSignalSpy progress(&w, &DataCommunication::submitPersent);
    // The snapshots are taken before the request so the checks below show exactly what the reply
    // changed.
    const QByteArray ch2 = outputOf(g_CurGroup, 2);
    const QByteArray ch3 = outputOf(g_CurGroup, 3);
    const QByteArray sentCh2 = outputOf(g_SentGroup, 2);
    const QByteArray sys = systemOf(g_SYSData);
    const QByteArray sentSys = systemOf(g_SentSYSData);
    {
        Lock lock(g_ImageMutex);
        if (request.read)
            w.ReadRequestData(request.block, request.id, request.item, request.group, 7);
        else
            w.WriteRequestData(request.block, request.id, request.item, request.group, false, 7);
    }
    QCOMPARE(receive(w, reply), done);
    w.CommunicateNormal();   // signals raised under the lock go out at the end of a cycle
    // The request is the only frame queued, so popping it leaves the queue empty.
    QCOMPARE(QueuedFrames().isEmpty(), popped);
    QCOMPARE(progress.count(), persent < 0 ? 0 : 1);
    if (persent >= 0)
        QCOMPARE(progress.first().at(0).toInt(), persent);
    // Only a popped read of the output block stores anything; it then writes both the current and
    // the sent copies of channel 2, and no row touches channel 3 or the system data.
    const bool stored = popped && request.read && request.block == BLOCK_OUTPUT;
    QCOMPARE(outputOf(g_CurGroup, 2), stored ? record(1) : ch2);
    QCOMPARE(outputOf(g_SentGroup, 2), stored ? record(1) : sentCh2);
    QCOMPARE(outputOf(g_CurGroup, 3), ch3);
    QCOMPARE(systemOf(g_SYSData), sys);
    QCOMPARE(systemOf(g_SentSYSData), sentSys);
}

void TestReplyDispatch::outputRecordTargets_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("intoCurrent");
    QTest::addColumn<QString>("signal");
    // Group 0 lands in the current group and raises reDataOver. Groups 5 and 6 land in
    // g_UserGroup[group - 1], and only group 6 raises readOutAllData. Item 0 with group 3 lands in
    // the current group.
    QTest::newRow("current group, channel 11") << 0 << int(DATAID_WHOLE) << true << QStringLiteral("reDataOver");
    QTest::newRow("stored group 5, channel 11") << 5 << int(DATAID_WHOLE) << false << QString();
    QTest::newRow("stored group 6, channel 11") << 6 << int(DATAID_WHOLE) << false << QStringLiteral("readOutAllData");
    QTest::newRow("recall of group 3 lands in the current group") << 3 << 0 << true << QStringLiteral("reDataOver");
}

void TestReplyDispatch::outputRecordTargets()
{
    QFETCH(int, group);
    QFETCH(int, item);
    QFETCH(bool, intoCurrent);
    QFETCH(QString, signal);
    DataCommunication w;
    QSignalSpy over(&w, &DataCommunication::reDataOver);
    QSignalSpy all(&w, &DataCommunication::readOutAllData);
    {
        Lock lock(g_ImageMutex);
        // Channel 0's sent copy must still read 600 afterwards, so this edit is never counted as
        // sent by a reply for channel 11.
        g_CurGroup.output[0].eq[0].nGain = 700;   // an edit not yet sent
        w.ReadRequestData(BLOCK_OUTPUT, 11, item, group, 0);
    }
    QVERIFY(receive(w, ReplyFrame('S', quint8(group), 4, 11, quint8(item), record(9))));
    w.CommunicateNormal();
    QCOMPARE(outputOf(g_CurGroup, 11) == record(9), intoCurrent);
    if (!intoCurrent)
        QCOMPARE(outputOf(g_UserGroup[group - 1], 11), record(9));
    // Only the record that came in counts as sent; the pending edit stays pending.
    QCOMPARE(outputOf(g_SentGroup, 11) == record(9), intoCurrent);
    QCOMPARE(int(g_SentGroup.output[0].eq[0].nGain), 600);
    QCOMPARE(over.count(), signal == QLatin1String("reDataOver") ? 1 : 0);
    QCOMPARE(all.count(), signal == QLatin1String("readOutAllData") ? 1 : 0);
}

void TestReplyDispatch::shortRecordKeepsPendingEdits_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("channel");
    QTest::newRow("output record") << int(BLOCK_OUTPUT) << 2;
    QTest::newRow("input record") << int(BLOCK_MUSIC) << 0;
}

void TestReplyDispatch::shortRecordKeepsPendingEdits()
{
    // A reply that carries only the head of a record: the tail still holds an
    // edit the device has not seen, and that edit must stay unsent.
    QFETCH(int, block);
    QFETCH(int, channel);
    const bool output = block == BLOCK_OUTPUT;
    DataCommunication w;
    // live and sent point at the same record in the current and in the sent group: an output
    // channel, or the music input.
    quint8 *live = output ? reinterpret_cast<quint8 *>(&g_CurGroup.output[channel])
                          : reinterpret_cast<quint8 *>(&g_CurGroup.music);
    quint8 *sent = output ? reinterpret_cast<quint8 *>(&g_SentGroup.output[channel])
                          : reinterpret_cast<quint8 *>(&g_SentGroup.music);
    // Both offsets lie well past the 16-byte head the reply carries.
    const int tail = output ? 240 : 104;   // last band of either record
    const quint8 sentTail = sent[tail];
    {
        Lock lock(g_ImageMutex);
        // The live byte is one above the sent one: an edit the device has not seen.
        live[tail] = quint8(sentTail + 1);
        w.ReadRequestData(block, channel, DATAID_WHOLE, 0, 0);
    }
    const QByteArray head(16, '\x42');
    QVERIFY(receive(w, ReplyFrame('S', 0, quint8(block), quint8(channel), DATAID_WHOLE, head)));
    w.CommunicateNormal();
    // The 16 head bytes overwrite both copies, while the tail bytes of both are left alone, so the
    // difference at tail stays pending.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(live), 16), head);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(sent), 16), head);
    QCOMPARE(int(live[tail]), sentTail + 1);
    QCOMPARE(int(sent[tail]), int(sentTail));
}

void TestReplyDispatch::factoryResetReadsAgain_data()
{
    QTest::addColumn<char>("code");
    QTest::newRow("acknowledged") << 'Q';
    QTest::newRow("echoed with data") << 'S';
}

void TestReplyDispatch::factoryResetReadsAgain()
{
    // However the device takes the reset, the editors must show what it now holds.
    QFETCH(char, code);
    DataCommunication w;
    QSignalSpy bar(&w, &DataCommunication::showProcessBar);
    const QByteArray sys = systemOf(g_SYSData);
    {
        Lock lock(g_ImageMutex);
        w.WriteRequestData(BLOCK_SYS, SYS_FACTORY_RESET, 0, PG_CURRENT, false, 0);
    }
    // Whether the code is 'Q' or 'S', the worker queues 27 frames, sets the progress total to 27
    // and shows the bar once; the 8 data bytes of an 'S' never reach the system data.
    QVERIFY(receive(w, ReplyFrame(quint8(code), 0, 9, SYS_FACTORY_RESET, 0, QByteArray::fromHex("1122334455667788"))));
    w.CommunicateNormal();
    QCOMPARE(QueuedFrames().size(), 27);
    QCOMPARE(w.getProgressTotal(), 27);
    QCOMPARE(bar.count(), 1);
    QCOMPARE(systemOf(g_SYSData), sys);
}

void TestReplyDispatch::statusLongerThanTheTable()
{
    // g_nLampData is followed in memory by other globals; a long status must
    // fill the table and stop there.
    DataCommunication w;
    QSignalSpy lamp(&w, &DataCommunication::reLampDataOver);
    const int language = g_nLanguage;
    QByteArray payload;
    // 60 bytes numbered 100 to 159, so every table entry can be checked against its own index.
    for (int i = 0; i < 60; ++i)
        payload.append(char(100 + i));
    {
        Lock lock(g_ImageMutex);
        w.ReadRequestData(BLOCK_SYS, SYS_LAMP, 0, 0, 0);
    }
    QVERIFY(receive(w, ReplyFrame('S', 0, 9, 3, 0, payload)));
    w.CommunicateNormal();
    for (int i = 0; i < int(LAMP_ENTRIES); ++i)
        QCOMPARE(g_nLampData[i], 100 + i);
    // An unchanged g_nLanguage shows nothing was written past the last of the LAMP_ENTRIES
    // entries.
    QCOMPARE(g_nLanguage, language);
    QCOMPARE(lamp.count(), 1);
}

void TestReplyDispatch::nameRepliesKeepTheirField()
{
    DataCommunication w;
    {
        Lock lock(g_ImageMutex);
        // Group 2 is stored in g_UserGroup[1]; the 'k' in the last byte shows how far the reply
        // writes.
        g_UserGroup[1].szName[15] = 'k';
        w.ReadRequestData(BLOCK_SYS, SYS_PG_NAME, 0, 2, 0);
    }
    QVERIFY(receive(w, ReplyFrame('S', 2, 9, 0, 0, QByteArray("ABCDEFGHIJKLMNOP"))));
    // The 16-letter name keeps its first 13 letters, bytes 13 and 14 become zero, and byte 15
    // keeps its 'k'.
    QCOMPARE(QByteArray(g_UserGroup[1].szName, 16), QByteArray("ABCDEFGHIJKLM\0\0k", 16));
    {
        Lock lock(g_ImageMutex);
        // Group 7 has no user group: the whole g_UserGroup array stays the same byte for byte, and
        // the current group's name stays all zeros.
        w.ReadRequestData(BLOCK_SYS, SYS_PG_NAME, 0, 7, 0);   // no such group: nothing stored
    }
    const QByteArray before(reinterpret_cast<const char *>(g_UserGroup), int(sizeof(g_UserGroup)));
    QVERIFY(receive(w, ReplyFrame('S', 7, 9, 0, 0, QByteArray(16, 'Z'))));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(g_UserGroup), int(sizeof(g_UserGroup))), before);
    QCOMPARE(QByteArray(g_CurGroup.szName, 16), QByteArray(16, '\0'));
}

QTEST_GUILESS_MAIN(TestReplyDispatch)
#include "test_reply_dispatch.moc"
