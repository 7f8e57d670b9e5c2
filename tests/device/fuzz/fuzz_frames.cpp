// libFuzzer target of the receive path: an input is a choice of the request
// at the head of the queue followed by the data bytes of the reports the
// device sends, which go through the reassembly, the validation and the
// worker's reply dispatch against a fixed image. Beyond the sanitizers it
// checks, report by report, that a reply changes the image only when it
// retires the head frame, and then only what that frame asked for (in the
// last-sent copy exactly as in the live image).
#include "FrameFuzzRequests.h"

#include "device/DataCommunication.h"
#include "device/VirtualDeviceClock.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/RequestFlags.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

using namespace FrameFuzz;

namespace {

using Lock = std::lock_guard<std::mutex>;

// Every byte a reply may store into, in one block.
struct Image
{
    GroupData cur;
    GroupData sent;
    GroupData user[kStoredGroups];
    SYSData sys;
    SYSData sentSys;
    int lamp[LAMP_ENTRIES];

    static Image take()
    {
        Image im;
        im.cur = g_CurGroup;
        im.sent = g_SentGroup;
        for (int k = 0; k < kStoredGroups; ++k)
            im.user[k] = g_UserGroup[k];
        im.sys = g_SYSData;
        im.sentSys = g_SentSYSData;
        std::memcpy(im.lamp, g_nLampData, sizeof(im.lamp));
        return im;
    }

    void restore() const
    {
        g_CurGroup = cur;
        g_SentGroup = sent;
        for (int k = 0; k < kStoredGroups; ++k)
            g_UserGroup[k] = user[k];
        g_SYSData = sys;
        g_SentSYSData = sentSys;
        std::memcpy(g_nLampData, lamp, sizeof(lamp));
    }
};

Image *g_pBaseline = nullptr;

[[noreturn]] void fail(const char *what, long detail = -1)
{
    std::fprintf(stderr, "frame fuzz: %s (%ld)\n", what, detail);
    std::abort();
}

class Allowed
{
public:
    explicit Allowed(const Image &base) : m_base(reinterpret_cast<const char *>(&base)), m_mask(sizeof(Image), 0) {}

