// The upgrade's step builders: for each kind of firmware file the sequence
// of steps they queue, the frames byte for byte at its ends, and the images
// the data steps carry, put back together.
#include "DeviceTestSupport.h"
#include "FirmwareFiles.h"

#include "device/BufDataProce.h"
#include "device/FirmwareFile.h"
#include "device/UpgradeStepBuilder.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"

#include <QtTest>

#include <mutex>

using namespace DeviceTest;
using namespace FirmwareFiles;

namespace {

// frame holds the whole frame; payload drops the 14-byte head and the 2 bytes at the end. For
// example, the 20-byte '7' frame in framesAtTheEnds has the payload 01 02 03 04, and its byte 12
// holds that length, 4.
struct Step
{
    quint8 code = 0;
    QByteArray frame;
    QByteArray payload() const { return frame.mid(14, frame.size() - 16); }
};

// The steps the builders queue for the file, each taken off the queue as
// the device's acknowledgement would take it.
QList<Step> drainSteps(const QByteArray &file, int *fills = nullptr)
{
    FirmwareImages images;
    // A file that Parse does not accept gives an empty list.
    if (FirmwareFile::Parse(file, images) != FirmwareFile::Accepted)
        return {};
    // Parsing, applying and building all run holding g_ImageMutex.
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    FirmwareFile::ApplyToUpgrade(images);
    BufDataProce frames;
    UpgradeStepBuilder builder(&frames);
    QList<Step> steps;
    int calls = 0;
    // QueueNextSteps is called until it returns false. After each call the queue is emptied
    // completely, since a call leaves a non-empty queue alone; fills receives the number of calls
    // that returned true.
    while (builder.QueueNextSteps()) {
        ++calls;
        while (!g_lstPacket.isEmpty()) {
            steps.append(Step{quint8(g_lstHexStep.first()), g_lstPacket.first()});
            g_lstPacket.removeFirst();
            g_lstHexStep.removeFirst();
        }
    }
    if (fills)
        *fills = calls;
    return steps;
}

// "C 6 : ;x5958 9": the steps with runs counted; C is the connect placeholder.
QString describe(const QList<Step> &steps)
{
    QStringList out;
    // Groups runs of equal codes; codes 6, 8, 8, 8, 9 read as "6 8x3 9".
    for (int i = 0; i < steps.size();) {
        int j = i;
        while (j < steps.size() && steps[j].code == steps[i].code)
            ++j;
        // Step codes print as their characters, such as '6' or ':'; only the connect placeholder
        // prints as C.
        const QString code = steps[i].code == STEP_CONNECT ? QStringLiteral("C") : QString(QChar(steps[i].code));
        const int run = j - i;
        // Enter steps repeat as separate steps, data steps as a count.
        if (steps[i].code == STEP_ENTER)
            for (int k = 0; k < run; ++k)
                out << code;
        else
            out << (run > 1 ? code + QStringLiteral("x") + QString::number(run) : code);
        i = j;
    }
    return out.join(QLatin1Char(' '));
}

// The image bytes the data steps of one image carry, in order, fill included.
QByteArray carried(const QList<Step> &steps, quint8 head, quint8 data, int skip = 0)
{
    // Joins the payloads of every step with either code, dropping skip bytes from the front of
    // each; DSP data steps use skip 4 because each of their payloads starts with a 4-byte offset.
    QByteArray bytes;
    for (const Step &s : steps) {
        if (s.code == head || s.code == data)
            bytes += s.payload().mid(skip);
    }
    return bytes;
}

// Rounds up, and is never below 1: chunks(0, 48) is 1 and chunks(100, 48) is 3.
int chunks(int bytes, int chunk) { return bytes <= chunk ? 1 : (bytes + chunk - 1) / chunk; }

}   // namespace

class TestUpgradeSteps : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sequence_data();
    void sequence();
    void framesAtTheEnds();
    void lastDSPFrame();
    void imagesTravelWhole_data();
    void imagesTravelWhole();
    void mcuFirstFillQueuesEnterHeadAndChunk();
    void everyAcceptedFileReachesTheEndStep_data();
    void everyAcceptedFileReachesTheEndStep();
};

void TestUpgradeSteps::init()
{
    ResetImage();
    // The update mode is set for every test and cleared again in cleanup.
    g_nUpdateMode = 1;
}

void TestUpgradeSteps::cleanup()
{
    g_nUpdateMode = 0;
}

