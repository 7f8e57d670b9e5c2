#pragma once

// Shared by the preset tests, the benchmark and the corpus tool: image
// states that are easy to tell apart, snapshots to prove nothing changed, and
// helpers to turn a writer-made document into crafted files; the messages a
// document or a transfer shows, and the end of a link under a transfer.

#include "device/DataCommunication.h"
#include "model/Model.h"
#include "presets/PresetDocument.h"
#include "presets/PresetFileMask.h"
#include "presets/PresetTransfer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstddef>
#include <cstring>
#include <mutex>

namespace PresetTest {

constexpr std::size_t kCarriedTailOffset = offsetof(GroupData, music);
constexpr int kFileGroups = 1 + kStoredGroups;

inline void FillPattern(void *data, std::size_t size, unsigned seed)
{
    auto *bytes = static_cast<unsigned char *>(data);
    unsigned x = seed * 2654435761u + 1u;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<unsigned char>(x >> 16);
    }
}

// Brings the values a load tests within what the editors hold, keeping the
// record's own bytes as far as it can. Frequencies stay between 256 and
// 19967 Hz, so any low byte a test writes into them keeps them in range.
inline void FitToEditors(OutputData &rec)
{
    constexpr int kFreqBase = 256;
    constexpr int kFreqSpan = 19712;
    const auto freq = [](std::uint16_t hz) { return std::uint16_t(kFreqBase + hz % kFreqSpan); };
    for (EQData &band : rec.eq) {
        band.nFreq = freq(band.nFreq);
        band.nGain = std::uint16_t(kBandGainMin + band.nGain % (kBandGainMax - kBandGainMin + 1));
        band.nBW = std::uint16_t(band.nBW % (kBWIndexMax + 1));
    }
    rec.hlp.nHiFreq = freq(rec.hlp.nHiFreq);
    rec.hlp.nLoFreq = freq(rec.hlp.nLoFreq);
    rec.nGain = std::uint16_t(rec.nGain % (kChannelGainMax + 1));
    rec.nDelay = std::uint16_t(rec.nDelay % (kDelayMax + 1));
}

inline void FitToEditors(GroupData &group)
{
    for (OutputData &rec : group.output)
        FitToEditors(rec);
}

// The system block is the device's: every byte keeps the pattern's value,
// as a device may hold any, but for the few the program never sends on
// (a master volume past +6 dB, a master switch but off or on, an
// attenuation past 100 %, a source's stored group past the slots).
inline void FitToDevice(SYSData &sys)
{
    const auto fit = [](std::uint8_t &byte, int values) { byte = std::uint8_t(byte % values); };
    for (std::uint8_t &volume : sys.nMainVol)
        fit(volume, kMainVolMax + 1);
    fit(sys.bMainOn, 2);
    fit(sys.nMainSourceDec, kMainSourceDecMax + 1);
    for (std::uint8_t *preset :
         {&sys.nOptPreset, &sys.nHilevelPreset, &sys.nBlePreset, &sys.nAuxPreset, &sys.nCoaPreset})
        fit(*preset, kStoredGroups + 1);
}

// Every image gets its own bytes, live and last-sent copies differ, so any
// write a load makes shows up in a comparison. The records' values a load
// tests are within the editors' ranges and the system block is one a
// device may hold, so files written from them load.
inline void SetImages(unsigned seed)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    FillPattern(&g_CurGroup, sizeof(g_CurGroup), seed + 1);
    FillPattern(&g_SentGroup, sizeof(g_SentGroup), seed + 2);
    for (int k = 0; k < kStoredGroups; ++k)
        FillPattern(&g_UserGroup[k], sizeof(GroupData), seed + 3 + unsigned(k));
    FillPattern(&g_SYSData, sizeof(g_SYSData), seed + 10);
    FillPattern(&g_SentSYSData, sizeof(g_SentSYSData), seed + 11);
    FitToEditors(g_CurGroup);
    FitToEditors(g_SentGroup);
    for (GroupData &stored : g_UserGroup)
        FitToEditors(stored);
    FitToDevice(g_SYSData);
}

