// The firmware file: synthesised files of both marker families, small and
// large, with every combination of images, split into images, sums, flags,
// the progress total and the states the step builders start from.
#include "FirmwareFiles.h"

#include "device/FirmwareFile.h"
#include "model/DeviceGlobals.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace FirmwareFiles;

namespace {

// An image expected as a span of the file, inclusive; first > last: empty.
struct Span
{
    // The defaults give first greater than last, so size() is 0 and the span counts as empty;
    // span(4, 9) has size 6.
    int first = 1;
    int last = 0;
    int size() const { return last - first + 1; }
};

Span span(int first, int last) { return Span{first, last}; }
Span none() { return Span{}; }

}   // namespace

// Both types must be metatypes so QTest::addColumn and QFETCH can carry them in data rows.
Q_DECLARE_METATYPE(FirmwareFile::Status)
Q_DECLARE_METATYPE(Span)

class TestFirmwareFile : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void handCountedSums_data();
    void handCountedSums();
    void readsFromDisk_data();
    void readsFromDisk();
    void applyHandsTheImagesOver();
};

// Each row gives the file, the expected status, the images value, the expected DSP, MCU and panel
// spans, the packet total and the MCU start state. In these rows the images value reads as a bit
// set: MCU alone is 1, DSP alone 2, panel alone 4, DSP and MCU 3, all three 7.
void TestFirmwareFile::parse_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("images");
    QTest::addColumn<Span>("dsp");
    QTest::addColumn<Span>("mcu");
    QTest::addColumn<Span>("panel");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("mcuState");

    const int A = FirmwareFile::Accepted;
    // Subtracting one turns the end into the last inclusive index of the DSP span.
    const int dspEnd = FirmwareFile::kDSPImageEnd - 1;
    const int mcu0 = FirmwareFile::kLargeMCUStart;

    // 5963 is the base total for a DSP-only file of exactly kLarge bytes; the large-file rows
    // below add one per 48 bytes past kLarge.
    QTest::newRow("W large, DSP only, shortest") << DSPOnly(kLarge) << A << 2 << span(4, dspEnd) << none()
                                                 << none() << 5963 << 1;
    // 480 extra bytes add 480 / 48 = 10 to the total, taking 5963 to 5973.
    QTest::newRow("D large, DSP only, longer") << DSPOnly(kLarge + 480, 'D') << A << 2 << span(4, dspEnd)
                                               << none() << none() << 5973 << 1;
    // 100000 / 48 is 2083 in integer division, plus 6 gives 2089.
    QTest::newRow("D small, MCU of 100000") << MCUOnly(100000) << A << 1 << none() << span(4, 99999) << none()
                                            << 2089 << 0;
    QTest::newRow("W small, MCU") << MCUOnly(5000, 'W') << A << 1 << none() << span(4, 4999) << none()
                                  << 5000 / 48 + 6 << 0;
    // Ten bytes leave six MCU bytes after the four-byte marker; the total is 10 / 48 + 6 = 6, and
    // one byte less is refused as TooShort below.
    QTest::newRow("shortest accepted: 10 bytes") << MCUOnly(10) << A << 1 << none() << span(4, 9) << none() << 6
                                                 << 0;
    // Below kLarge a DSP marker at offset 100 is not split out, so the MCU span runs over it to
    // the end of the file.
    QTest::newRow("one below large: no DSP") << Put(MCUOnly(kLarge - 1, 'W'), 100, "WDSP") << A << 1 << none()
                                             << span(4, kLarge - 2) << none() << (kLarge - 1) / 48 + 6 << 0;
    // In a large file the MCU image starts at kLargeMCUStart rather than right after the marker at
    // 0.
    QTest::newRow("large, MCU only") << Put(Filler(300000), 0, "DMCU") << A << 1 << none()
                                     << span(mcu0, 299999) << none() << (300000 - 5) / 48 + 6 << 0;
    // Worked total: (300000 - 5 - 262143) / 48 = 788, plus 5957 + 6 gives 6751.
    QTest::newRow("large, DSP and MCU") << DSPAndMCU(300000) << A << 3 << span(4, dspEnd) << span(mcu0, 299999)
                                        << none() << (300000 - 5 - 262143) / 48 + 5957 + 6 << 1;
    // The MCU image stops where the panel marker begins, the panel data starts four bytes after
    // that marker, and a present panel adds 9 instead of 6 to the total.
    QTest::newRow("large, DSP, MCU and panel") << DSPAndMCU(300000, 290000) << A << 7 << span(4, dspEnd)
                                               << span(mcu0, 289999) << span(290004, 299999)
                                               << (300000 - 5 - 262143) / 48 + 5957 + 9 << 1;
    QTest::newRow("large, DSP and panel")
        << Put(DSPOnly(280000), 270000, "WPAN") << A << 6 << span(4, dspEnd) << none() << span(270004, 279999)
        << (280000 - 5 - 262143) / 48 + 5957 + 9 << 1;
    // A panel marker that falls inside the DSP span stays DSP data, so only the DSP bit is set and
    // the total is the DSP-only one.
    QTest::newRow("large, DSP, a panel marker inside the DSP image is DSP data")
        << Put(DSPOnly(280000), 1000, "WPAN") << A << 2 << span(4, dspEnd) << none() << none()
        << (280000 - kLarge) / 48 + 5963 << 1;
    // The marker at 1000 inside the DSP image is passed over; the one at 270000 after the DSP
    // image is the panel.
    QTest::newRow("large, DSP and panel, a panel marker inside the DSP image before it")
        << Put(Put(DSPOnly(280000), 270000, "WPAN"), 1000, "WPAN") << A << 6 << span(4, dspEnd) << none()
        << span(270004, 279999) << (280000 - 5 - 262143) / 48 + 5957 + 9 << 1;
    QTest::newRow("large, MCU and panel, no DSP")
        << Put(Put(Filler(300000), 0, "WMCU"), 295000, "WPAN") << A << 5 << none() << span(mcu0, 294999)
        << span(295004, 299999) << (300000 - 5) / 48 + 9 << 0;
    QTest::newRow("small, MCU and panel") << MCUAndPanel(20000, 15000) << A << 5 << none() << span(4, 14999)
                                          << span(15004, 19999) << 20000 / 48 + 9 << 1;
    QTest::newRow("small, panel only") << PanelOnly(3000, 100) << A << 4 << none() << none() << span(104, 2999)
                                       << 3000 / 48 + 9 << 0;
    // Both bits are set, yet the panel span runs over the later MCU marker and the MCU image is
    // empty, so the status is ImageTooShort.
    QTest::newRow("panel marker first, MCU marker later")
        << Put(PanelOnly(3000, 0, 'D'), 2000, "DMCU") << int(FirmwareFile::ImageTooShort) << 5 << none() << none()
        << span(4, 2999) << 3000 / 48 + 9 << 1;
    // kMaxFileSize itself is accepted; the row with one byte more is refused as TooLarge.
    QTest::newRow("16 MiB exactly") << DSPOnly(int(FirmwareFile::kMaxFileSize)) << A << 2 << span(4, dspEnd)
                                    << none() << none() << int((FirmwareFile::kMaxFileSize - kLarge) / 48 + 5963)
                                    << 1;

    // Refused.
    QTest::newRow("9 bytes") << MCUOnly(9) << int(FirmwareFile::TooShort) << 0 << none() << none() << none() << 0
                             << 0;
    // An empty file is refused the same way as a 9-byte one, with no images set.
    QTest::newRow("empty") << QByteArray() << int(FirmwareFile::TooShort) << 0 << none() << none() << none() << 0
                           << 0;
    QTest::newRow("16 MiB and one byte") << DSPOnly(int(FirmwareFile::kMaxFileSize) + 1)
                                         << int(FirmwareFile::TooLarge) << 0 << none() << none() << none() << 0
                                         << 0;
    QTest::newRow("no marker") << Filler(5000) << int(FirmwareFile::NoImage) << 0 << none() << none() << none()
                               << 0 << 0;
    // The file starts with W but carries only a D-family marker, and no image is found.
    QTest::newRow("W first byte, D markers only") << Put(Put(Filler(5000), 0, "W"), 10, "DMCU")
                                                  << int(FirmwareFile::NoImage) << 0 << none() << none() << none()
                                                  << 0 << 0;
    // A DSP marker alone is not an image in a small file, so the result is NoImage.
    QTest::newRow("small, DSP marker only") << Put(Filler(5000), 0, "DDSP") << int(FirmwareFile::NoImage) << 0
                                            << none() << none() << none() << 0 << 0;
    // A marker in the last four bytes leaves the panel present but empty; this row and the next
    // two show a panel needs at least 4 bytes.
    QTest::newRow("panel marker at the very end: present, empty")
        << PanelOnly(200, 196) << int(FirmwareFile::ImageTooShort) << 4 << none() << none() << none()
        << 200 / 48 + 9 << 0;
    QTest::newRow("panel of 3 bytes") << PanelOnly(200, 193) << int(FirmwareFile::ImageTooShort) << 4 << none()
                                      << none() << span(197, 199) << 200 / 48 + 9 << 0;
    QTest::newRow("panel of 4 bytes accepted") << PanelOnly(200, 192) << A << 4 << none() << none()
                                               << span(196, 199) << 200 / 48 + 9 << 0;
    // Three MCU bytes before the panel marker make the status ImageTooShort while the panel is
    // still split out.
    QTest::newRow("small MCU of 3 bytes before the panel")
        << MCUAndPanel(200, 7) << int(FirmwareFile::ImageTooShort) << 5 << none() << span(4, 6) << span(11, 199)
        << 200 / 48 + 9 << 1;
    // An MCU marker placed at kLargeMCUStart leaves no MCU bytes before the panel.
    QTest::newRow("large, MCU range empty") << DSPAndMCU(300000, mcu0) << int(FirmwareFile::ImageTooShort) << 7
                                            << span(4, dspEnd) << none() << span(mcu0 + 4, 299999)
                                            << (300000 - 5 - 262143) / 48 + 5957 + 9 << 1;
}

