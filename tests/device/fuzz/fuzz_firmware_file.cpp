// libFuzzer target of the firmware file parser: any bytes as a firmware
// file. A refused file yields no image flags the upgrade could act on; an
// accepted one has images of the sizes its flags promise, and the step
// builders cut it into frames that carry every image byte and end with
// exactly one end step.

#include "device/BufDataProce.h"
#include "device/FirmwareFile.h"
#include "device/UpgradeStepBuilder.h"
#include "model/DeviceGlobals.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "firmware fuzz: %s\n", what);
    std::abort();
}

void Check(bool ok, const char *what)
{
    if (!ok)
        Fail(what);
}

// Runs the builders as the upgrade would, each frame answered at once.
void DrainSteps(const FirmwareImages &images)
{
    FirmwareFile::ApplyToUpgrade(images);
    g_nUpdateMode = 1;
    BufDataProce frames;
    UpgradeStepBuilder builder(&frames);
    int ends = 0;
    int lastStep = 0;
    while (builder.QueueNextSteps()) {
        while (!g_lstPacket.isEmpty()) {
            const QByteArray frame = g_lstPacket.takeFirst();
            lastStep = g_lstHexStep.takeFirst();
            Check(frame.size() <= 64, "a step frame is larger than one report");
            ends += lastStep == STEP_END;
        }
    }
    g_nUpdateMode = 0;
    Check(ends == 1 && lastStep == STEP_END, "the steps do not end with one end step");
    Check(g_baPanelHex.isEmpty() && g_baDSPHex.isEmpty() && g_baMCUHex.isEmpty(), "image bytes left unsent");
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), int(size));
    FirmwareImages images;
    const FirmwareFile::Status status = FirmwareFile::Parse(file, images);
    if (status != FirmwareFile::Accepted) {
        Check(status == FirmwareFile::ImageTooShort || images.images == 0, "a refused file carries images");
        return 0;
    }
    Check(images.images != 0 && images.packetTotal > 0, "an accepted file without images or progress");
    Check(images.has(UPG_IMG_DSP) == !images.dsp.isEmpty(), "DSP flag and image disagree");
    if (images.has(UPG_IMG_DSP))
        Check(images.dsp.size() == FirmwareFile::kDSPImageEnd - FirmwareFile::kDSPImageStart, "DSP image size");
    if (images.has(UPG_IMG_MCU))
        Check(images.mcu.size() >= FirmwareFile::kImageHeadSize, "short MCU image accepted");
    if (images.has(UPG_IMG_PAN))
        Check(images.panel.size() >= FirmwareFile::kImageHeadSize, "short panel image accepted");
    Check(images.dsp.size() + images.mcu.size() + images.panel.size() <= file.size(), "images larger than the file");
    DrainSteps(images);
    return 0;
}