struct ImageSnapshot
{
    GroupData cur;
    GroupData sent;
    GroupData user[kStoredGroups];
    SYSData sys;
    SYSData sentSys;

    static ImageSnapshot Take()
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        ImageSnapshot s;
        s.cur = g_CurGroup;
        s.sent = g_SentGroup;
        for (int k = 0; k < kStoredGroups; ++k)
            s.user[k] = g_UserGroup[k];
        s.sys = g_SYSData;
        s.sentSys = g_SentSYSData;
        return s;
    }

    void Restore() const
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_CurGroup = cur;
        g_SentGroup = sent;
        for (int k = 0; k < kStoredGroups; ++k)
            g_UserGroup[k] = user[k];
        g_SYSData = sys;
        g_SentSYSData = sentSys;
    }

    // Empty when equal, else the name of the first image that differs.
    QString FirstDifference(const ImageSnapshot &o) const
    {
        if (std::memcmp(&cur, &o.cur, sizeof(cur)) != 0)
            return QStringLiteral("g_CurGroup");
        if (std::memcmp(&sent, &o.sent, sizeof(sent)) != 0)
            return QStringLiteral("g_SentGroup");
        for (int k = 0; k < kStoredGroups; ++k) {
            if (std::memcmp(&user[k], &o.user[k], sizeof(GroupData)) != 0)
                return QStringLiteral("g_UserGroup[%1]").arg(k);
        }
        if (std::memcmp(&sys, &o.sys, sizeof(sys)) != 0)
            return QStringLiteral("g_SYSData");
        if (std::memcmp(&sentSys, &o.sentSys, sizeof(sentSys)) != 0)
            return QStringLiteral("g_SentSYSData");
        return QString();
    }
};

inline QByteArray Unmask(QByteArray bytes)
{
    PresetFileMask(bytes);
    return bytes;
}

inline QJsonObject ParseMasked(const QByteArray &fileBytes)
{
    return QJsonDocument::fromJson(Unmask(fileBytes)).object();
}

inline QByteArray MaskText(QByteArray text)
{
    PresetFileMask(text);
    return text;
}