void TestFirmwareFile::parse()
{
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(int, images);
    QFETCH(Span, dsp);
    QFETCH(Span, mcu);
    QFETCH(Span, panel);
    QFETCH(int, total);
    QFETCH(int, mcuState);

    FirmwareImages out;
    QCOMPARE(int(FirmwareFile::Parse(file, out)), status);
    QCOMPARE(int(out.images), images);
    // For refused statuses only the status and an images value of 0 are checked; the spans and
    // sums are not.
    if (status != FirmwareFile::Accepted && status != FirmwareFile::ImageTooShort)
        return;
    // An empty span expects an empty array instead of calling mid() with a zero or negative
    // length.
    const auto expect = [&file](const Span &s) { return s.size() > 0 ? file.mid(s.first, s.size()) : QByteArray(); };
    QCOMPARE(out.dsp.size(), qMax(0, dsp.size()));
    QVERIFY(out.dsp == expect(dsp));
    QCOMPARE(out.mcu.size(), qMax(0, mcu.size()));
    QVERIFY(out.mcu == expect(mcu));
    QCOMPARE(out.panel.size(), qMax(0, panel.size()));
    QVERIFY(out.panel == expect(panel));
    // The sum covers the span from four bytes after its start, so an image's four head bytes are
    // skipped; a present but empty image expects the seed 0x12, and an absent one 0.
    QCOMPARE(out.mcuSum, mcu.size() > 0 ? SumOfSpan(file, mcu.first + 4, mcu.last) : (out.has(UPG_IMG_MCU) ? 0x12 : 0));
    QCOMPARE(out.panelSum,
             panel.size() > 0 ? SumOfSpan(file, panel.first + 4, panel.last) : (out.has(UPG_IMG_PAN) ? 0x12 : 0));
    QCOMPARE(out.packetTotal, total);
    QCOMPARE(out.mcuState, mcuState);
    // The DSP and panel states start at 0 in every row.
    QCOMPARE(out.dspState, 0);
    QCOMPARE(out.panelState, 0);
}