    void add(const void *field, std::size_t size)
    {
        const std::size_t at = std::size_t(static_cast<const char *>(field) - m_base);
        std::memset(m_mask.data() + at, 1, size);
    }
    // The first byte that changed outside what may change, or -1.
    long firstStrayChange(const Image &after) const
    {
        const auto *a = reinterpret_cast<const char *>(&after);
        for (std::size_t i = 0; i < sizeof(Image); ++i) {
            if (!m_mask[i] && a[i] != m_base[i])
                return long(i);
        }
        return -1;
    }

private:
    const char *m_base;
    std::vector<char> m_mask;
};

// What the reply to r may store, in the layout of the baseline.
void allowFor(const Request &r, const Image &b, Allowed &allowed)
{
    if (!r.read)
        return;
    const GroupData *stored = r.group >= 1 && r.group <= kStoredGroups ? &b.user[r.group - 1] : nullptr;
    const bool intoStored = stored && r.item == DATAID_WHOLE;
    switch (r.block) {
    case BLOCK_SYS:
        if (r.id == SYS_PG_NAME) {
            allowed.add(r.group == PG_CURRENT ? b.cur.szName : stored->szName, sizeof(b.cur.szName));
        } else if (r.id == SYS_LAMP) {
            allowed.add(b.lamp, sizeof(b.lamp));
        } else if (SysItemOffset(r.id) >= 0) {
            const std::size_t size = r.id == SYS_DEVICE_INFO ? std::size_t(kSysDeviceInfoSize) : std::size_t(kItemSize);
            allowed.add(reinterpret_cast<const char *>(&b.sys) + SysItemOffset(r.id), size);
            allowed.add(reinterpret_cast<const char *>(&b.sentSys) + SysItemOffset(r.id), size);
        }
        break;
    case BLOCK_OUTPUT:
        if (intoStored) {
            allowed.add(&stored->output[r.id], sizeof(OutputData));
        } else {
            allowed.add(&b.cur.output[r.id], sizeof(OutputData));
            allowed.add(&b.sent.output[r.id], sizeof(OutputData));
        }
        break;
    case BLOCK_MUSIC:
        if (intoStored) {
            allowed.add(&stored->music, sizeof(MusicData));
        } else {
            allowed.add(&b.cur.music, sizeof(MusicData));
            allowed.add(&b.sent.music, sizeof(MusicData));
        }
        break;
    default:
        break;
    }
}

Image takeImage()
{
    Lock lock(g_ImageMutex);
    return Image::take();
}

// The head of the queue as a request; false when the queue is empty.
bool headRequest(Request &r, int &queued)
{
    Lock lock(g_ImageMutex);
    if (g_lstPersent.size() != g_lstPacket.size())
        fail("the queue lists came apart");
    queued = int(g_lstPacket.size());
    if (g_lstPacket.isEmpty())
        return false;
    const auto *f = reinterpret_cast<const quint8 *>(g_lstPacket.first().constData());
    r = Request{f[UsbFrame::kOffCmd] == CMD_READ, f[UsbFrame::kOffBlock], f[UsbFrame::kOffId],
                f[UsbFrame::kOffItem], f[UsbFrame::kOffGroup]};
    return true;
}

// One report: a reply that retired the head may only have stored what the
// head asked for; any other report stores nothing at all.
void feedReport(DataCommunication &w, const std::uint8_t *bytes, std::size_t count)
{
    Request head{};
    int before = 0;
    const bool hadHead = headRequest(head, before);
    const Image was = takeImage();
    std::memset(g_szInReport, 0, sizeof(g_szInReport));
    std::memcpy(g_szInReport + 1, bytes, count);
    w.RecvReport();
    Request unused{};
    int after = 0;
    headRequest(unused, after);
    const Image now = takeImage();
    // The queue only changes by losing its head, and by the initial read
    // queued when that head was the version read or the factory reset.
    const bool retired = after != before;
    if (retired && !hadHead)
        fail("an empty queue changed");
    // Most reports store nothing; the byte-wise look is for those that do.
    if (std::memcmp(&was, &now, sizeof(Image)) == 0)
        return;
    if (!retired)
        fail("a report that retired no frame changed the image");
    Allowed allowed(was);
    allowFor(head, was, allowed);
    const long stray = allowed.firstStrayChange(now);
    if (stray >= 0)
        fail("a reply changed a byte its request does not name", stray);
    if (std::memcmp(&now.cur.music, &now.sent.music, sizeof(MusicData)) != 0
        || std::memcmp(now.cur.output, now.sent.output, sizeof(now.cur.output)) != 0)
        fail("a reply left the live and last-sent records apart");
}

void queue(DataCommunication &w, const Request &r)
{
    if (r.read)
        w.ReadRequestData(r.block, r.id, r.item, r.group, 0);
    else
        w.WriteRequestData(r.block, r.id, r.item, r.group, false, 0);
}

void quiet(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

}   // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The version check writes every version it reads to the debug output.
    qInstallMessageHandler(quiet);
    Lock lock(g_ImageMutex);
    InitParamMemory();
    // Bytes that differ everywhere, with the last-sent copies equal to the
    // live images as after an initial read.
    auto *bytes = reinterpret_cast<unsigned char *>(&g_CurGroup);
    for (std::size_t i = 0; i < sizeof(GroupData); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    g_SentGroup = g_CurGroup;
    for (int k = 0; k < kStoredGroups; ++k) {
        auto *user = reinterpret_cast<unsigned char *>(&g_UserGroup[k]);
        for (std::size_t i = 0; i < sizeof(GroupData); ++i)
            user[i] = static_cast<unsigned char>(i * 5 + unsigned(k) * 11);
    }
    g_SentSYSData = g_SYSData;
    static Image baseline = Image::take();
    g_pBaseline = &baseline;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int head = data[0] % kRequestCount;
    {
        Lock lock(g_ImageMutex);
        g_pBaseline->restore();
        g_lstPacket.clear();
        g_lstPersent.clear();
        g_lstHexStep.clear();
        g_bVersionOK = false;
    }
    // Time stands still: what an input covers must not depend on how fast
    // the machine runs it, or a run of so many inputs would go another way
    // on a slower one.
    static VirtualDeviceClock clock;
    auto worker = std::make_unique<DataCommunication>();
    worker->setClock(&clock);
    {
        Lock lock(g_ImageMutex);
        for (int i = 0; i < kQueued; ++i)
            queue(*worker, kRequests[(head + i) % kRequestCount]);
    }
    for (std::size_t pos = 1; pos < size; pos += kReportDataSize)
        feedReport(*worker, data + pos, qMin<std::size_t>(kReportDataSize, size - pos));
    return 0;
}
