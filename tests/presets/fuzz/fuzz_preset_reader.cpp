// libFuzzer target of the preset reader: unmask, parse and validate each
// input as a single and as a complete file into the process's own images,
// which nothing else uses here. A rejected input must leave the images and
// the document's records untouched; an accepted one must leave the
// last-sent copies equal to the live images and read back unchanged after
// being written again.

#include "PresetTestUtil.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace PresetTest;

namespace {

ImageSnapshot *g_pBaseline = nullptr;

[[noreturn]] void Fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "preset fuzz: %s %s\n", what, qPrintable(detail));
    std::abort();
}

bool SameRecords(const PresetDocument &a, const PresetDocument &b)
{
    return a.makerRecord() == b.makerRecord() && a.clientRecord() == b.clientRecord()
        && a.infoRecord() == b.infoRecord();
}

// Bytes the file does not carry: group bytes 16..295, system bytes 56 on.
bool UncarriedBytesKept(const ImageSnapshot &after)
{
    auto same = [](const GroupData &a, const GroupData &b) {
        return std::memcmp(a.reserved, b.reserved, sizeof(a.reserved)) == 0;
    };
    if (!same(after.cur, g_pBaseline->cur))
        return false;
    for (int k = 0; k < kStoredGroups; ++k) {
        if (!same(after.user[k], g_pBaseline->user[k]))
            return false;
    }
    const auto *sys = reinterpret_cast<const char *>(&after.sys);
    const auto *base = reinterpret_cast<const char *>(&g_pBaseline->sys);
    return std::memcmp(sys + kPresetSystemBytes, base + kPresetSystemBytes, sizeof(SYSData) - kPresetSystemBytes) == 0;
}

void CheckAccepted(const PresetDocument &doc, bool single)
{
    const ImageSnapshot after = ImageSnapshot::Take();
    if (!UncarriedBytesKept(after))
        Fail("accepted file changed bytes it does not carry", QString());
    if (std::memcmp(&after.cur, &after.sent, sizeof(GroupData)) != 0)
        Fail("accepted file left g_SentGroup behind", QString());
    if (single) {
        ImageSnapshot expected = *g_pBaseline;
        expected.cur = after.cur;
        expected.sent = after.sent;
        const QString diff = after.FirstDifference(expected);
        if (!diff.isEmpty())
            Fail("single file changed", diff);
    } else if (std::memcmp(&after.sys, &after.sentSys, sizeof(SYSData)) != 0) {
        Fail("accepted file left g_SentSYSData behind", QString());
    }

    // What the writer makes of the accepted state reads back to that state.
    const QByteArray rewritten = doc.BuildPresetBytes(single);
    PresetDocument again;
    if (!again.LoadPresetBytes(rewritten, single))
        Fail("rewritten file rejected", QString());
    const QString diff = ImageSnapshot::Take().FirstDifference(after);
    if (!diff.isEmpty())
        Fail("rewritten file read back differently:", diff);
}

void RunOne(const QByteArray &bytes, bool single)
{
    g_pBaseline->Restore();
    PresetDocument doc;
    int shown = 0;
    doc.setMsgCallback([&shown](const QString &, int, int, int) { return ++shown; });
    const PresetDocument fresh;

    if (doc.LoadPresetBytes(bytes, single)) {
        if (shown != 0)
            Fail("accepted file showed a message", QString());
        CheckAccepted(doc, single);
        return;
    }
    if (shown == 0)
        Fail("rejected file showed no message", QString());
    const QString diff = ImageSnapshot::Take().FirstDifference(*g_pBaseline);
    if (!diff.isEmpty())
        Fail("rejected file changed", diff);
    if (!SameRecords(doc, fresh))
        Fail("rejected file changed the records", QString());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    InitParamMemory();
    SetImages(7);
    static ImageSnapshot baseline = ImageSnapshot::Take();
    g_pBaseline = &baseline;
    return 0;
}

// Each input is read as a stored file and, masked first, as the plain text
// under one: mutations of plain text reach the validation far more often
// than mutations of scrambled bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    RunOne(bytes, true);
    RunOne(bytes, false);
    const QByteArray masked = MaskText(bytes);
    RunOne(masked, true);
    RunOne(masked, false);
    return 0;
}
