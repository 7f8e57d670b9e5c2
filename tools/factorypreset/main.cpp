// Writes the factory preset file the program carries among its resources
// (":/Theme/Default/Zelk-factory.jsah"): a complete preset file of the
// program's factory settings, written by the program's own complete save.
// Usage: zelk_factory_preset <output file>
//
// The image is what a fresh device holds: the factory group as the current
// group and in each of the six stored slots, and the factory system block.
// The file's records are the document's defaults; only its upload time is
// fixed, so that every build writes the same bytes.

#include "model/Model.h"
#include "presets/PresetDocument.h"

#include <QString>

#include <cstdio>
#include <mutex>

namespace {

// A time in the upload time's own format ("yyyy.MM.dd hh:mm:ss.zzz ddd").
const char kFactoryUploadTime[] = "2026.01.01 00:00:00.000 Thu";

void StageFactoryImage()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    g_SYSData = FactorySystemData();
    FillFactoryGroup(g_CurGroup, g_SYSData);
    for (GroupData &stored : g_UserGroup)
        stored = g_CurGroup;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zelk_factory_preset <output file>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    StageFactoryImage();
    PresetDocument document;
    document.setUploadTimeFn([] { return QString::fromLatin1(kFactoryUploadTime); });
    if (!document.SavePresetFile(path, false)) {
        std::fprintf(stderr, "zelk_factory_preset: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