void TestUpgradeSteps::sequence_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("steps");

    // The DSP image goes in 44-byte pieces: 262139 / 44 rounds up to 5958, the last one carrying
    // 31 bytes.
    const int dspFrames = chunks(262139, 44);
    const QString dsp = QStringLiteral(": ;x%1").arg(dspFrames);
    // 99996 bytes follow the marker; 4 of them go into the '7' head step and the remaining 99992
    // go in 48-byte chunks, which makes 2084.
    QTest::newRow("MCU") << MCUOnly(100000) << QStringLiteral("C 6 7 8x%1 9").arg(chunks(99996 - 4, 48));
    // 144 data bytes after the head fill exactly 3 chunks.
    QTest::newRow("MCU of 4 + 48k bytes") << MCUOnly(4 + 4 + 48 * 3) << QStringLiteral("C 6 7 8x3 9");
    QTest::newRow("MCU of its head only, before a panel") << MCUAndPanel(20, 8) << QStringLiteral("C 6 6 1 2 3 7 8 9");
    QTest::newRow("DSP") << DSPOnly() << QStringLiteral("C 6 %1 9").arg(dsp);
    // The MCU count is taken from what follows offset 0x40008 of the file, less its 4-byte head.
    QTest::newRow("DSP and MCU") << DSPAndMCU(300000)
                                 << QStringLiteral("C 6 %1 7 8x%2 9").arg(dsp).arg(chunks(300000 - 0x40008 - 4, 48));
    QTest::newRow("panel") << PanelOnly(3000, 100) << QStringLiteral("C 6 6 1 2x%1 3 9").arg(chunks(2896 - 4, 48));
    // The builders hold over the table of sequences: no enter step before '7'.
    QTest::newRow("small, panel and MCU") << MCUAndPanel(20000, 15000)
                                          << QStringLiteral("C 6 6 1 2x%1 3 7 8x%2 9")
                                                 .arg(chunks(4996 - 4, 48))
                                                 .arg(chunks(14996 - 4, 48));
    // Unlike the small file with the same images, this sequence has a '6' step just before the '7'
    // step.
    QTest::newRow("large, panel and MCU") << Put(Put(Filler(300000), 0, "WMCU"), 295000, "WPAN")
                                          << QStringLiteral("C 6 6 1 2x%1 3 6 7 8x%2 9")
                                                 .arg(chunks(4996 - 4, 48))
                                                 .arg(chunks(295000 - 0x40008 - 4, 48));
    QTest::newRow("panel and DSP") << Put(DSPOnly(280000), 270000, "WPAN")
                                   << QStringLiteral("C 6 6 1 2x%1 3 6 %2 9").arg(chunks(9996 - 4, 48)).arg(dsp);
    QTest::newRow("panel, DSP and MCU") << DSPAndMCU(300000, 290000)
                                        << QStringLiteral("C 6 6 1 2x%1 3 6 %2 7 8x%3 9")
                                               .arg(chunks(9996 - 4, 48))
                                               .arg(dsp)
                                               .arg(chunks(290000 - 0x40008 - 4, 48));
}

void TestUpgradeSteps::sequence()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, steps);
    QCOMPARE(describe(drainSteps(file)), steps);
}