// Worked sums: after DMCU the head bytes 01 02 03 04 are skipped, and 0x12 ^ 0x10 ^ 0x20 gives
// 0x22.
void TestFirmwareFile::handCountedSums_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("mcuSum");
    QTest::addColumn<int>("panelSum");

    // The four head bytes of an image are not summed.
    QTest::newRow("MCU 01 02 03 04 10 20") << QByteArray("DMCU\x01\x02\x03\x04\x10\x20", 10) << 0x22 << 0;
    QTest::newRow("MCU of six bytes, two summed") << QByteArray("DMCU\x55\x66\x77\x88\x99\xAA", 10)
                                                  << (0x12 ^ 0x99 ^ 0xAA) << 0;
    // The MCU image ends at WPAN, so only 05 is summed; in the panel 0A to 0D are the head and
    // only 0E and 0F are summed.
    QTest::newRow("MCU and panel")
        << QByteArray("WMCU\x01\x02\x03\x04\x05WPAN\x0A\x0B\x0C\x0D\x0E\x0F", 19) << (0x12 ^ 0x05)
        << (0x12 ^ 0x0E ^ 0x0F);
}

void TestFirmwareFile::handCountedSums()
{
    QFETCH(QByteArray, file);
    QFETCH(int, mcuSum);
    QFETCH(int, panelSum);
    FirmwareImages out;
    QCOMPARE(FirmwareFile::Parse(file, out), FirmwareFile::Accepted);
    QCOMPARE(out.mcuSum, mcuSum);
    QCOMPARE(out.panelSum, panelSum);
}

