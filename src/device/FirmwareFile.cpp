#include "device/FirmwareFile.h"

#include "model/DeviceGlobals.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr char kMarkers[2][3][5] = {
    {"WDSP", "WMCU", "WPAN"},
    {"DDSP", "DMCU", "DPAN"},
};
enum MarkerKind { MARK_DSP = 0, MARK_MCU = 1, MARK_PAN = 2 };

QByteArray marker(FirmwareFile::Family family, MarkerKind kind)
{
    return QByteArray(kMarkers[family][kind], FirmwareFile::kMarkerSize);
}

// Bytes first .. last of data, inclusive; empty when last < first.
QByteArray span(const QByteArray &data, qint64 first, qint64 last)
{
    if (last < first)
        return QByteArray();
    return data.mid(int(first), int(last - first + 1));
}

// Progress steps the upgrade adds for the connect, enter and end steps and
// the DSP erase, beside one step per 48 image bytes.
constexpr int kStepsPerChunk = 48;
constexpr int kDSPOnlyBase = 5963;
constexpr int kDSPBase = 5957;
constexpr int kDSPSpan = 262143;
constexpr int kLargeSizeOffset = 5;
constexpr int kPanelExtra = 9;
constexpr int kPlainExtra = 6;

}   // namespace

int FirmwareFile::FindPanelMarkerIndex(const QByteArray &data, Family &family, int from)
{
    family = !data.isEmpty() && data.at(0) == kMarkers[FAMILY_W][MARK_PAN][0] ? FAMILY_W : FAMILY_D;
    return data.indexOf(marker(family, MARK_PAN), from);
}

bool FirmwareFile::isHaveDSPHex(const QByteArray &data, Family family)
{
    return data.contains(marker(family, MARK_DSP));
}

bool FirmwareFile::isHaveMCUHex(const QByteArray &data, Family family)
{
    return data.contains(marker(family, MARK_MCU));
}

int FirmwareFile::ImageSum(const QByteArray &image)
{
    quint8 sum = kSumSeed;
    for (int i = kImageHeadSize; i < image.size(); ++i)
        sum ^= quint8(image.at(i));
    return sum;
}

int FirmwareFile::PacketTotal(qint64 size, bool large, const FirmwareImages &images)
{
    const bool dsp = images.has(UPG_IMG_DSP);
    if (dsp && !images.has(UPG_IMG_MCU) && !images.has(UPG_IMG_PAN))
        return int((size - kLargeFileSize) / kStepsPerChunk + kDSPOnlyBase);
    const qint64 length = large ? size - kLargeSizeOffset : size;
    const qint64 base = dsp ? (length - kDSPSpan) / kStepsPerChunk + kDSPBase : length / kStepsPerChunk;
    return int(base + (images.has(UPG_IMG_PAN) ? kPanelExtra : kPlainExtra));
}

FirmwareFile::Status FirmwareFile::Parse(const QByteArray &data, FirmwareImages &out)
{
    out = FirmwareImages();
    const qint64 size = data.size();
    if (size < kMinFileSize)
        return TooShort;
    if (size > kMaxFileSize)
        return TooLarge;

    Family family = FAMILY_W;
    FindPanelMarkerIndex(data, family);
    const bool large = size >= kLargeFileSize;
    const bool dsp = large && isHaveDSPHex(data, family);
    // Marker bytes inside the DSP image are DSP data: read as a panel marker
    // they would send part of the DSP image to the panel as its firmware.
    const int panelAt = FindPanelMarkerIndex(data, family, dsp ? kDSPImageEnd : 0);
    const qint64 mcuEnd = panelAt >= 0 ? panelAt : size;

    if (dsp) {
        out.dsp = data.mid(kDSPImageStart, kDSPImageEnd - kDSPImageStart);
        out.images |= UPG_IMG_DSP;
        // The MCU image follows the DSP image without an enter step of its own.
        out.mcuState = 1;
    }
    if (isHaveMCUHex(data, family)) {
        out.mcu = span(data, large ? kLargeMCUStart : kSmallMCUStart, mcuEnd - 1);
        out.mcuSum = ImageSum(out.mcu);
        out.images |= UPG_IMG_MCU;
    }
    if (panelAt >= 0) {
        out.panel = span(data, qint64(panelAt) + kMarkerSize, size - 1);
        out.panelSum = ImageSum(out.panel);
        out.images |= UPG_IMG_PAN;
        if (!large && out.has(UPG_IMG_MCU))
            out.mcuState = 1;
    }
    if (out.images == 0)
        return NoImage;
    out.packetTotal = PacketTotal(size, large, out);
    // A head step needs its four bytes; without them the builders would
    // never queue the end step.
    if ((out.has(UPG_IMG_MCU) && out.mcu.size() < kImageHeadSize)
        || (out.has(UPG_IMG_PAN) && out.panel.size() < kImageHeadSize))
        return ImageTooShort;
    return Accepted;
}

FirmwareFile::Status FirmwareFile::ParseFile(const QString &path, FirmwareImages &out)
{
    out = FirmwareImages();
    // A folder, a FIFO or a device would block the read or never end.
    const QFileInfo info(path);
    if (!info.isFile())
        return Unreadable;
    if (info.size() > kMaxFileSize)
        return TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Unreadable;
    // One byte more than allowed tells a file that grew since the check.
    const QByteArray data = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return Unreadable;
    return Parse(data, out);
}

void FirmwareFile::ApplyToUpgrade(const FirmwareImages &images)
{
    g_baDSPHex = images.dsp;
    g_baMCUHex = images.mcu;
    g_baPanelHex = images.panel;
    g_nDSPHexTaken = 0;
    g_nMCUHexTaken = 0;
    g_nPanelHexTaken = 0;
    g_nMCUHexSum = images.mcuSum;
    g_nPanelHexSum = images.panelSum;
    g_nUpgradeImages = images.images;
    g_nHexPacketTotal = images.packetTotal;
    g_nDSPHexState = images.dspState;
    g_nMCUHexState = images.mcuState;
    g_nPanelHexState = images.panelState;
    g_nDSPHexAddr = 0;
    g_bHexConnect = true;
}
