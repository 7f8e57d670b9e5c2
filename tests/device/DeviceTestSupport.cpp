/*
 * Test helpers for the device tests. They reset the shared parameter image and request queues
 * under g_ImageMutex, convert between hex text and bytes, and load named golden frames from text
 * files. They also build device reply frames with their XOR sum and pick the system-item writes,
 * and the master switch byte inside them, out of captured frames.
 */
#include "DeviceTestSupport.h"

#include "device/UsbFrame.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/RequestFlags.h"

#include <QFile>
#include <QTextStream>

#include <cstddef>
#include <cstring>
#include <mutex>

namespace DeviceTest {

void ResetImage()
{
    // The whole reset runs under the image lock, so no other holder of the mutex sees a half-reset
    // image or a queue that is out of step with it.
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    InitParamMemory();
    ClearRequestFlags();
    // Copied after InitParamMemory, so the last-sent system record starts equal to the live one.
    g_SentSYSData = g_SYSData;
    g_lstPacket.clear();
    g_lstPersent.clear();
    g_lstHexStep.clear();
    g_bConnected = false;
    g_bVersionOK = false;
    g_nPGGroupID = 0;
    g_nDelPGGroup = 0;
    g_bUsbOpen = false;
    g_nUpdateMode = 0;
}

QByteArray FromHex(const QString &hex)
{
    return QByteArray::fromHex(hex.toLatin1());
}

QString ToHex(const QByteArray &bytes)
{
    // Bytes 0x0a 0xff give "0A FF".
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

QList<QPair<QString, QByteArray>> LoadGolden(const QString &fileName)
{
    QList<QPair<QString, QByteArray>> rows;
    // The data directory macro is a string literal joined at compile time. A file that cannot be
    // opened yields an empty list, so Golden then returns an empty array.
    QFile file(QStringLiteral(ZELK_TEST_DATA_DIR "/device/") + fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Lines starting with '#' and lines without a bar are skipped. The first bar splits the
        // case name from its hex, so "ack | 01 02" gives ("ack", {0x01, 0x02}).
        if (line.startsWith(QLatin1Char('#')) || !line.contains(QLatin1Char('|')))
            continue;
        const int bar = line.indexOf(QLatin1Char('|'));
        rows.append({line.left(bar).trimmed(), FromHex(line.mid(bar + 1).trimmed())});
    }
    return rows;
}

QByteArray Golden(const QString &fileName, const QString &name)
{
    // The file is read again on every call and the first row with the name wins. No match gives an
    // empty array.
    for (const auto &row : LoadGolden(fileName))
        if (row.first == name)
            return row.second;
    return {};
}

QByteArray ReplyFrame(quint8 reply, quint8 group, quint8 block, quint8 id, quint8 item,
                      const QByteArray &payload)
{
    // After the fixed 4-byte prefix the frame carries reply, a constant 1, group, block, id, item
    // and two zero bytes. Then come the payload length (low byte first), the payload, the XOR sum
    // and 0xAA. A 300-byte payload gives length bytes 0x2C, 0x01.
    QByteArray f = FromHex(QStringLiteral("666666EE"));
    const int len = int(payload.size());
    f.append(char(reply)).append(char(1)).append(char(group)).append(char(block));
    f.append(char(id)).append(char(item)).append(char(0)).append(char(0));
    f.append(char(len & 0xFF)).append(char(len >> 8)).append(payload);
    quint8 sum = 0;
    // The sum starts after the prefix and covers everything up to the end of the payload.
    for (int i = 4; i < f.size(); ++i)
        sum ^= quint8(f[i]);
    f.append(char(sum)).append(char(0xAA));
    return f;
}

QList<QByteArray> QueuedFrames()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    // The list is copied out while locked, so the caller can inspect it without holding the mutex.
    return g_lstPacket;
}

QList<int> QueuedCodes()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_lstPersent;
}

QList<QByteArray> SysItemWrites(const QList<QByteArray> &frames, int id)
{
    using namespace UsbFrame;
    QList<QByteArray> payloads;
    for (const QByteArray &f : frames) {
        // A frame counts only if it is long enough for the header plus one whole item, so mid
        // always returns kItemSize bytes.
        if (f.size() >= kHeaderSize + kItemSize && quint8(f.at(kOffCmd)) == CMD_WRITE
            && quint8(f.at(kOffBlock)) == BLOCK_SYS && quint8(f.at(kOffId)) == id)
            payloads << f.mid(kHeaderSize, kItemSize);
    }
    return payloads;
}

QList<int> MasterSwitchWrites(const QList<QByteArray> &frames)
{
    // This is the switch's position inside the output-control item: its offset in SYSData minus
    // the item's start offset. It must be smaller than kItemSize for payload.at to stay in range.
    constexpr int kSwitchInItem = int(offsetof(SYSData, bMainOn)) - SysItemOffset(SYS_OUTCTRL);
    QList<int> values;
    for (const QByteArray &payload : SysItemWrites(frames, SYS_OUTCTRL))
        values << int(quint8(payload.at(kSwitchInItem)));
    return values;
}

}   // namespace DeviceTest