inline QByteArray MaskJson(const QJsonObject &root)
{
    return MaskText(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

inline QByteArray MaskJson(const QJsonArray &root)
{
    return MaskText(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// A value of kind Undefined removes the member or element the path names.
// Path elements name members of objects and indexes of arrays.
inline QJsonValue EditPath(const QJsonValue &node, const QStringList &path, const QJsonValue &value)
{
    if (path.isEmpty())
        return value;
    const QString head = path.first();
    const QStringList rest = path.mid(1);
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        const int index = head.toInt();
        if (rest.isEmpty() && value.isUndefined())
            array.removeAt(index);
        else
            array[index] = EditPath(array.at(index), rest, value);
        return array;
    }
    QJsonObject object = node.toObject();
    if (rest.isEmpty() && value.isUndefined())
        object.remove(head);
    else
        object[head] = EditPath(object.value(head), rest, value);
    return object;
}

inline QJsonObject Edited(const QJsonObject &root, const QString &path, const QJsonValue &value)
{
    return EditPath(root, path.split(QLatin1Char('/')), value).toObject();
}

const QJsonValue kRemove = QJsonValue(QJsonValue::Undefined);

inline QJsonValue ValueAt(const QJsonValue &node, const QStringList &path)
{
    if (path.isEmpty())
        return node;
    const QJsonValue child = node.isArray() ? node.toArray().at(path.first().toInt())
                                            : node.toObject().value(path.first());
    return ValueAt(child, path.mid(1));
}

// The array the path names cut to its first `size` elements.
inline QJsonObject Shortened(const QJsonObject &root, const QString &path, int size)
{
    QJsonArray array = ValueAt(root, path.split(QLatin1Char('/'))).toArray();
    while (array.size() > size)
        array.removeLast();
    return Edited(root, path, array);
}

// The document a fresh PresetDocument writes from the images as they are.
inline QJsonObject WriterRoot(bool single)
{
    PresetDocument doc;
    return ParseMasked(doc.BuildPresetBytes(single));
}

// A message a document or a transfer showed, as its callback was given it.
struct ShownMsg
{
    QString text;
    int icon;
    int buttons;
    int ms;
};

// Stands in for the message box of a document or a transfer: keeps every
// message, and each is accepted.
class MsgRecorder
{
public:
    MsgCallback callback()
    {
        return [this](const QString &text, int icon, int buttons, int ms) {
            m_shown.append({text, icon, buttons, ms});
            return 1;
        };
    }

    const QVector<ShownMsg> &shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

    QStringList texts() const
    {
        QStringList texts;
        for (const ShownMsg &m : m_shown)
            texts << m.text;
        return texts;
    }

private:
    QVector<ShownMsg> m_shown;
};

// What a transfer tells the window: what each cut-off would say, in order,
// and how many times a transfer ended.
class TransferRecorder
{
public:
    explicit TransferRecorder(PresetTransfer &transfer)
    {
        QObject::connect(&transfer, &PresetTransfer::cutOff, &m_context,
                         [this](PresetTransfer::Kind kind) { m_cutOffs << PresetTransfer::CutOffText(kind); });
        QObject::connect(&transfer, &PresetTransfer::transferEnded, &m_context, [this] { ++m_nEnded; });
    }

    const QStringList &cutOffs() const { return m_cutOffs; }
    int ended() const { return m_nEnded; }
    void clear()
    {
        m_cutOffs.clear();
        m_nEnded = 0;
    }

private:
    QObject m_context;
    QStringList m_cutOffs;
    int m_nEnded = 0;
};

// What the installer is told when the link's end cuts a load or a slot store off.
const QString kCutOffLoad = QStringLiteral("场景加载未完成，设备可能只收到部分数据并保持静音，请重新加载");
const QString kCutOffStore = QStringLiteral("预置场景保存未完成，设备可能只保存了部分数据，请重新保存");
const QString kCutOffClearData = QStringLiteral("清空数据未完成，设备可能只收到部分数据并保持静音，请重新清空数据");

// What the main dialog does to the worker and the image when the link ends;
// telling the preset windows is the caller's part.
inline void EndLink(DataCommunication &worker)
{
    worker.stopThread();
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    g_bConnected = false;
    ClearRequestFlags();
}

} // namespace PresetTest

namespace PresetTest {

const QString kGoldenUploadTime = QStringLiteral("2026.01.02 03:04:05.006 Fri");

// The image behind tests/data/presets/golden_single.jssh.
inline void SetGoldenState()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    std::memset(&g_CurGroup, 0, sizeof(g_CurGroup));
    const unsigned char name[] = {'G', 'o', 'l', 'd', 'e', 'n', 0xBD, 0xF0};   // "Golden" + GBK of U+91D1
    std::memcpy(g_CurGroup.szName, name, sizeof(name));
    for (int b = 0; b < kMusicBands; ++b) {
        g_CurGroup.music.eq[b].nFreq = std::uint16_t(100 * (b + 1));
        g_CurGroup.music.eq[b].nGain = kGainCodeZeroDB;
    }
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        auto *bytes = reinterpret_cast<unsigned char *>(&g_CurGroup.output[ch]);
        for (int i = 0; i < int(sizeof(OutputData)); ++i)
            bytes[i] = static_cast<unsigned char>((i * 3 + ch) & 0xFF);
        FitToEditors(g_CurGroup.output[ch]);
    }
    g_CurGroup.output[0].eq[0].nFreq = 1000;
    g_CurGroup.output[0].eq[0].nGain = kGainCodeZeroDB;
}

} // namespace PresetTest
