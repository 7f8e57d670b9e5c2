#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Images a firmware file carries, as the enter step tells the device.
enum UpgradeImages : quint8 {
    UPG_IMG_MCU = 1,
    UPG_IMG_DSP = 2,
    UPG_IMG_PAN = 4,
};

// What a firmware file yields for the upgrade: the three images, their sums,
// the image flags, the end of the progress scale and the states the step
// builders start from.
struct FirmwareImages
{
    QByteArray dsp;
    QByteArray mcu;
    QByteArray panel;
    int mcuSum = 0;
    int panelSum = 0;
    quint8 images = 0;
    int packetTotal = 0;
    int dspState = 0;
    int mcuState = 0;
    int panelState = 0;

    bool has(UpgradeImages image) const { return (images & image) != 0; }
};

// The firmware file: a flat byte file whose first byte picks one of two
// marker families ("W…" or "D…"). The DSP image sits at a fixed offset of a
// large file, the MCU image runs up to the panel marker, the panel image
// from there to the end. Widget-free: the firmware dialog reads the file,
// this class splits it.
class FirmwareFile
{
public:
    enum Family { FAMILY_W, FAMILY_D };

    enum Status {
        Accepted,
        Unreadable,       // cannot be opened, or not a regular file
        TooShort,         // 9 bytes or fewer
        TooLarge,         // more than kMaxFileSize
        NoImage,          // no marker of the file's family
        ImageTooShort,    // an MCU or panel image present with fewer than 4 bytes
    };

    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
    static constexpr int kMinFileSize = 10;
    static constexpr int kLargeFileSize = 0x40004;     // a file this long may carry a DSP image
    static constexpr int kDSPImageStart = 4;
    static constexpr int kDSPImageEnd = 0x3FFFF;       // exclusive
    static constexpr int kLargeMCUStart = 0x40008;
    static constexpr int kSmallMCUStart = 4;
    static constexpr int kMarkerSize = 4;
    static constexpr int kImageHeadSize = 4;           // sent with the head step, not summed
    static constexpr int kSumSeed = 0x12;

    // Chooses the family from byte 0 and returns the offset of its panel
    // marker at or after from, or -1.
    static int FindPanelMarkerIndex(const QByteArray &data, Family &family, int from = 0);
    static bool isHaveDSPHex(const QByteArray &data, Family family);
    static bool isHaveMCUHex(const QByteArray &data, Family family);
    // 0x12 XOR every image byte after the head; 0x12 for an image of 4 bytes or fewer.
    static int ImageSum(const QByteArray &image);

    // Splits the bytes of a whole file. The images are set even for a file
    // the upgrade refuses for a short image, so the refusal can be shown.
    static Status Parse(const QByteArray &data, FirmwareImages &out);
    // Reads the file at path (a regular file of at most kMaxFileSize bytes)
    // and parses it.
    static Status ParseFile(const QString &path, FirmwareImages &out);

    // Hands the images and the builder states to the upgrade; the caller
    // holds g_ImageMutex when a worker may run.
    static void ApplyToUpgrade(const FirmwareImages &images);

private:
    static int PacketTotal(qint64 size, bool large, const FirmwareImages &images);
};
