// Writes the seed inputs of the frame fuzzer into the folder given (the
// repository keeps them in tests/data/device/corpus): for each request of
// the table, its proper reply, and a few variants the parser must take
// apart (an 'R' first, a reply for another request first, a write echoed
// by a data reply carrying other bytes, a frame start split over two
// reports, noise before the frame). Run by hand when the frame layout or
// the table changes on purpose.
#include "DeviceTestSupport.h"
#include "FrameFuzzRequests.h"

#include "model/Records.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace FrameFuzz;

namespace {

QByteArray payloadFor(const Request &r)
{
    if (!r.read)
        return QByteArray(kItemSize, '\0');
    if (r.block == BLOCK_OUTPUT)
        return QByteArray(int(sizeof(OutputData)), char(0x21));
    if (r.block == BLOCK_MUSIC)
        return QByteArray(int(sizeof(MusicData)), char(0x31));
    switch (r.id) {
    case SYS_VERSION: return QByteArray("MPQZ-CV1.00\0\0\0\0\0", 16);
    case SYS_LAMP: return QByteArray(LAMP_ENTRIES, char(0x05));
    case SYS_DEVICE_INFO: return QByteArray(kSysDeviceInfoSize, 'n');
    case SYS_PG_NAME: return QByteArray("Seed\0\0\0\0\0\0\0\0\0\0\0\0", 16);
    default: return QByteArray(kItemSize, char(0x11));
    }
}

QByteArray replyTo(const Request &r, char code = 0)
{
    const char reply = code ? code : (r.read ? 'S' : 'Q');
    return DeviceTest::ReplyFrame(quint8(reply), quint8(r.group), quint8(r.block), quint8(r.id), quint8(r.item),
                                  payloadFor(r));
}

// As the device sends it: each frame from the start of a report, the last
// report of a frame zero-filled.
QByteArray reports(const QList<QByteArray> &frames)
{
    QByteArray out;
    for (const QByteArray &f : frames) {
        QByteArray padded = f;
        padded.append(QByteArray((kReportDataSize - f.size() % kReportDataSize) % kReportDataSize, '\0'));
        out.append(padded);
    }
    return out;
}

void write(const QDir &dir, const QString &name, int head, const QByteArray &data)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QByteArray(1, char(head)) + data) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QFile::decodeName(argv[1]));
    for (int i = 0; i < kRequestCount; ++i) {
        const Request &r = kRequests[i];
        const Request &next = kRequests[(i + 1) % kRequestCount];
        const QString stem = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        write(dir, stem + QStringLiteral("-reply"), i, reports({replyTo(r), replyTo(next)}));
        write(dir, stem + QStringLiteral("-ignored-first"), i, reports({replyTo(r, 'R'), replyTo(r)}));
        write(dir, stem + QStringLiteral("-other-first"), i, reports({replyTo(next), replyTo(r)}));
        // A device may answer a write with data, a late reply to an earlier
        // read of the item, say: it must store nothing.
        if (!r.read)
            write(dir, stem + QStringLiteral("-data-echo"), i,
                  DeviceTest::ReplyFrame('S', quint8(r.group), quint8(r.block), quint8(r.id), quint8(r.item),
                                         QByteArray::fromHex("1122334455667788")));
    }
    // A frame start split over two reports, and noise before a frame.
    const Request &first = kRequests[2];
    QByteArray split(kReportDataSize - 2, '\0');
    split.append(replyTo(first));
    write(dir, QStringLiteral("split-start"), 2, split + QByteArray(kReportDataSize, '\0'));
    write(dir, QStringLiteral("noise-first"), 2,
          reports({QByteArray::fromHex("6666666666EE0013"), replyTo(first)}));
    return 0;
}