void TestUpgradeSteps::framesAtTheEnds()
{
    // Marker, 4 bytes that become the '7' payload, and 2 bytes that the single '8' step carries,
    // padded to 48 with 46 bytes of FF.
    const QByteArray file = QByteArray("DMCU\x01\x02\x03\x04\x10\x20", 10);
    const QList<Step> steps = drainSteps(file);
    QCOMPARE(describe(steps), QStringLiteral("C 6 7 8 9"));
    // The connect placeholder: LEN 48, zeros; it is never written.
    QCOMPARE(steps[0].frame.size(), 64);
    QCOMPARE(ToHex(steps[0].frame.left(14)), QStringLiteral("66 66 66 EE A1 01 00 09 FF 00 00 00 30 00"));
    QCOMPARE(ToHex(steps[1].frame),
             QStringLiteral("66 66 66 EE A1 01 00 09 36 00 00 00 10 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                            "00 00 8E AA"));
    QCOMPARE(ToHex(steps[2].frame), QStringLiteral("66 66 66 EE A1 01 00 09 37 00 00 00 04 00 01 02 03 04 9E AA"));
    QCOMPARE(ToHex(steps[3].payload()), QStringLiteral("10 20 ") + QStringLiteral("FF ").repeated(46).trimmed());
    // The end step carries a single byte.
    QCOMPARE(ToHex(steps[4].frame), QStringLiteral("66 66 66 EE A1 01 00 09 39 00 00 00 01 00 22 B3 AA"));
}

void TestUpgradeSteps::lastDSPFrame()
{
    const QByteArray file = DSPOnly();
    const QList<Step> steps = drainSteps(file);
    QList<Step> data;
    for (const Step &s : steps) {
        if (s.code == STEP_DSP_DATA)
            data.append(s);
    }
    // The offsets advance by 44 from 0; the last data step, at 262108, carries the final 31 bytes
    // followed by 13 zero bytes, making up 48.
    QCOMPARE(data.size(), 5958);
    QCOMPARE(ToHex(data.first().payload().left(4)), QStringLiteral("00 00 00 00"));
    QCOMPARE(ToHex(data[1].payload().left(4)), QStringLiteral("2C 00 00 00"));
    const QByteArray last = data.last().payload();
    QCOMPARE(last.size(), 48);
    QCOMPARE(ToHex(last.left(4)), QStringLiteral("DC FF 03 00"));   // 262108
    QCOMPARE(last.mid(4, 31), file.mid(4 + 262108, 31));
    QCOMPARE(last.mid(35), QByteArray(13, '\0'));
    // No MCU image: the end step carries the sum as the file left it.
    QCOMPARE(ToHex(steps.last().payload()), QStringLiteral("00"));
}

void TestUpgradeSteps::imagesTravelWhole_data()
{
    QTest::addColumn<QByteArray>("file");
    // The sizes 290001 and 15003 leave partial last chunks, which must come back as padding after
    // the image.
    QTest::newRow("panel, DSP and MCU") << DSPAndMCU(300000, 290001);
    QTest::newRow("small, panel and MCU") << MCUAndPanel(20000, 15003);
}

void TestUpgradeSteps::imagesTravelWhole()
{
    QFETCH(QByteArray, file);
    FirmwareImages images;
    QCOMPARE(FirmwareFile::Parse(file, images), FirmwareFile::Accepted);
    const QList<Step> steps = drainSteps(file);

    const QByteArray panel = carried(steps, STEP_PAN_HEAD, STEP_PAN_DATA);
    QCOMPARE(panel.left(images.panel.size()), images.panel);
    // Panel and MCU chunks are padded with 0xFF, DSP chunks with zeros; the enter, panel-sum and
    // end steps carry the image mask and the two sums that Parse worked out.
    QCOMPARE(panel.mid(images.panel.size()), QByteArray(panel.size() - images.panel.size(), char(0xFF)));
    const QByteArray mcu = carried(steps, STEP_MCU_HEAD, STEP_MCU_DATA);
    QCOMPARE(mcu.left(images.mcu.size()), images.mcu);
    QCOMPARE(mcu.mid(images.mcu.size()), QByteArray(mcu.size() - images.mcu.size(), char(0xFF)));
    if (images.has(UPG_IMG_DSP)) {
        const QByteArray dsp = carried(steps, 0, STEP_DSP_DATA, 4);
        QCOMPARE(dsp.left(images.dsp.size()), images.dsp);
        QCOMPARE(dsp.mid(images.dsp.size()), QByteArray(dsp.size() - images.dsp.size(), '\0'));
    }
    for (const Step &s : steps) {
        if (s.code == STEP_ENTER)
            QCOMPARE(int(quint8(s.payload().at(0))), int(images.images));
        if (s.code == STEP_PAN_SUM)
            QCOMPARE(int(quint8(s.payload().at(0))), images.panelSum);
        if (s.code == STEP_END)
            QCOMPARE(int(quint8(s.payload().at(0))), images.mcuSum);
    }
}

void TestUpgradeSteps::mcuFirstFillQueuesEnterHeadAndChunk()
{
    FirmwareImages images;
    QCOMPARE(FirmwareFile::Parse(MCUOnly(1000), images), FirmwareFile::Accepted);
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    FirmwareFile::ApplyToUpgrade(images);
    BufDataProce frames;
    UpgradeStepBuilder builder(&frames);
    // The first call queues only the connect placeholder. The second queues enter, head and first
    // chunk, with no progress entries. A third call made while those three are still queued
    // returns true and adds nothing.
    QVERIFY(builder.QueueNextSteps());
    QCOMPARE(g_lstHexStep, QList<int>({STEP_CONNECT}));
    g_lstPacket.clear();
    g_lstHexStep.clear();
    QVERIFY(builder.QueueNextSteps());
    QCOMPARE(g_lstHexStep, QList<int>({STEP_ENTER, STEP_MCU_HEAD, STEP_MCU_DATA}));
    QVERIFY(g_lstPersent.isEmpty());
    // A queue that is not empty is left alone.
    QVERIFY(builder.QueueNextSteps());
    QCOMPARE(g_lstHexStep.size(), 3);
}

void TestUpgradeSteps::everyAcceptedFileReachesTheEndStep_data()
{
    QTest::addColumn<QByteArray>("file");
    for (int size : {10, 11, 52, 53, 100}) {
        // MCUOnly and PanelOnly files of each size.
        QTest::addRow("MCU file of %d", size) << MCUOnly(size);
        QTest::addRow("panel file of %d", size) << PanelOnly(size, 1);
    }
    for (int panelAt : {8, 9, 40, 60})
        QTest::addRow("small MCU + panel at %d", panelAt) << MCUAndPanel(120, panelAt);
    for (int panelAt : {0x40008 + 4, 0x40008 + 5, 299990})
        QTest::addRow("large, all three, panel at %d", panelAt) << DSPAndMCU(300000, panelAt);
}

void TestUpgradeSteps::everyAcceptedFileReachesTheEndStep()
{
    QFETCH(QByteArray, file);
    const QList<Step> steps = drainSteps(file);
    QVERIFY(!steps.isEmpty());
    // Every accepted file ends in exactly one end step, which comes last.
    QCOMPARE(int(steps.last().code), int(STEP_END));
    int ends = 0;
    for (const Step &s : steps)
        ends += s.code == STEP_END;
    QCOMPARE(ends, 1);
    // The last frame leaves every image empty and nothing more is queued.
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    // By the time the builder stops, it has emptied all three images.
    QVERIFY(g_baPanelHex.isEmpty() && g_baDSPHex.isEmpty() && g_baMCUHex.isEmpty());
}

QTEST_GUILESS_MAIN(TestUpgradeSteps)
#include "test_upgrade_steps.moc"