// Anything other than a regular file at the path is expected as Unreadable; a size past
// kMaxFileSize is expected as TooLarge.
void TestFirmwareFile::readsFromDisk_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::newRow("regular file") << "file" << int(FirmwareFile::Accepted);
    QTest::newRow("missing") << "missing" << int(FirmwareFile::Unreadable);
    QTest::newRow("folder") << "folder" << int(FirmwareFile::Unreadable);
    QTest::newRow("FIFO") << "fifo" << int(FirmwareFile::Unreadable);
    QTest::newRow("larger than 16 MiB") << "huge" << int(FirmwareFile::TooLarge);
}

void TestFirmwareFile::readsFromDisk()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    // The temporary directory and everything made in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fw.bin"));
    if (kind == QLatin1String("file") || kind == QLatin1String("huge")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(MCUOnly(1000));
        // The huge file keeps the same valid head as the regular one, so only its size differs
        // between the two rows.
        if (kind == QLatin1String("huge"))
            QVERIFY(f.resize(FirmwareFile::kMaxFileSize + 1));   // sparse: no 16 MiB written
    } else if (kind == QLatin1String("folder")) {
        // A directory takes the file's name, so the path exists but is not a regular file.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("fw.bin")));
    } else if (kind == QLatin1String("fifo")) {
        // A named pipe with owner read and write permission takes the path; the row expects
        // Unreadable.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    FirmwareImages out;
    QCOMPARE(int(FirmwareFile::ParseFile(path, out)), status);
    // For an accepted file, the MCU image is the whole file minus its four-byte marker.
    if (status == FirmwareFile::Accepted)
        QCOMPARE(out.mcu, MCUOnly(1000).mid(4));
}

// The globals are first set away from the values expected afterwards, so the checks show that
// ApplyToUpgrade resets the address, the connect flag and the panel state.
void TestFirmwareFile::applyHandsTheImagesOver()
{
    g_nDSPHexAddr = 123;
    g_bHexConnect = false;
    g_nPanelHexState = 5;
    FirmwareImages images;
    QCOMPARE(FirmwareFile::Parse(DSPAndMCU(300000, 290000), images), FirmwareFile::Accepted);
    FirmwareFile::ApplyToUpgrade(images);
    QCOMPARE(g_baDSPHex, images.dsp);
    QCOMPARE(g_baMCUHex, images.mcu);
    QCOMPARE(g_baPanelHex, images.panel);
    QCOMPARE(g_nMCUHexSum, images.mcuSum);
    QCOMPARE(g_nPanelHexSum, images.panelSum);
    // 7 means all three images: DSP, MCU and panel.
    QCOMPARE(int(g_nUpgradeImages), 7);
    QCOMPARE(g_nHexPacketTotal, images.packetTotal);
    QCOMPARE(g_nMCUHexState, 1);
    QCOMPARE(g_nDSPHexState, 0);
    QCOMPARE(g_nPanelHexState, 0);
    QCOMPARE(g_nDSPHexAddr, 0u);
    QVERIFY(g_bHexConnect);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestFirmwareFile)
#include "test_firmware_file.moc"
