// Writes tests/data/presets/golden_single.jssh and the fuzz seed corpus in
// tests/data/presets/corpus/ from the preset writer.
// Usage: make_preset_corpus <tests/data/presets>

#include "PresetTestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace PresetTest;

namespace {

// Opens with truncation, so an existing seed is replaced whole. A failed open or a short write
// prints the path and returns false rather than aborting, so main goes on writing the other files
// and reports every failure through its combined result.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Small documents that pass every test over the fuzzer's images: short group
// arrays keep it fast while it explores the accepted paths; the system array
// is whole, as the reader asks.
QJsonObject MinimalRoot(bool single)
{
    // One group with a one-entry name array and music and output arrays far shorter than the full
    // records. It is small enough to keep each fuzz run short but still shaped as the reader
    // expects.
    const QJsonObject group{{"group_name", QJsonArray{71}},
                            {"music", QJsonObject{{"music", QJsonArray{QJsonValue(QJsonArray{1, 2})}}}},
                            {"output", QJsonObject{{"output", QJsonArray{QJsonArray{3}, QJsonArray{4, 5}}}}}};
    QJsonObject root{{"client", QJsonObject{{"company_brand", g_strClientBrand}}},
                     {"data_info", QJsonObject{{"data_machine_type", g_strProduct}, {"data_group_num", 3}}},
                     {"kzv", QJsonObject{{"company_brand", "KZV"}}},
                     {"fileType", single ? "single" : "complete"}};
    // A single file carries one group object under "data". A complete file carries an array of
    // groups there, plus the system array.
    if (single) {
        root.insert("data", group);
    } else {
        root.insert("data", QJsonArray{group, group});
        // The system array starts with 1, 60, 60 and is padded with zeros to exactly
        // kPresetSystemBytes entries, because the complete reader wants the whole array.
        QJsonArray system{1, 60, 60};
        while (system.size() < kPresetSystemBytes)
            system.append(0);
        root.insert("system", system);
    }
    return root;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_preset_corpus <tests/data/presets>\n");
        return 2;
    }
    // The only argument is the data directory. The mkpath result is not checked, so a directory
    // that cannot be made shows up as WriteBytes errors instead.
    const QDir dataDir(QString::fromLocal8Bit(argv[1]));
    const QString corpus = dataDir.filePath("corpus");
    QDir().mkpath(corpus);
    bool ok = true;

    PresetDocument doc;
    // A fixed upload time makes the golden file come out byte for byte the same on every run.
    doc.setUploadTimeFn([] { return kGoldenUploadTime; });

    // The golden file goes both to the data directory, for the tests, and into the corpus as a
    // seed.
    SetGoldenState();
    const QByteArray golden = doc.BuildPresetBytes(true);
    ok &= WriteBytes(dataDir.filePath("golden_single.jssh"), golden);
    ok &= WriteBytes(corpus + "/golden_single.jssh", golden);

    // Resets the images so the default seeds show the initial parameter state, not the golden one.
    InitParamMemory();
    ok &= WriteBytes(corpus + "/default_single.jssh", doc.BuildPresetBytes(true));
    ok &= WriteBytes(corpus + "/default_complete.jsah", doc.BuildPresetBytes(false));

    // The pattern images are parsed back to JSON objects so that single fields can be edited by
    // path below.
    SetImages(100);
    const QJsonObject single = ParseMasked(doc.BuildPresetBytes(true));
    const QJsonObject complete = ParseMasked(doc.BuildPresetBytes(false));
    ok &= WriteBytes(corpus + "/pattern_complete.jsah", MaskJson(complete));
    ok &= WriteBytes(corpus + "/minimal_single.jssh", MaskJson(MinimalRoot(true)));
    ok &= WriteBytes(corpus + "/minimal_complete.jsah", MaskJson(MinimalRoot(false)));
    // These seeds must be rejected: one has no client record, and the other is a single file that
    // calls itself complete.
    ok &= WriteBytes(corpus + "/no_client.jssh", MaskJson(Edited(MinimalRoot(true), "client", kRemove)));
    ok &= WriteBytes(corpus + "/wrong_kind.jssh", MaskJson(Edited(MinimalRoot(true), "fileType", "complete")));
    // Removes the name of the fourth group of the complete pattern file (index 3 in "data").
    ok &= WriteBytes(corpus + "/group3_no_name.jsah", MaskJson(Edited(complete, "data/3/group_name", kRemove)));
    // Valid compact JSON followed by a newline and stray bytes. This seeds how the reader treats
    // text after the document.
    ok &= WriteBytes(corpus + "/line_feed_tail.jssh",
                     MaskText(QJsonDocument(MinimalRoot(true)).toJson(QJsonDocument::Compact) + "\n{]"));
    // Plain texts for the fuzzer's second reading (it masks them itself).
    ok &= WriteBytes(corpus + "/minimal_single.json", QJsonDocument(MinimalRoot(true)).toJson(QJsonDocument::Compact));
    ok &= WriteBytes(corpus + "/minimal_complete.json",
                     QJsonDocument(MinimalRoot(false)).toJson(QJsonDocument::Compact));
    ok &= WriteBytes(corpus + "/golden_single.json", Unmask(golden));
    // A value above a byte, a negative value, a fraction, a number written as a string, and a
    // three-entry name array. These seeds lead straight into the value checks.
    QJsonObject odd = Edited(single, "data/output/output/0/0", 300);
    odd = Edited(odd, "data/output/output/0/1", -1);
    odd = Edited(odd, "data/output/output/0/2", 2.5);
    odd = Edited(odd, "data/output/output/0/3", "7");
    odd = Edited(odd, "data/group_name", QJsonArray{1, 2, 3});
    ok &= WriteBytes(corpus + "/odd_values.jssh", MaskJson(odd));
    // Returns 0 only when every write succeeded, 1 when any failed, and 2 for a usage error above.
    return ok ? 0 : 1;
}
