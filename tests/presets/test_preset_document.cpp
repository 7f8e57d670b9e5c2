/*
 * Tests PresetDocument's preset file reader and writer against the global device images: the
 * current group, the stored groups, the system block and their last-sent copies. SetImages fills
 * those images from a seed, and ImageSnapshot::Take copies them so two states can be compared byte
 * for byte. Test files come from WriterRoot JSON that is edited or shortened by path, masked, and
 * written into one temporary directory. Accepted loads must match the snapshot that Accepted()
 * predicts. Refused loads must leave images, last-sent copies and the maker, client and info
 * records unchanged, and MsgRecorder must capture exactly the expected message. Several tests
 * switch g_nLanguage and install translators to check the wording in Chinese, English and
 * Japanese.
 */
#include "HeldCallWatchdog.h"
#include "PresetTestUtil.h"

#include "model/Model.h"
#include "presets/PresetDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTranslator>
#include <QtTest>

#include <csignal>
#include <cstddef>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace PresetTest;

namespace {

// English refusal texts, compared word for word with what MsgRecorder captures while g_nLanguage
// is LANG_EN; any change of wording in the document has to be made here as well.
const QString kMsgMissingInfo = QStringLiteral("Missing sound effect information");
const QString kMsgNotAll = QStringLiteral("Not All Presets");
const QString kMsgNotPc = QStringLiteral("Not PC Preset");
const QString kMsgModel = QStringLiteral("Not a sound effect file for model Zelk DSP");
const QString kMsgNoName = QStringLiteral("No sound effect name data");
const QString kMsgNoMusic = QStringLiteral("No input sound effect data");
const QString kMsgNoOutput = QStringLiteral("No output sound effect data");
const QString kMsgNoSystem = QStringLiteral("No valid system data available");
const QString kMsgNoData = QStringLiteral("No valid sound effect data available");
// English refusal for a stored group. k is the group's index in the complete file's data array, so
// the first stored slot is 1 and the current group (index 0) never goes through this text.
QString GroupFailed(int k)
{
    return QStringLiteral("Failed to read preset for group %1").arg(k);
}

constexpr unsigned kStateA = 100;   // what files are written from
constexpr unsigned kStateB = 200;   // what the images hold when a file is read

// Raw bytes of a whole snapshot, padding included, so that QCOMPARE on two of these reports any
// differing byte, not only the fields a test names.
QByteArray SnapshotBytes(const ImageSnapshot &s)
{
    return QByteArray(reinterpret_cast<const char *>(&s), int(sizeof(s)));
}

// Copies only the bytes a file carries for a group: the name (sizeof szName bytes) and every byte
// from kCarriedTailOffset to the end of GroupData. The bytes between the name and
// kCarriedTailOffset keep the target's values, just as a load leaves them.
void CopyCarried(GroupData &to, const GroupData &from)
{
    std::memcpy(to.szName, from.szName, sizeof(to.szName));
    std::memcpy(reinterpret_cast<char *>(&to) + kCarriedTailOffset,
                reinterpret_cast<const char *>(&from) + kCarriedTailOffset, sizeof(GroupData) - kCarriedTailOffset);
}

// The images after an accepted file written from `a` was read over `b`.
ImageSnapshot Accepted(const ImageSnapshot &b, const ImageSnapshot &a, bool single)
{
    // Starts from b, the images before the load, because bytes the file does not carry keep their
    // old values.
    ImageSnapshot e = b;
    CopyCarried(e.cur, a.cur);
    // After an accepted load the last-sent copy of the current group equals the group itself.
    e.sent = e.cur;
    // A complete file also carries every stored group and the first kPresetSystemBytes bytes of
    // the system block. System bytes past that count keep b's values.
    if (!single) {
        for (int k = 0; k < kStoredGroups; ++k)
            CopyCarried(e.user[k], a.user[k]);
        std::memcpy(&e.sys, &a.sys, kPresetSystemBytes);
        // The whole system block is copied into sentSys, so the copy also holds b's bytes past
        // kPresetSystemBytes.
        e.sentSys = e.sys;
    }
    return e;
}

// Applies a seed and returns its snapshot, for tests that need both the live state and a copy of
// it to compare with later.
ImageSnapshot StateSnapshot(unsigned seed)
{
    SetImages(seed);
    return ImageSnapshot::Take();
}

// Builds a JSON array from the listed ints, used for short replacement arrays such as a three-byte
// name or a ten-byte output row.
QJsonArray Numbers(std::initializer_list<int> values)
{
    QJsonArray a;
    for (int v : values)
        a.append(v);
    return a;
}

// Builds an array of count copies of value. For example, Filled(sizeof(OutputData), 1) makes a
// full extra channel row of ones.
QJsonArray Filled(int count, int value)
{
    QJsonArray a;
    for (int i = 0; i < count; ++i)
        a.append(value);
    return a;
}

// The system bytes the test rows name.
const QMap<QString, std::size_t> kSystemBytes = {
    {QStringLiteral("main source"), offsetof(SYSData, nMainSource)},
    {QStringLiteral("volume of code 0"), offsetof(SYSData, nMainVol)},
    {QStringLiteral("volume of code 5"), offsetof(SYSData, nMainVol) + 5},
    {QStringLiteral("noise gate"), offsetof(SYSData, nNoise)},
    {QStringLiteral("master switch"), offsetof(SYSData, bMainOn)},
    {QStringLiteral("power-off delay"), offsetof(SYSData, nDelayOff)},
    {QStringLiteral("speaker type CH1"), offsetof(SYSData, nCHType)},
    {QStringLiteral("speaker type CH12"), offsetof(SYSData, nCHType) + 11},
    {QStringLiteral("amplifier"), offsetof(SYSData, bDynBass)},
    {QStringLiteral("mixer source"), offsetof(SYSData, nMixerSource)},
    {QStringLiteral("effects"), offsetof(SYSData, nEffectFlag)},
    {QStringLiteral("attenuation"), offsetof(SYSData, nMainSourceDec)},
    {QStringLiteral("high-level inputs"), offsetof(SYSData, nHiNum)},
    {QStringLiteral("source presets switch"), offsetof(SYSData, bSourcePreset)},
    {QStringLiteral("optical preset"), offsetof(SYSData, nOptPreset)},
    {QStringLiteral("coaxial preset"), offsetof(SYSData, nCoaPreset)},
    {QStringLiteral("start-up source"), offsetof(SYSData, nBootSource)},
    {QStringLiteral("reserved 9"), offsetof(SYSData, reserved9)},
    {QStringLiteral("auxiliary source"), offsetof(SYSData, nAuxSource)},
};

// One value of a group or the system block, by the name a test row gives it.
void SetValue(const QString &field, int group, int ch, int value)
{
    // Takes the same mutex the staged hook and writeDuringTheLoadStands take, so this edit never
    // interleaves with another thread's access to the images.
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    // A system field name writes one byte at its offset in SYSData, and the value is cut to 8
    // bits. For example, "volume of code 5" writes the byte at offsetof(nMainVol) + 5. The group
    // and ch arguments are ignored for these fields.
    if (kSystemBytes.contains(field)) {
        bytesOf(g_SYSData)[kSystemBytes.value(field)] = quint8(value);
        return;
    }
    // Group 0 is the current group, and group k is g_UserGroup[k - 1]. So the "stored group 3" row
    // edits g_UserGroup[2], and group must lie between 0 and kStoredGroups.
    GroupData &g = group == 0 ? g_CurGroup : g_UserGroup[group - 1];
    // "zero slot" clears the whole group, name included; ch and value are ignored for it.
    if (field == QLatin1String("zero slot")) {
        std::memset(&g, 0, sizeof(g));
        return;
    }
    // ch is 0-based. Callers pass 5, which the messages show as CH6, or 0, shown as CH1.
    OutputData &rec = g.output[ch];
    // Band rows edit band index 4 (the fifth band) unless they name band 31, which is the last
    // band, kOutputBands - 1.
    EQData &band = rec.eq[field == QLatin1String("band 31 freq") || field == QLatin1String("band 31 parked")
                              ? kOutputBands - 1 : 4];
    // A frequency row also sets the band to peak, so the frequency counts as in use and gets
    // range-tested. "band 31 parked" sets all-pass instead, and the rows expect a parked frequency
    // of 0 to be accepted.
    if (field == QLatin1String("band freq") || field == QLatin1String("band 31 freq")) {
        band.nFreq = quint16(value);
        band.nType = EQ_TYPE_PEAK;
    } else if (field == QLatin1String("band 31 parked")) {
        band.nFreq = quint16(value);
        band.nType = EQ_TYPE_ALLPASS;
    } else if (field == QLatin1String("band gain")) {
        band.nGain = quint16(value);
    } else if (field == QLatin1String("band bw")) {
        band.nBW = quint16(value);
    } else if (field == QLatin1String("high-pass")) {
        rec.hlp.nHiFreq = quint16(value);
    } else if (field == QLatin1String("low-pass")) {
        rec.hlp.nLoFreq = quint16(value);
    } else if (field == QLatin1String("gain")) {
        rec.nGain = quint16(value);
    } else if (field == QLatin1String("every gain")) {
        for (OutputData &each : g.output)
            each.nGain = quint16(value);
        rec.hlp.nHiFreq = 65535;
    } else if (field == QLatin1String("delay")) {
        rec.nDelay = quint16(value);
    }
}

// Marks every text it is asked for, so a test sees which texts went through
// the catalogue.
class MarkingTranslator : public QTranslator
{
public:
    // Answers every lookup with "context: source". A text that was looked up in context
    // PresetDocument therefore shows with that prefix, while a text that never reached the
    // translator shows bare. The disambiguation and count arguments are ignored.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        return QString::fromLatin1(context) + QStringLiteral(": ") + QString::fromUtf8(source);
    }
    // Reports itself as non-empty so that QCoreApplication keeps asking it for translations.
    bool isEmpty() const override { return false; }
};

} // namespace

// Qt Test fixture. Each private slot is a test, and each slot ending in _data supplies that test's
// rows. init runs before every test function and every row.
class TestPresetDocument : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so no language setting, message or document carries
    // over from the previous one.
    void init();

    void documentKeepsLocaleCodec();
    void writerSingleDocument();
    void writerCompleteDocument();
    void writerStoresMultiByteFieldsLowByteFirst();
    void twoWritesDifferOnlyInUploadTime();

    void writeThenReadGivesImagesBack_data();
    void writeThenReadGivesImagesBack();

    void rejectsEachFailingTest_data();
    void rejectsEachFailingTest();

    void rejectsUnreadableFiles_data();
    void rejectsUnreadableFiles();

    void readsArraysWithinTheirBounds_data();
    void readsArraysWithinTheirBounds();

    void byteAndNumberValueRules_data();
    void byteAndNumberValueRules();

    void messagesFollowLanguage_data();
    void messagesFollowLanguage();
    void messagesReadAsTheCatalogues_data();
    void messagesReadAsTheCatalogues();
    void refusalsSayWhereInEachLanguage_data();
    void refusalsSayWhereInEachLanguage();
    void refusalsGiveThePositionAndWhoseFieldItIs_data();
    void refusalsGiveThePositionAndWhoseFieldItIs();
    void elementIsNamedBeforeAnyRange_data();
    void elementIsNamedBeforeAnyRange();

    void valuesTheEditorsCannotHoldRefuseTheFile_data();
    void valuesTheEditorsCannotHoldRefuseTheFile();
    void checkTestsAndWritesNothing_data();
    void checkTestsAndWritesNothing();

    void acceptedRecordsAreWrittenBack();
    void writeDuringTheLoadStands_data();
    void writeDuringTheLoadStands();

    void failedSaveKeepsPreviousFile();
    void saveIntoMissingFolderFails();

    void goldenSingleFile();

private:
    // Creates a document whose message boxes go to m_msgs.
    std::unique_ptr<PresetDocument> NewDocument();
    // Writes the bytes under a name in m_dir and returns the full path.
    QString WriteFile(const QString &name, const QByteArray &bytes);

    // One temporary directory for the whole run. Files are reused by name, and WriteFile truncates
    // them.
    QTemporaryDir m_dir;
    // Replaced in init, so each test starts with default maker, client and info records.
    std::unique_ptr<PresetDocument> m_doc;
    // Records each message the document would show: its text, icon, buttons and auto-close time.
    // It is cleared in init and by shownIn.
    MsgRecorder m_msgs;
};

std::unique_ptr<PresetDocument> TestPresetDocument::NewDocument()
{
    auto doc = std::make_unique<PresetDocument>();
    // With the callback set, no dialog opens; the tests read the recorded text, icon, buttons and
    // timeout instead.
    doc->setMsgCallback(m_msgs.callback());
    return doc;
}

QString TestPresetDocument::WriteFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A failed open or a short write stops the whole run with qFatal, because a row built on a
    // partly written file would test something other than intended.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file");
    return path;
}

void TestPresetDocument::init()
{
    // Creating the temporary directory can fail; every file operation below depends on it.
    QVERIFY(m_dir.isValid());
    // English, so the kMsg constants are the expected texts unless a test switches the language.
    g_nLanguage = LANG_EN;
    m_msgs.clear();
    m_doc = NewDocument();
}

// File names are encoded with the locale codec, so the document must never
// switch it (names go through an explicit GBK codec instead).
void TestPresetDocument::documentKeepsLocaleCodec()
{
    // Records the locale codec before construction; building a document must leave it unchanged.
    QTextCodec *before = QTextCodec::codecForLocale();
    PresetDocument doc;
    QCOMPARE(QTextCodec::codecForLocale(), before);
}

void TestPresetDocument::writerSingleDocument()
{
    SetImages(kStateA);
    const ImageSnapshot a = ImageSnapshot::Take();
    // Unmask turns the masked file bytes back into JSON text. The argument true asks for a single
    // file.
    const QByteArray text = Unmask(m_doc->BuildPresetBytes(true));
    // Building the file must change no image byte.
    QCOMPARE(SnapshotBytes(ImageSnapshot::Take()), SnapshotBytes(a));

    // Compact, canonical and ordered by member name at every level.
    QVERIFY(!text.contains('\n'));
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    // Serialising the parsed root again in compact form gives the same text. So the writer uses
    // sorted keys, no spaces and no line feed, exactly as QJsonDocument does.
    QCOMPARE(QJsonDocument(root).toJson(QJsonDocument::Compact), text);
    QCOMPARE(root.keys(), QStringList({"client", "data", "data_info", "fileType", "kzv"}));
    QVERIFY(text.startsWith("{\"client\":{\"company_brand\":"));
    QVERIFY(text.indexOf("\"data\":") < text.indexOf("\"data_info\":"));
    QVERIFY(text.indexOf("\"data_info\":") < text.indexOf("\"fileType\":\"single\""));
    QVERIFY(text.indexOf("\"fileType\":") < text.indexOf("\"kzv\":"));
    // The name is written as exactly 16 plain decimal numbers of one to three digits, with no
    // spaces between them.
    QVERIFY(QRegularExpression(QStringLiteral("\"group_name\":\\[(\\d{1,3},){15}\\d{1,3}\\]"))
                .match(QString::fromUtf8(text)).hasMatch());

    const QStringList companyKeys = {"company_brand", "company_briefing_en", "company_briefing_zh",
                                     "company_contacts", "company_name", "company_qq",
                                     "company_tel", "company_web", "company_weixin"};
    // Both company records have the same nine members, each of them a string.
    for (const char *record : {"kzv", "client"}) {
        const QJsonObject company = root.value(record).toObject();
        QCOMPARE(company.keys(), companyKeys);
        for (const QString &key : companyKeys)
            QVERIFY2(company.value(key).isString(), qPrintable(key));
        QCOMPARE(company.value("company_web").toString(), g_strCompanyWeb);
    }
    const QJsonObject maker = root.value("kzv").toObject();
    QCOMPARE(maker.value("company_brand").toString(), QStringLiteral("KZV"));
    QCOMPARE(maker.value("company_name").toString(), QStringLiteral("Fenwold"));
    const QJsonObject client = root.value("client").toObject();
    QCOMPARE(client.value("company_brand").toString(), g_strClientBrand);
    // The client brand is a two-digit string. The row "client brand as number" relies on it being
    // stored as text.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d$")).match(g_strClientBrand).hasMatch());
    QCOMPARE(client.value("company_name").toString(), g_strCompany);
    QCOMPARE(client.value("company_briefing_en").toString(), g_strCompany);
    QCOMPARE(client.value("company_qq").toString(), QStringLiteral("QQ"));
    QCOMPARE(client.value("company_weixin").toString(), QStringLiteral("WEIXIN"));

    const QJsonObject info = root.value("data_info").toObject();
    // The information record has 19 members. Only the three named in numberKeys are JSON numbers;
    // the rest are strings.
    QCOMPARE(info.size(), 19);
    const QStringList numberKeys = {"data_encryption_byte", "data_group_num", "data_head_data"};
    for (auto it = info.begin(); it != info.end(); ++it)
        QVERIFY2(numberKeys.contains(it.key()) ? it.value().isDouble() : it.value().isString(), qPrintable(it.key()));
    QCOMPARE(info.value("data_machine_type").toString(), g_strProduct);
    QCOMPARE(info.value("data_mcu_version").toString(), g_strMCUVersion);
    QCOMPARE(info.value("data_pc_version").toString(), g_strPCVersion);
    QCOMPARE(info.value("data_group_name").toString(), QStringLiteral("Share"));
    QCOMPARE(info.value("data_encryption_bool").toString(), QStringLiteral("0"));
    QCOMPARE(info.value("data_head_data").toInt(), 94);
    QCOMPARE(info.value("data_user_info").toString(), QStringLiteral("PC"));
    QCOMPARE(info.value("data_user_name").toString(), QStringLiteral("QV"));
    // The upload time is written as year.month.day hour:minute:second.millisecond, followed by one
    // token with no spaces.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\S+$"))
                .match(info.value("data_upload_time").toString()).hasMatch());

    const QJsonObject group = root.value("data").toObject();
    QCOMPARE(group.keys(), QStringList({"group_name", "music", "output"}));
    const QJsonArray name = group.value("group_name").toArray();
    QCOMPARE(name.size(), 16);
    // Name bytes are read as unsigned, so a char above 127 must appear as 128 to 255, never as a
    // negative number.
    for (int i = 0; i < 16; ++i)
        QCOMPARE(name.at(i).toInt(-1), int(static_cast<unsigned char>(a.cur.szName[i])));
    const QJsonObject music = group.value("music").toObject();
    QCOMPARE(music.keys(), QStringList({"music"}));
    // The input record is one row holding the bytes of MusicData in memory order.
    QCOMPARE(music.value("music").toArray().size(), 1);
    const QJsonArray musicRow = music.value("music").toArray().at(0).toArray();
    QCOMPARE(musicRow.size(), int(sizeof(MusicData)));
    const auto *musicBytes = reinterpret_cast<const unsigned char *>(&a.cur.music);
    for (int i = 0; i < musicRow.size(); ++i)
        QCOMPARE(musicRow.at(i).toInt(-1), int(musicBytes[i]));
    const QJsonObject output = group.value("output").toObject();
    QCOMPARE(output.keys(), QStringList({"output"}));
    const QJsonArray channels = output.value("output").toArray();
    QCOMPARE(channels.size(), kOutputChannels);
    // One row per channel, each holding the bytes of one OutputData in memory order.
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        const QJsonArray row = channels.at(ch).toArray();
        QCOMPARE(row.size(), int(sizeof(OutputData)));
        const auto *bytes = reinterpret_cast<const unsigned char *>(&a.cur.output[ch]);
        for (int i = 0; i < row.size(); ++i)
            QCOMPARE(row.at(i).toInt(-1), int(bytes[i]));
    }
}

void TestPresetDocument::writerCompleteDocument()
{
    SetImages(kStateA);
    const ImageSnapshot a = ImageSnapshot::Take();
    // The argument false asks for a complete file.
    const QByteArray text = Unmask(m_doc->BuildPresetBytes(false));
    QCOMPARE(SnapshotBytes(ImageSnapshot::Take()), SnapshotBytes(a));

    const QJsonObject root = QJsonDocument::fromJson(text).object();
    QCOMPARE(QJsonDocument(root).toJson(QJsonDocument::Compact), text);
    // A complete file adds a "system" member, which sorts after every other key.
    QCOMPARE(root.keys(), QStringList({"client", "data", "data_info", "fileType", "kzv", "system"}));
    QCOMPARE(root.value("fileType").toString(), QStringLiteral("complete"));
    QVERIFY(text.indexOf("\"kzv\":") < text.indexOf("\"system\":"));

    const QJsonArray system = root.value("system").toArray();
    // The system array holds only the first kPresetSystemBytes bytes of SYSData.
    QCOMPARE(system.size(), kPresetSystemBytes);
    const auto *sys = reinterpret_cast<const unsigned char *>(&a.sys);
    for (int i = 0; i < kPresetSystemBytes; ++i)
        QCOMPARE(system.at(i).toInt(-1), int(sys[i]));

    // Element 0 is the current group, then the stored groups in slot order;
    // each group's name and one output byte tell them apart.
    const QJsonArray groups = root.value("data").toArray();
    // Element 0 is compared with the current group, and element k with g_UserGroup[k - 1].
    QCOMPARE(groups.size(), kFileGroups);
    for (int k = 0; k < kFileGroups; ++k) {
        const GroupData &expected = k == 0 ? a.cur : a.user[k - 1];
        const QJsonObject group = groups.at(k).toObject();
        const QJsonArray name = group.value("group_name").toArray();
        QCOMPARE(name.size(), 16);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(name.at(i).toInt(-1), int(static_cast<unsigned char>(expected.szName[i])));
        // Index 11 is the twelfth channel row, compared with output[11].
        const QJsonArray lastChannel = group.value("output").toObject().value("output").toArray().at(11).toArray();
        QCOMPARE(lastChannel.size(), int(sizeof(OutputData)));
        // Checks element 295 of that row against szPwd[5]. Each group's value there comes from
        // SetImages, so a group written in the wrong slot fails this check.
        QCOMPARE(lastChannel.at(295).toInt(-1), int(static_cast<unsigned char>(expected.output[11].szPwd[5])));
    }
}

void TestPresetDocument::writerStoresMultiByteFieldsLowByteFirst()
{
    SetImages(kStateA);
    // Sets band 0 of CH1, which the test expects as the first four elements of that channel's row.
    g_CurGroup.output[0].eq[0].nFreq = 1000;
    g_CurGroup.output[0].eq[0].nGain = kGainCodeZeroDB;
    const QJsonObject root = ParseMasked(m_doc->BuildPresetBytes(true));
    const QJsonArray row = root.value("data").toObject().value("output").toObject().value("output").toArray().at(0).toArray();
    // 1000 is 3 * 256 + 232, stored low byte first. The gain code is read back as 88 and 2, that
    // is 88 + 2 * 256 = 600.
    QCOMPARE(row.at(0).toInt(), 232);
    QCOMPARE(row.at(1).toInt(), 3);
    QCOMPARE(row.at(2).toInt(), 88);
    QCOMPARE(row.at(3).toInt(), 2);
}

void TestPresetDocument::twoWritesDifferOnlyInUploadTime()
{
    SetImages(kStateA);
    int calls = 0;
    // The injected clock counts its calls, so the first build says "time 1" and the second "time
    // 2".
    m_doc->setUploadTimeFn([&calls] { return QStringLiteral("time %1").arg(++calls); });
    const QByteArray first = Unmask(m_doc->BuildPresetBytes(false));
    const QByteArray second = Unmask(m_doc->BuildPresetBytes(false));
    QVERIFY(first != second);
    // Replacing the first build's time with the second's gives the second build exactly, so the
    // upload time is the only part of the output that varies.
    QCOMPARE(QByteArray(first).replace("time 1", "time 2"), second);
}

void TestPresetDocument::writeThenReadGivesImagesBack_data()
{
    QTest::addColumn<bool>("single");
    QTest::newRow("single file") << true;
    QTest::newRow("complete file") << false;
}

void TestPresetDocument::writeThenReadGivesImagesBack()
{
    QFETCH(bool, single);
    const ImageSnapshot a = StateSnapshot(kStateA);
    // The extension follows the kind, but the load is told the kind by its second argument.
    const QString path = m_dir.filePath(single ? "round.jssh" : "round.jsah");
    // Saving must not change the images, checked on the next line.
    QVERIFY(m_doc->SavePresetFile(path, single));
    QCOMPARE(SnapshotBytes(ImageSnapshot::Take()), SnapshotBytes(a));

    // Overwrites the images with another seed, so the load has bytes to change and bytes to leave
    // alone.
    const ImageSnapshot b = StateSnapshot(kStateB);
    QVERIFY(m_doc->LoadPresetFile(path, single));
    QCOMPARE(m_msgs.texts(), QStringList());
    // The whole image after the load equals the prediction: carried bytes from A, everything else
    // from B.
    QCOMPARE(SnapshotBytes(ImageSnapshot::Take()), SnapshotBytes(Accepted(b, a, single)));
    // After the load, the last-sent copy equals the current group, and for a complete file the
    // system copy equals the system block as well.
    QCOMPARE(std::memcmp(&g_CurGroup, &g_SentGroup, sizeof(GroupData)), 0);
    if (!single)
        QCOMPARE(std::memcmp(&g_SYSData, &g_SentSYSData, sizeof(SYSData)), 0);
}

void TestPresetDocument::rejectsEachFailingTest_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QStringList>("messages");

    // Every row is built from state A's images, before any test function runs.
    SetImages(kStateA);
    const QJsonObject one = WriterRoot(true);
    const QJsonObject all = WriterRoot(false);
    // Masks the edited root into file bytes. The single flag says how the load is asked to read
    // the file.
    auto row = [](const char *name, const QJsonObject &root, bool single, const QStringList &messages) {
        QTest::newRow(name) << MaskJson(root) << single << messages;
    };

    // Edited with kRemove deletes the member at the given path. A JSON value in its place replaces
    // the member, even with a different type.
    row("data_info missing", Edited(one, "data_info", kRemove), true, {kMsgMissingInfo});
    row("data_info empty object", Edited(one, "data_info", QJsonObject()), true, {kMsgMissingInfo});
    row("data_info is an array", Edited(one, "data_info", QJsonArray{1}), true, {kMsgMissingInfo});
    row("client missing", Edited(one, "client", kRemove), true, {kMsgNoData});
    row("client empty object", Edited(one, "client", QJsonObject()), true, {kMsgNoData});
    // An unedited single file, loaded as a complete one, must be refused for its kind.
    row("single file asked as complete", one, false, {kMsgNotAll});
    row("complete file asked as single", all, true, {kMsgNotPc});
    // The fileType value is compared case-sensitively.
    row("fileType in other case", Edited(one, "fileType", "Single"), true, {kMsgNotPc});
    row("fileType missing", Edited(one, "fileType", kRemove), true, {kMsgNotPc});
    row("other product", Edited(one, "data_info/data_machine_type", "Zelk DSP2"), true, {kMsgModel});
    row("product in other case", Edited(one, "data_info/data_machine_type", "zelk dsp"), true, {kMsgModel});
    row("product missing", Edited(one, "data_info/data_machine_type", kRemove), true, {kMsgModel});
    row("other client brand", Edited(one, "client/company_brand", "99"), true, {kMsgModel});
    // The same digits given as a JSON number do not match the brand string.
    row("client brand as number", Edited(one, "client/company_brand", g_strClientBrand.toInt()), true, {kMsgModel});
    row("kzv missing", Edited(one, "kzv", kRemove), true, {kMsgMissingInfo});
    row("kzv empty object", Edited(one, "kzv", QJsonObject()), true, {kMsgMissingInfo});
    row("single data is an array", Edited(one, "data", QJsonArray{1}), true, {kMsgNoName});
    row("group_name missing", Edited(one, "data/group_name", kRemove), true, {kMsgNoName});
    row("group_name empty", Edited(one, "data/group_name", QJsonArray()), true, {kMsgNoName});
    row("music missing", Edited(one, "data/music", kRemove), true, {kMsgNoMusic});
    row("music empty object", Edited(one, "data/music", QJsonObject()), true, {kMsgNoMusic});
    row("output missing", Edited(one, "data/output", kRemove), true, {kMsgNoOutput});
    row("output is an array", Edited(one, "data/output", QJsonArray{1}), true, {kMsgNoOutput});
    row("system missing", Edited(all, "system", kRemove), false, {kMsgNoSystem});
    row("system empty", Edited(all, "system", QJsonArray()), false, {kMsgNoSystem});
    row("system is an object", Edited(all, "system", QJsonObject{{"a", 1}}), false, {kMsgNoSystem});
    // Short of the master switch (byte 14), the load's own mute would stand for it.
    QJsonArray system = all.value("system").toArray();
    // Keeps elements 0 to 13, so the array ends just before element 14, which the comment above
    // calls the master switch.
    while (system.size() > 14)
        system.removeLast();
    row("system stops before the master switch", Edited(all, "system", system), false, {kMsgNoData});
    // Pads with zeros up to one element fewer than kPresetSystemBytes. Even without the master
    // switch missing, a short system array is refused.
    while (system.size() < kPresetSystemBytes - 1)
        system.append(0);
    row("system one byte short", Edited(all, "system", system), false, {kMsgNoData});
    row("complete data missing", Edited(all, "data", kRemove), false, {kMsgNoData});
    row("complete data empty", Edited(all, "data", QJsonArray()), false, {kMsgNoData});
    row("complete data is an object", Edited(all, "data", one.value("data")), false, {kMsgNoData});
    // The current set's refusal names it, once; a slot's names the slot.
    row("group 0 without music", Edited(all, "data/0/music", kRemove), false,
        {QStringLiteral("No input sound effect data (current preset)")});
    row("group 0 without name", Edited(all, "data/0/group_name", kRemove), false,
        {QStringLiteral("No sound effect name data (current preset)")});
    row("group 0 not an object", Edited(all, "data/0", 7), false,
        {QStringLiteral("No sound effect name data (current preset)")});
    row("group 3 without name", Edited(all, "data/3/group_name", kRemove), false, {GroupFailed(3)});
    row("group 6 without output", Edited(all, "data/6/output", QJsonObject()), false, {GroupFailed(6)});
    row("group 2 not an object", Edited(all, "data/2", "x"), false, {GroupFailed(2)});
    // A complete file carries every byte its download sends.
    row("complete data of 3 elements", Shortened(all, "data", 3), false, {GroupFailed(3)});
    row("group 2 with 11 channels", Shortened(all, "data/2/output/output", 11), false, {GroupFailed(2)});
    row("group 5 channel 3 of 295 bytes", Shortened(all, "data/5/output/output/3", 295), false, {GroupFailed(5)});
    row("group 4 name of 15 bytes", Shortened(all, "data/4/group_name", 15), false, {GroupFailed(4)});
    row("group 1 input record of 111 bytes", Shortened(all, "data/1/music/music/0", 111), false, {GroupFailed(1)});
    // A cut-off current group is named "current preset" with the group's own message, not through
    // GroupFailed(0).
    row("group 0 with 7 channels", Shortened(all, "data/0/output/output", 7), false,
        {QStringLiteral("No output sound effect data (current preset)")});
}

// Whatever test fails, the images, their last-sent copies and the records
// are exactly as before, also when earlier parts of the file were good.
void TestPresetDocument::rejectsEachFailingTest()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, single);
    QFETCH(QStringList, messages);

    // The row's bytes are written as they are, under the extension that matches the kind being
    // asked for.
    const QString path = WriteFile(single ? "crafted.jssh" : "crafted.jsah", file);
    // Images from seed B, with their snapshot, so any change made by the refused load shows up.
    const ImageSnapshot before = StateSnapshot(kStateB);
    // Copies of the three records, compared after the load, because a refused file must not change
    // them either.
    const CompanyInfo maker = m_doc->makerRecord();
    const CompanyInfo client = m_doc->clientRecord();
    const DataInfo info = m_doc->infoRecord();

    QVERIFY(!m_doc->LoadPresetFile(path, single));

    QCOMPARE(m_msgs.texts(), messages);
    // Every shown refusal is an error box with only an OK button.
    for (const ShownMsg &m : m_msgs.shown()) {
        QCOMPARE(m.icon, PresetDocument::kMsgIconError);
        QCOMPARE(m.buttons, PresetDocument::kMsgButtonsOk);
        // A refusal waits for its OK.
        QCOMPARE(m.ms, kMsgNoAutoClose);
    }
    // FirstDifference returns an empty string when the snapshots match, and otherwise names the
    // first place where they differ, which makes failures readable.
    QCOMPARE(ImageSnapshot::Take().FirstDifference(before), QString());
    QVERIFY(m_doc->makerRecord() == maker);
    QVERIFY(m_doc->clientRecord() == client);
    QVERIFY(m_doc->infoRecord() == info);
}

void TestPresetDocument::rejectsUnreadableFiles_data()
{
    QTest::addColumn<QString>("kind");
    // Each kind below is one way a file cannot be read. All of them are expected to give the same
    // kMsgNoData refusal.
    for (const char *kind : {"missing file", "a directory", "a FIFO", "a device", "empty file", "not JSON",
                             "unmasked JSON", "truncated", "array at top", "number at top",
                             "junk after document without line feed", "over 16 MiB"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestPresetDocument::rejectsUnreadableFiles()
{
    QFETCH(QString, kind);
    SetImages(kStateA);
    const QJsonObject root = WriterRoot(true);
    // Compact JSON with no mask; most kinds below mask it or cut it before writing.
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Compact);

    QString path = m_dir.filePath("unreadable.jssh");
    // Removes what earlier rows left at this name, so "missing file" really finds nothing and
    // mkfifo can create its FIFO.
    QFile::remove(path);
    // Opening a FIFO for reading blocks until a writer comes: should the
    // load open it, the watchdog comes as the writer, and the test fails.
    std::unique_ptr<HeldCallWatchdog> fifoWriter;
    if (kind == "a directory") {
        // The temporary directory itself is offered as the file.
        path = m_dir.path();
    } else if (kind == "a FIFO") {
        // Creates the FIFO with owner-only read and write permissions.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        // If the load blocks in an open, the watchdog's callback opens the FIFO for writing, which
        // unblocks the reader.
        fifoWriter = std::make_unique<HeldCallWatchdog>([path] { QFile(path).open(QIODevice::WriteOnly); });
    } else if (kind == "a device") {
        // A character device, which the load must refuse without reading it.
        path = QStringLiteral("/dev/null");
    }
    if (kind == "empty file")
        WriteFile("unreadable.jssh", QByteArray());
    else if (kind == "not JSON")
        WriteFile("unreadable.jssh", MaskText("preset"));
    else if (kind == "unmasked JSON")
        WriteFile("unreadable.jssh", text);
    else if (kind == "truncated")
        WriteFile("unreadable.jssh", MaskText(text.left(text.size() / 2)));
    else if (kind == "array at top")
        WriteFile("unreadable.jssh", MaskJson(QJsonArray{root}));
    else if (kind == "number at top")
        WriteFile("unreadable.jssh", MaskText("5"));
    else if (kind == "junk after document without line feed")
        WriteFile("unreadable.jssh", MaskText(text + " x"));
    else if (kind == "over 16 MiB") {
        // Valid up to the line feed, so only the size refuses it.
        WriteFile("unreadable.jssh", MaskText(text + "\n"));
        QFile file(path);
        // Growing the file past kMaxFileSize appends bytes after the line feed, so the size is the
        // only fault.
        QVERIFY(file.resize(PresetDocument::kMaxFileSize + 1));
    }

    const ImageSnapshot before = StateSnapshot(kStateB);
    const DataInfo info = m_doc->infoRecord();
    QVERIFY(!m_doc->LoadPresetFile(path, true));
    if (fifoWriter)
        QVERIFY2(!fifoWriter->finish(), "the load opened the FIFO");
    QCOMPARE(m_msgs.texts(), QStringList({kMsgNoData}));
    // An unreadable file changes neither the images nor the information record.
    QCOMPARE(ImageSnapshot::Take().FirstDifference(before), QString());
    QVERIFY(m_doc->infoRecord() == info);
}

void TestPresetDocument::readsArraysWithinTheirBounds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QByteArray>("expected");

    // The file roots are built from state A. Then B's snapshot is taken, and the two expected
    // results are derived from A and B.
    const ImageSnapshot a = StateSnapshot(kStateA);
    const QJsonObject one = WriterRoot(true);
    const QJsonObject all = WriterRoot(false);
    const ImageSnapshot b = StateSnapshot(kStateB);
    const ImageSnapshot single = Accepted(b, a, true);
    const ImageSnapshot complete = Accepted(b, a, false);
    auto row = [](const char *name, const QByteArray &file, bool isSingle, const ImageSnapshot &expected) {
        QTest::newRow(name) << file << isSingle << SnapshotBytes(expected);
    };

    row("valid single file", MaskJson(one), true, single);
    row("valid complete file", MaskJson(all), false, complete);
    // Everything after the first line feed is ignored, so this file loads exactly like the valid
    // single file.
    row("document, line feed, junk", MaskText(QJsonDocument(one).toJson(QJsonDocument::Compact) + "\n}{junk"), true,
        single);

    // A name of 20 elements: only the first 16 are read, so the name becomes the bytes 1 to 16.
    QJsonArray twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.append(i);
    ImageSnapshot e = single;
    for (int i = 0; i < 16; ++i)
        e.cur.szName[i] = char(i + 1);
    e.sent = e.cur;
    row("group_name of 20 elements", MaskJson(Edited(one, "data/group_name", twenty)), true, e);

    e = single;
    // A name of three elements overwrites only the first three name bytes. Bytes 3 to 15 keep B's
    // name, unlike the full copy that Accepted predicts.
    std::memcpy(e.cur.szName, b.cur.szName, sizeof(e.cur.szName));
    e.cur.szName[0] = 7;
    e.cur.szName[1] = 8;
    e.cur.szName[2] = 9;
    e.sent = e.cur;
    row("group_name of 3 elements", MaskJson(Edited(one, "data/group_name", Numbers({7, 8, 9}))), true, e);

    QJsonArray thirteen = one.value("data").toObject().value("output").toObject().value("output").toArray();
    // A thirteenth channel row is ignored, so the result equals the plain accepted single file.
    thirteen.append(Filled(int(sizeof(OutputData)), 1));
    row("output of 13 channels", MaskJson(Edited(one, "data/output/output", thirteen)), true, single);

    QJsonArray five = thirteen;
    // With only five rows, channels 5 and up keep B's records.
    while (five.size() > 5)
        five.removeLast();
    e = single;
    for (int ch = 5; ch < kOutputChannels; ++ch)
        e.cur.output[ch] = b.cur.output[ch];
    e.sent = e.cur;
    row("output of 5 channels", MaskJson(Edited(one, "data/output/output", five)), true, e);

    e = single;
    // A channel row that is not an array is skipped. Channel 4 keeps B's record, and the other
    // channels come from the file.
    e.cur.output[4] = b.cur.output[4];
    e.sent = e.cur;
    row("channel 4 not an array", MaskJson(Edited(one, "data/output/output/4", "x")), true, e);

    e = single;
    // A ten-element row overwrites only the first ten bytes of channel 2; the rest of that record
    // keeps B's bytes.
    std::memcpy(reinterpret_cast<char *>(&e.cur.output[2]) + 10, reinterpret_cast<const char *>(&b.cur.output[2]) + 10,
                sizeof(OutputData) - 10);
    e.sent = e.cur;
    QJsonArray tenBytes = thirteen.at(2).toArray();
    while (tenBytes.size() > 10)
        tenBytes.removeLast();
    row("channel 2 of 10 bytes", MaskJson(Edited(one, "data/output/output/2", tenBytes)), true, e);

    e = single;
    // These three shapes of an empty or misnamed input record leave B's music and still load. Only
    // a missing or empty "music" member is refused, as rejectsEachFailingTest shows.
    e.cur.music = b.cur.music;
    e.sent = e.cur;
    row("outer music array empty", MaskJson(Edited(one, "data/music/music", QJsonArray())), true, e);
    row("music row not an array", MaskJson(Edited(one, "data/music/music", QJsonArray{"x"})), true, e);
    row("inner music member missing", MaskJson(Edited(one, "data/music", QJsonObject{{"other", 1}})), true, e);

    QJsonArray nine = all.value("data").toArray();
    // Elements past kFileGroups are ignored, even when they are not group objects.
    nine.append("not a group");
    nine.append(QJsonObject());
    row("complete data of 9 elements", MaskJson(Edited(all, "data", nine)), false, complete);

    QJsonArray system = all.value("system").toArray();
    // Two system bytes beyond kPresetSystemBytes are ignored.
    system.append(1);
    system.append(2);
    row("system of 58 bytes", MaskJson(Edited(all, "system", system)), false, complete);
}

void TestPresetDocument::readsArraysWithinTheirBounds()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, single);
    QFETCH(QByteArray, expected);

    const QString path = WriteFile(single ? "bounds.jssh" : "bounds.jsah", file);
    // The load starts from B, as the expected snapshot assumes.
    SetImages(kStateB);
    QVERIFY(m_doc->LoadPresetFile(path, single));
    QCOMPARE(m_msgs.texts(), QStringList());
    // The whole image, last-sent copies included, must equal the row's expected bytes.
    QCOMPARE(SnapshotBytes(ImageSnapshot::Take()), expected);
}

void TestPresetDocument::byteAndNumberValueRules_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("written");   // as the refusal shows it; empty: a byte

    const QString byte;
    // number is what data_group_num reads as, and also the byte expected in CH1's record when
    // written is empty.
    QTest::newRow("0") << QJsonValue(0) << 0 << byte;
    QTest::newRow("255") << QJsonValue(255) << 255 << byte;
    // Minus zero is a whole number and reads as byte 0.
    QTest::newRow("minus zero") << QJsonValue(-0.0) << 0 << byte;
    QTest::newRow("256") << QJsonValue(256) << 256 << "256";
    QTest::newRow("300") << QJsonValue(300) << 300 << "300";
    QTest::newRow("-1") << QJsonValue(-1) << -1 << "-1";
    // 1000.0 is whole, so it reads as the number 1000, but as a byte it is refused for being over
    // 255.
    QTest::newRow("1000 as a double") << QJsonValue(1000.0) << 1000 << "1000";
    // A fraction reads as number 0, and as a byte it is refused and shown as written.
    QTest::newRow("2.5") << QJsonValue(2.5) << 0 << "2.5";
    QTest::newRow("text 7") << QJsonValue("7") << 0 << "\"7\"";
    QTest::newRow("null") << QJsonValue() << 0 << "null";
    QTest::newRow("true") << QJsonValue(true) << 0 << "true";
    QTest::newRow("false") << QJsonValue(false) << 0 << "false";
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << 0 << "{\"a\":1}";
    QTest::newRow("array") << QJsonValue(QJsonArray{7}) << 0 << "[7]";
    // The int32 limits read as themselves. One past the maximum reads as 0, not as a wrapped
    // value.
    QTest::newRow("int32 max") << QJsonValue(2147483647.0) << 2147483647 << "2147483647";
    QTest::newRow("int32 min") << QJsonValue(-2147483648.0) << int(-2147483647 - 1) << "-2147483648";
    QTest::newRow("just past int32") << QJsonValue(2147483648.0) << 0 << "2147483648";
    // Very large doubles are shown in exponent form, here "1e+300".
    QTest::newRow("1e300") << QJsonValue(1e300) << 0 << "1e+300";
    // Shown cut, so the box stays a box.
    QTest::newRow("a long text") << QJsonValue(QString(100, QLatin1Char('x'))) << 0
                                 << QStringLiteral("\"") + QString(39, QLatin1Char('x')) + QChar(0x2026);
}

// The three number members of the information record read an integer, and
// whatever is none reads as 0. A byte element is a whole number from 0 to
// 255 or the file is refused, saying what the element was: none of it is
// cut to 8 bits or read as 0.
void TestPresetDocument::byteAndNumberValueRules()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, number);
    QFETCH(QString, written);

    SetImages(kStateA);
    const QJsonObject root = WriterRoot(true);
    // One file edits only data_info/data_group_num, and the other only the first element of the
    // current group's CH1 row.
    const QString numberPath = WriteFile("number.jssh", MaskJson(Edited(root, "data_info/data_group_num", value)));
    const QString bytePath = WriteFile("byte.jssh", MaskJson(Edited(root, "data/output/output/0/0", value)));

    SetImages(kStateB);
    // A bad number member never refuses the file; it only reads as 0.
    QVERIFY(m_doc->LoadPresetFile(numberPath, true));
    QCOMPARE(m_doc->infoRecord().nGroupNum, number);

    const ImageSnapshot before = ImageSnapshot::Take();
    const DataInfo info = m_doc->infoRecord();
    // The byte file loads only when the row says the value is a byte.
    QCOMPARE(m_doc->LoadPresetFile(bytePath, true), written.isEmpty());
    if (written.isEmpty()) {
        QCOMPARE(m_msgs.texts(), QStringList());
        // Element 0 of CH1's output row lands in byte 0 of output[0].
        QCOMPARE(int(reinterpret_cast<const unsigned char *>(&g_CurGroup.output[0])[0]), number);
        return;
    }
    // The element is shown 1-based: index 0 of CH1's row appears as "element 1".
    QCOMPARE(m_msgs.texts(), QStringList{QStringLiteral("%1 is not a whole number from 0 to 255 (current preset, CH1, "
                                                        "element 1). The file was not loaded.")
                                             .arg(written)});
    QCOMPARE(ImageSnapshot::Take().FirstDifference(before), QString());
    QVERIFY(m_doc->infoRecord() == info);
}

void TestPresetDocument::messagesFollowLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("askSingle");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("catalogue");

    // The catalogue column installs MarkingTranslator, which reveals whether a text was looked up
    // in it.
    QTest::newRow("English, wrong kind") << int(LANG_EN) << QString() << false << kMsgNotAll << false;
    QTest::newRow("Chinese, wrong kind complete") << int(LANG_CN) << QString() << false << QStringLiteral("非整机音效文件") << false;
    QTest::newRow("Chinese, other model") << int(LANG_CN) << QStringLiteral("model") << true << QStringLiteral("非型号Zelk DSP的音效文件") << false;
    QTest::newRow("Chinese, no client") << int(LANG_CN) << QStringLiteral("client") << true << QStringLiteral("无有效音效数据") << false;
    QTest::newRow("Chinese, no kzv") << int(LANG_CN) << QStringLiteral("kzv") << true << QStringLiteral("音效信息缺失") << false;
    // LANG_UNSET gives the Chinese texts.
    QTest::newRow("unset language is Chinese") << int(LANG_UNSET) << QStringLiteral("music") << true << QStringLiteral("无输入音效数据") << false;
    QTest::newRow("Chinese, group 3 failed") << int(LANG_CN) << QStringLiteral("group3") << false
                                             << QStringLiteral("第3组预置音效数据读取失败") << false;
    // For Japanese, the translator is asked with the Chinese text as the key in context
    // PresetDocument, which is why the marked text carries the Chinese source.
    QTest::newRow("Japanese takes the catalogue's text") << int(LANG_JP) << QStringLiteral("output") << true
                                                         << QStringLiteral("PresetDocument: 无输出音效数据") << true;
    QTest::newRow("Japanese, no client") << int(LANG_JP) << QStringLiteral("client") << true
                                         << QStringLiteral("PresetDocument: 无有效音效数据") << true;
    QTest::newRow("Japanese, other model") << int(LANG_JP) << QStringLiteral("model") << true
                                           << QStringLiteral("PresetDocument: 非型号Zelk DSP的音效文件") << true;
    // English and Chinese never ask the translator, even when one is installed.
    QTest::newRow("English ignores the catalogue") << int(LANG_EN) << QStringLiteral("output") << true
                                                   << kMsgNoOutput << true;
    QTest::newRow("Chinese ignores the catalogue") << int(LANG_CN) << QStringLiteral("output") << true
                                                   << QStringLiteral("无输出音效数据") << true;
    // Japanese with no translator installed falls back to the Chinese text.
    QTest::newRow("Japanese without catalogue") << int(LANG_JP) << QStringLiteral("output") << true << QStringLiteral("无输出音效数据") << false;
}

void TestPresetDocument::messagesFollowLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, edit);
    QFETCH(bool, askSingle);
    QFETCH(QString, message);
    QFETCH(bool, catalogue);

    // Installed only for catalogue rows.
    MarkingTranslator translator;
    if (catalogue)
        QCoreApplication::installTranslator(&translator);
    SetImages(kStateA);
    // The group3 edit needs a complete file; every other edit uses a single file.
    QJsonObject root = WriterRoot(edit != "group3");
    if (edit == "group3")
        root = Edited(root, "data/3/group_name", kRemove);
    else if (edit == "model")
        root = Edited(root, "data_info/data_machine_type", "Other");
    else if (edit == "client" || edit == "kzv")
        root = Edited(root, edit, kRemove);
    else if (edit == "music" || edit == "output")
        root = Edited(root, "data/" + edit, kRemove);
    const QString path = WriteFile("lang.jssh", MaskJson(root));

    // The language is set only after the file is written and just before the load.
    g_nLanguage = language;
    QVERIFY(!m_doc->LoadPresetFile(path, askSingle));
    QCOMPARE(m_msgs.texts(), QStringList({message}));
}

void TestPresetDocument::messagesReadAsTheCatalogues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QStringList>("chinese");   // the document's Chinese texts, %1 still in them
    QTest::addColumn<QString>("argument");

    SetImages(kStateA);
    const QJsonObject one = WriterRoot(true);
    const QJsonObject all = WriterRoot(false);
    const auto row = [](const char *name, const QJsonObject &root, bool single, const QStringList &chinese,
                        const QString &argument = QString()) {
        QTest::newRow(name) << MaskJson(root) << single << chinese << argument;
    };
    row("no information", Edited(one, "data_info", kRemove), true, {QStringLiteral("音效信息缺失")});
    row("no client", Edited(one, "client", kRemove), true, {QStringLiteral("无有效音效数据")});
    row("single file asked as complete", one, false, {QStringLiteral("非整机音效文件")});
    row("complete file asked as single", all, true, {QStringLiteral("非单机音效文件")});
    // The product name fills %1 in the expected text.
    row("other product", Edited(one, "data_info/data_machine_type", "Zelk DSP2"), true,
        {QStringLiteral("非型号%1的音效文件")}, g_strProduct);
    row("no name", Edited(one, "data/group_name", kRemove), true, {QStringLiteral("无音效名称数据")});
    row("no output", Edited(one, "data/output", kRemove), true, {QStringLiteral("无输出音效数据")});
    row("no system", Edited(all, "system", kRemove), false, {QStringLiteral("无有效系统数据")});
    row("group 2 without music", Edited(all, "data/2/music", kRemove), false,
        {QStringLiteral("第%1组预置音效数据读取失败")}, QStringLiteral("2"));
}

// Chinese shows the document's own texts; Japanese shows the Japanese
// catalogue's, which differ from them; English shows the document's English
// texts, and the English catalogue holds the same, so every list of the
// program's texts reads as the boxes do.
void TestPresetDocument::messagesReadAsTheCatalogues()
{
#ifndef ZELK_TEST_CATALOGUES
    // These rows need the program's .qm catalogues in the resources.
    QSKIP("built without the program's catalogues");
#endif
    QFETCH(QByteArray, file);
    QFETCH(bool, single);
    QFETCH(QStringList, chinese);
    QFETCH(QString, argument);
    const QString path = WriteFile(single ? "catalogue.jssh" : "catalogue.jsah", file);
    // Fills in %1 only for texts that contain it.
    const auto withArgument = [&argument](const QString &text) {
        return text.contains(QLatin1String("%1")) ? text.arg(argument) : text;
    };
    // Each call clears the messages and restores B, so every language sees the same starting
    // state.
    const auto shownIn = [&](int language) {
        m_msgs.clear();
        g_nLanguage = language;
        SetImages(kStateB);
        // An accepted file only warns here; the comparison that follows then fails with the texts.
        if (m_doc->LoadPresetFile(path, single))
            qWarning("the file was accepted");
        return m_msgs.texts();
    };
    QStringList expected;
    for (const QString &text : chinese)
        expected << withArgument(text);
    QCOMPARE(shownIn(LANG_CN), expected);

    // The English catalogue is checked as well, so its texts must also differ from the Chinese
    // keys.
    for (const auto &language : {std::make_pair(int(LANG_EN), "QT_English"), std::make_pair(int(LANG_JP), "QT_Japanese")}) {
        QTranslator catalogue;
        QVERIFY(catalogue.load(QStringLiteral(":/Language/%1.qm").arg(QLatin1String(language.second))));
        QCoreApplication::installTranslator(&catalogue);
        expected.clear();
        for (const QString &text : chinese) {
            // Looks up the translation by the Chinese text in context PresetDocument. It must
            // exist and differ from the key, otherwise the test could not tell a translated box
            // from an untranslated one.
            const QString translated = catalogue.translate("PresetDocument", text.toUtf8().constData());
            QVERIFY2(!translated.isEmpty() && translated != text, qPrintable(text));
            expected << withArgument(translated);
        }
        const QStringList shown = shownIn(language.first);
        // Removed before QCOMPARE, because a failed comparison returns from the test and would
        // otherwise leave the catalogue installed.
        QCoreApplication::removeTranslator(&catalogue);
        QCOMPARE(shown, expected);
    }
}

void TestPresetDocument::valuesTheEditorsCannotHoldRefuseTheFile_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("messages");   // empty: accepted

    const QStringList accepted;
    // The set as the installer knows it, the channel, the field and its value.
    const auto refused = [](const char *field, int value, const QString &set, int ch) {
        return QStringList{QStringLiteral("%1 data error: %2 (%3, CH%4). The file was not loaded.")
                               .arg(QLatin1String(field)).arg(value).arg(set).arg(ch)};
    };
    const QString current = QStringLiteral("current preset");
    // Through SetValue, this row also sets CH6's high-pass to 65535, yet the expected refusal
    // names CH1's volume, the first fault in channel order.
    QTest::newRow("every channel gain 4696, CH6 high-pass 65535") << true << "every gain" << 0 << 4696
                                                                  << refused("Channel volume", 4696, current, 1);
    // 19 and 20001 lie just outside the accepted range; the rows further down accept 20 and 20000.
    QTest::newRow("band frequency 19 Hz") << true << "band freq" << 0 << 19 << refused("EQ frequency", 19, current, 6);
    QTest::newRow("band frequency 20001 Hz") << true << "band freq" << 0 << 20001
                                             << refused("EQ frequency", 20001, current, 6);
    // 479 and 721 are refused; 720 is accepted further down.
    QTest::newRow("band gain below -12 dB") << true << "band gain" << 0 << 479 << refused("EQ gain", 479, current, 6);
    QTest::newRow("band gain above +12 dB") << true << "band gain" << 0 << 721 << refused("EQ gain", 721, current, 6);
    // 296 is refused, while 295, "last bandwidth", is accepted.
    QTest::newRow("bandwidth past the Q table") << true << "band bw" << 0 << 296 << refused("Q", 296, current, 6);
    QTest::newRow("high-pass 65535 Hz") << true << "high-pass" << 0 << 65535
                                        << refused("Crossover frequency", 65535, current, 6);
    QTest::newRow("low-pass 10 Hz") << true << "low-pass" << 0 << 10 << refused("Crossover frequency", 10, current, 6);
    QTest::newRow("channel gain above 0 dB") << true << "gain" << 0 << 601
                                             << refused("Channel volume", 601, current, 6);
    // 1921 is refused and 1920 is accepted, so 1920 is the last delay code allowed.
    QTest::newRow("delay past 20 ms") << true << "delay" << 0 << 1921 << refused("Delay", 1921, current, 6);
    QTest::newRow("band 31 frequency 0") << true << "band 31 freq" << 0 << 0 << refused("EQ frequency", 0, current, 6);
    // In a complete file, the current group is still named "current preset", and a stored group is
    // named PresetN after its slot.
    QTest::newRow("complete: current group") << false << "gain" << 0 << 4696
                                             << refused("Channel volume", 4696, current, 6);
    QTest::newRow("complete: stored group 3") << false << "high-pass" << 3 << 65535
                                              << refused("Crossover frequency", 65535, QStringLiteral("Preset3"), 6);
    QTest::newRow("complete: stored group 6, delay") << false << "delay" << 6 << 1921
                                                     << refused("Delay", 1921, QStringLiteral("Preset6"), 6);
    // A system value the device must not be sent, with its field's name, its
    // channel or source and its place in the file's system array.
    const auto system = [](const char *field, int value, const char *owner, int number) {
        // An empty owner leaves out the "owner, " part. number is the 1-based position in the
        // file's system array.
        const QString place = *owner ? QStringLiteral("%1, ").arg(QLatin1String(owner)) : QString();
        return QStringList{QStringLiteral("%1 data error: %2 (system settings, %3element %4). The file was not loaded.")
                               .arg(QLatin1String(field)).arg(value).arg(place).arg(number)};
    };
    // Attenuation is the system byte at index 38, shown as element 39, with no owner.
    QTest::newRow("complete: attenuation past 100 %") << false << "attenuation" << 0 << 101
                                                      << system("Main source attenuation", 101, "", 39);
    // A code-0 volume is element 3 and owned by Optical. A code-5 volume is element 8, shown as
    // "source 5".
    QTest::newRow("complete: master volume 67") << false << "volume of code 0" << 0 << 67
                                                << system("Master volume", 67, "Optical", 3);
    QTest::newRow("complete: master volume 200 of code 5") << false << "volume of code 5" << 0 << 200
                                                           << system("Master volume", 200, "source 5", 8);
    QTest::newRow("complete: master switch 7") << false << "master switch" << 0 << 7
                                               << system("Master output", 7, "", 15);
    QTest::newRow("complete: optical preset slot 7") << false << "optical preset" << 0 << 7
                                                     << system("Source preset", 7, "Optical", 42);
    QTest::newRow("complete: coaxial preset slot 7") << false << "coaxial preset" << 0 << 7
                                                     << system("Source preset", 7, "Coaxial", 46);

    QTest::newRow("band frequency 20 Hz") << true << "band freq" << 0 << 20 << accepted;
    QTest::newRow("band frequency 20000 Hz") << true << "band freq" << 0 << 20000 << accepted;
    QTest::newRow("band gain +12 dB") << true << "band gain" << 0 << 720 << accepted;
    QTest::newRow("last bandwidth") << true << "band bw" << 0 << 295 << accepted;
    QTest::newRow("delay 20 ms") << true << "delay" << 0 << 1920 << accepted;
    // Parked as all-pass, the last band shows its default frequency instead.
    QTest::newRow("band 31 parked, frequency 0") << true << "band 31 parked" << 0 << 0 << accepted;
    QTest::newRow("complete: attenuation 100 %") << false << "attenuation" << 0 << 100 << accepted;
    // Each bounded system field at its bound.
    QTest::newRow("complete: master volume +6 dB") << false << "volume of code 5" << 0 << 66 << accepted;
    QTest::newRow("complete: master switch off") << false << "master switch" << 0 << 0 << accepted;
    QTest::newRow("complete: coaxial preset slot 6") << false << "coaxial preset" << 0 << 6 << accepted;
    // A single file carries no system block: neither its save nor its load tests one.
    QTest::newRow("single: master volume 200 of code 5") << true << "volume of code 5" << 0 << 200 << accepted;
    // What the device may hold, as each window shows it, passes as it is.
    QTest::newRow("complete: main source 5") << false << "main source" << 0 << 5 << accepted;
    QTest::newRow("complete: main source none") << false << "main source" << 0 << 255 << accepted;
    QTest::newRow("complete: noise gate 2") << false << "noise gate" << 0 << 2 << accepted;
    QTest::newRow("complete: noise gate as the reset leaves it") << false << "noise gate" << 0 << 55 << accepted;
    QTest::newRow("complete: power-off delay 255 s") << false << "power-off delay" << 0 << 255 << accepted;
    QTest::newRow("complete: speaker type 4") << false << "speaker type CH1" << 0 << 4 << accepted;
    QTest::newRow("complete: speaker type 10") << false << "speaker type CH12" << 0 << 10 << accepted;
    QTest::newRow("complete: speaker type 32") << false << "speaker type CH12" << 0 << 32 << accepted;
    QTest::newRow("complete: no speaker") << false << "speaker type CH1" << 0 << 0 << accepted;
    QTest::newRow("complete: amplifier 2") << false << "amplifier" << 0 << 2 << accepted;
    QTest::newRow("complete: mixer source 5") << false << "mixer source" << 0 << 5 << accepted;
    QTest::newRow("complete: mixer source none") << false << "mixer source" << 0 << int(SRC_NONE) << accepted;
    QTest::newRow("complete: a third effect bit") << false << "effects" << 0 << 4 << accepted;
    QTest::newRow("complete: high-level inputs 2") << false << "high-level inputs" << 0 << 2 << accepted;
    QTest::newRow("complete: source presets switch 2") << false << "source presets switch" << 0 << 2 << accepted;
    QTest::newRow("complete: start-up source 0") << false << "start-up source" << 0 << 0 << accepted;
    QTest::newRow("complete: start-up source 3") << false << "start-up source" << 0 << 3 << accepted;
    // Reserved bytes, and those no window edits, pass as they are.
    QTest::newRow("complete: reserved byte 9 of 200") << false << "reserved 9" << 0 << 200 << accepted;
    QTest::newRow("complete: auxiliary source 77") << false << "auxiliary source" << 0 << 77 << accepted;
    // A slot the device never stored: a file saved from it loads back.
    QTest::newRow("complete: stored group 4 of zero bytes") << false << "zero slot" << 4 << 0 << accepted;
    QTest::newRow("complete: current group of zero bytes") << false << "zero slot" << 0 << 0
                                                           << refused("EQ frequency", 0, current, 1);
}

// Tested over every group the file writes, before anything is committed:
// a refused file changes nothing, so nothing of it can be sent. A save of
// the same images runs the same test: it writes only what loads back, and
// says what the load would have refused in the load's words.
void TestPresetDocument::valuesTheEditorsCannotHoldRefuseTheFile()
{
    QFETCH(bool, single);
    QFETCH(QString, field);
    QFETCH(int, group);
    QFETCH(int, value);
    QFETCH(QStringList, messages);

    SetImages(kStateA);
    // Channel 5, shown as CH6 in the messages.
    SetValue(field, group, 5, value);
    const QString path = m_dir.filePath(single ? "range.jssh" : "range.jsah");
    // Deleted first, so the existence check reflects only this save.
    QFile::remove(path);
    QString refusal;
    // The save tests the images first. If they would not load, it returns false, writes nothing
    // and puts the text into refusal.
    QCOMPARE(m_doc->SavePresetFile(path, single, &refusal), messages.isEmpty());
    QCOMPARE(QFile::exists(path), messages.isEmpty());
    // The save's text is the load's message with its ending changed to ". The file would not
    // load.", and several messages are joined with no separator.
    const QString notSaved = QStringList(messages).replaceInStrings(
        QStringLiteral(". The file was not loaded."),
        QStringLiteral(". The file would not load.")).join(QString());
    QCOMPARE(refusal, notSaved);
    // A refused save shows no box; it only returns its text.
    QVERIFY(m_msgs.texts().isEmpty());
    // The file as the device's values would have made it, to load.
    if (!messages.isEmpty())
        WriteFile(QFileInfo(path).fileName(), m_doc->BuildPresetBytes(single));
    // Images as they were written, the edit included. Accepted takes the file's bytes from this
    // snapshot.
    const ImageSnapshot written = ImageSnapshot::Take();

    const ImageSnapshot before = StateSnapshot(kStateB);
    const DataInfo info = m_doc->infoRecord();
    QCOMPARE(m_doc->LoadPresetFile(path, single), messages.isEmpty());
    QCOMPARE(m_msgs.texts(), messages);
    if (messages.isEmpty()) {
        // An accepted row loads exactly what was written over B.
        QCOMPARE(SnapshotBytes(ImageSnapshot::Take()), SnapshotBytes(Accepted(before, written, single)));
        return;
    }
    QCOMPARE(ImageSnapshot::Take().FirstDifference(before), QString());
    QVERIFY(m_doc->infoRecord() == info);
}

void TestPresetDocument::refusalsSayWhereInEachLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");   // empty: composed of the Japanese catalogue's texts

    // Each fault becomes a Chinese row with the expected text and a Japanese row whose text is
    // built from the catalogue.
    const QStringList faults{"range, current set", "range, slot 2", "element, slot 2 name", "element, current input",
                             "element, system", "system value", "current set cut off"};
    const QStringList chinese{QStringLiteral("高低通频率数据错误：65535（当前音效，CH6），文件未加载"),
                              QStringLiteral("高低通频率数据错误：65535（预置2，CH6），文件未加载"),
                              QStringLiteral("\"A\"不是0到255的整数（预置2，音效名称，第4个值），文件未加载"),
                              QStringLiteral("2.5不是0到255的整数（当前音效，输入，第7个值），文件未加载"),
                              QStringLiteral("null不是0到255的整数（系统设置，第15个值），文件未加载"),
                              QStringLiteral("主音量数据错误：200（系统设置，光纤，第3个值），文件未加载"),
                              QStringLiteral("无输出音效数据（当前音效）")};
    for (int i = 0; i < faults.size(); ++i) {
        QTest::newRow(qPrintable("Chinese, " + faults[i])) << int(LANG_CN) << faults[i] << chinese[i];
        QTest::newRow(qPrintable("Japanese, " + faults[i])) << int(LANG_JP) << faults[i] << QString();
    }
}

// The set, the part and the place of a refused value in the installer's
// language; the current set is never "group 0".
void TestPresetDocument::refusalsSayWhereInEachLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QTranslator catalogue;
    // An empty message marks a Japanese row, whose expected text is composed below.
    if (message.isEmpty()) {
#ifndef ZELK_TEST_CATALOGUES
        QSKIP("built without the program's catalogues");
#endif
        QVERIFY(catalogue.load(QStringLiteral(":/Language/QT_Japanese.qm")));
        // Looks up a Chinese fragment in the Japanese catalogue, in context PresetDocument.
        const auto tr = [&catalogue](const char *zh) { return catalogue.translate("PresetDocument", zh); };
        const auto notLoaded = [&tr](const QString &refused) { return tr("%1，文件未加载").arg(refused); };
        const QString current = tr("当前音效");
        const QString slot2 = tr("预置%1").arg(2);
        // Composes the refusal from translated fragments in the same nesting as the Chinese text:
        // the field, the value 65535, the set and CH6, then the "not loaded" ending.
        const auto range = [&](const QString &set) {
            return notLoaded(tr("%1数据错误：%2（%3，CH%4）").arg(tr("高低通频率"), QStringLiteral("65535"), set,
                                                                  QStringLiteral("6")));
        };
        const auto element = [&](const QString &written, const QString &place) {
            return notLoaded(tr("%1不是0到255的整数（%2）").arg(written, place));
        };
        // Builds the place: the set, the translated part name and the 1-based position.
        const auto inSet = [&tr](const QString &set, const char *part, int number) {
            return tr("%1，%2，第%3个值").arg(set, tr(part), QString::number(number));
        };
        const QMap<QString, QString> japanese{
            {"range, current set", range(current)},
            {"range, slot 2", range(slot2)},
            {"element, slot 2 name", element(QStringLiteral("\"A\""), inSet(slot2, "音效名称", 4))},
            {"element, current input", element(QStringLiteral("2.5"), inSet(current, "输入", 7))},
            {"element, system", element(QStringLiteral("null"), tr("系统设置，第%1个值").arg(15))},
            {"system value", notLoaded(tr("%1数据错误：%2（%3）")
                                           .arg(tr("主音量"), QStringLiteral("200"),
                                                tr("系统设置，%1，第%2个值").arg(tr("光纤"), QStringLiteral("3"))))},
            {"current set cut off", tr("无输出音效数据（%1）").arg(current)},
        };
        message = japanese.value(fault);
        // Fails if any composed fragment is still Chinese, because an untranslated catalogue entry
        // would otherwise make the expected text match a Chinese box.
        QVERIFY(!message.isEmpty() && !message.contains(QStringLiteral("数据错误"))
                && !message.contains(QStringLiteral("不是")) && !message.contains(QStringLiteral("当前")));
        // Installed only after composing, so the lookups above read the catalogue directly.
        QCoreApplication::installTranslator(&catalogue);
    }
    SetImages(kStateA);
    if (fault.startsWith(QLatin1String("range")))
        SetValue(QStringLiteral("high-pass"), fault.endsWith(QLatin1String("slot 2")) ? 2 : 0, 5, 65535);
    QJsonObject root = WriterRoot(false);
    if (fault == QLatin1String("element, slot 2 name"))
        root = Edited(root, "data/2/group_name/3", "A");
    else if (fault == QLatin1String("element, current input"))
        root = Edited(root, "data/0/music/music/0/6", 2.5);
    else if (fault == QLatin1String("element, system"))
        root = Edited(root, "system/14", QJsonValue::Null);
    else if (fault == QLatin1String("system value"))
        root = Edited(root, "system/2", 200);
    else if (fault == QLatin1String("current set cut off"))
        root = Shortened(root, "data/0/output/output", 7);
    const QString path = WriteFile(QStringLiteral("language.jsah"), MaskJson(root));
    g_nLanguage = language;
    // Every fault is loaded from a complete file.
    QVERIFY(!m_doc->LoadPresetFile(path, false));
    // Removed before the comparison, for the same reason as in messagesReadAsTheCatalogues.
    QCoreApplication::removeTranslator(&catalogue);
    QCOMPARE(m_msgs.texts(), QStringList{message});
}

void TestPresetDocument::refusalsGiveThePositionAndWhoseFieldItIs_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("path");   // the element the row writes
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("message");

    // Each case gives three rows with the same path and value, one for each language.
    const auto row = [](const char *what, const QString &path, const QJsonValue &value, const QString &zh,
                        const QString &en, const QString &ja) {
        QTest::newRow(qPrintable(QStringLiteral("Chinese, ") + what)) << int(LANG_CN) << path << value << zh;
        QTest::newRow(qPrintable(QStringLiteral("English, ") + what)) << int(LANG_EN) << path << value << en;
        QTest::newRow(qPrintable(QStringLiteral("Japanese, ") + what)) << int(LANG_JP) << path << value << ja;
    };
    // Row index 2 is shown as CH3, and element index 264 as the 265th value.
    row("an element of a stored set's record", "data/3/output/output/2/264", "x",
        QStringLiteral("\"x\"不是0到255的整数（预置3，CH3，第265个值），文件未加载"),
        QStringLiteral("\"x\" is not a whole number from 0 to 255 (Preset3, CH3, element 265). The file was not loaded."),
        QStringLiteral("\"x\" は 0～255 の整数ではありません（プリセット3、CH3、265番目の要素）。"
                       "ファイルは読み込まれませんでした"));
    // The text "4" at system index 16 is shown as CH1's, element 17.
    row("an element of a channel's speaker type", "system/16", "4",
        QStringLiteral("\"4\"不是0到255的整数（系统设置，CH1，第17个值），文件未加载"),
        QStringLiteral("\"4\" is not a whole number from 0 to 255 (system settings, CH1, element 17). "
                       "The file was not loaded."),
        QStringLiteral("\"4\" は 0～255 の整数ではありません（システム設定、CH1、17番目の要素）。"
                       "ファイルは読み込まれませんでした"));
    // A volume of 67 at system index 3 belongs to the high-level source.
    row("the master volume of a source", "system/3", 67,
        QStringLiteral("主音量数据错误：67（系统设置，高电平，第4个值），文件未加载"),
        QStringLiteral("Master volume data error: 67 (system settings, High-level, element 4). The file was not loaded."),
        QStringLiteral("マスター音量データエラー：67（システム設定、ハイレベル、4番目の要素）。"
                       "ファイルは読み込まれませんでした"));
    // Stored-group number 9 at system index 44 belongs to the low-level source, element 45.
    row("the stored group of a source", "system/44", 9,
        QStringLiteral("音源联动音效数据错误：9（系统设置，低电平，第45个值），文件未加载"),
        QStringLiteral("Source preset data error: 9 (system settings, Low-level, element 45). The file was not loaded."),
        QStringLiteral("ソース連動プリセットデータエラー：9（システム設定、ローレベル、45番目の要素）。"
                       "ファイルは読み込まれませんでした"));
    // Attenuation at index 38 has no channel or source.
    row("the attenuation, the block's own", "system/38", 101,
        QStringLiteral("主音源衰减量数据错误：101（系统设置，第39个值），文件未加载"),
        QStringLiteral("Main source attenuation data error: 101 (system settings, element 39). The file was not loaded."),
        QStringLiteral("メインソース減衰量データエラー：101（システム設定、39番目の要素）。"
                       "ファイルは読み込まれませんでした"));
}

// An element's place is its position in its array, never a value, and a
// system field says whose it is: the channel, or the source as the source
// selectors name it.
void TestPresetDocument::refusalsGiveThePositionAndWhoseFieldItIs()
{
    QFETCH(int, language);
    QFETCH(QString, path);
    QFETCH(QJsonValue, value);
    QFETCH(QString, message);
    QTranslator catalogue;
    // Only the Japanese rows need the catalogue; the Chinese and English texts come from the
    // document itself.
    if (language == LANG_JP) {
#ifndef ZELK_TEST_CATALOGUES
        QSKIP("built without the program's catalogues");
#endif
        QVERIFY(catalogue.load(QStringLiteral(":/Language/QT_Japanese.qm")));
        QCoreApplication::installTranslator(&catalogue);
    }
    SetImages(kStateA);
    // State A's complete root, with only the element at path replaced.
    const QString file = WriteFile(QStringLiteral("whose.jsah"), MaskJson(Edited(WriterRoot(false), path, value)));
    const ImageSnapshot before = StateSnapshot(kStateB);
    g_nLanguage = language;
    QVERIFY(!m_doc->LoadPresetFile(file, false));
    QCoreApplication::removeTranslator(&catalogue);
    QCOMPARE(m_msgs.texts(), QStringList{message});
    // The refused file leaves B's images unchanged.
    QCOMPARE(ImageSnapshot::Take().FirstDifference(before), QString());
}

void TestPresetDocument::elementIsNamedBeforeAnyRange_data()
{
    QTest::addColumn<bool>("zeroImage");   // the image's slot, else the file's, holds zero bytes
    QTest::newRow("over a zeroed slot") << true;
    QTest::newRow("in a zeroed slot") << false;
}

// An element that is no byte leaves its field's byte as the image holds
// it; next to a zeroed slot that reads as a frequency of 0 Hz, which the
// file never held. The element is what the installer is told of.
void TestPresetDocument::elementIsNamedBeforeAnyRange()
{
    QFETCH(bool, zeroImage);
    // Stored slot 2, at index 2 of the file's data array.
    constexpr int kSlot = 2;
    SetImages(kStateA);
    // Band 5 of CH1 at 100 Hz, its frequency's low byte written as a text.
    SetValue(zeroImage ? QStringLiteral("band freq") : QStringLiteral("zero slot"), kSlot, 0, 100);
    const QString file = WriteFile(QStringLiteral("text.jsah"),
                                   MaskJson(Edited(WriterRoot(false), "data/2/output/output/0/32", "100")));
    SetImages(kStateB);
    // Zeroes the image's slot 2, so a byte left unread would read as 0 Hz.
    if (zeroImage)
        SetValue(QStringLiteral("zero slot"), kSlot, 0, 0);
    const ImageSnapshot before = ImageSnapshot::Take();
    g_nLanguage = LANG_CN;
    QVERIFY(!m_doc->LoadPresetFile(file, false));
    // The refusal names the text element (slot 2, CH1, 33rd value), not an EQ frequency of 0, in
    // both rows.
    QCOMPARE(m_msgs.texts(), QStringList{QStringLiteral("\"100\"不是0到255的整数（预置2，CH1，第33个值），文件未加载")});
    QCOMPARE(ImageSnapshot::Take().FirstDifference(before), QString());
}

void TestPresetDocument::checkTestsAndWritesNothing_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("good");
    QTest::newRow("single file") << true << true;
    QTest::newRow("complete file") << false << true;
    QTest::newRow("complete file with a bad group") << false << false;
}

void TestPresetDocument::checkTestsAndWritesNothing()
{
    QFETCH(bool, single);
    QFETCH(bool, good);
    SetImages(kStateA);
    if (!good)
        SetValue(QStringLiteral("gain"), 2, 0, 4696);
    // Written as it is: the program's own save would not write the bad group.
    const QString path = WriteFile(single ? "check.jssh" : "check.jsah", m_doc->BuildPresetBytes(single));
    const ImageSnapshot before = StateSnapshot(kStateB);
    const DataInfo info = m_doc->infoRecord();

    // The check returns non-null only for a file the load would accept, and it changes no image
    // either way.
    QCOMPARE(m_doc->CheckPresetFile(path, single) != nullptr, good);
    QCOMPARE(m_msgs.texts(), good ? QStringList()
                                  : QStringList{QStringLiteral("Channel volume data error: 4696 (Preset2, CH1). "
                                                               "The file was not loaded.")});
    QCOMPARE(ImageSnapshot::Take().FirstDifference(before), QString());
    QVERIFY(m_doc->infoRecord() == info);
}

void TestPresetDocument::acceptedRecordsAreWrittenBack()
{
    SetImages(kStateA);
    QJsonObject root = WriterRoot(true);
    // Changes the information record in ways the load accepts: a new member value, a removed
    // member, a different time and head data given as text.
    root = Edited(root, "data_info/data_car_brand", "Brand X");
    root = Edited(root, "data_info/data_user_name", kRemove);
    root = Edited(root, "data_info/data_upload_time", "then");
    root = Edited(root, "data_info/data_head_data", "12");
    root = Edited(root, "kzv/company_name", "Other Maker");
    root = Edited(root, "client/company_qq", "12345");
    const QString path = WriteFile("records.jssh", MaskJson(root));
    // The edited records are taken from this single file.
    QVERIFY(m_doc->LoadPresetFile(path, true));

    m_doc->setUploadTimeFn([] { return QStringLiteral("now"); });
    // A complete build after loading a single file still writes the loaded records.
    const QJsonObject saved = ParseMasked(m_doc->BuildPresetBytes(false));
    const QJsonObject info = saved.value("data_info").toObject();
    QCOMPARE(info.value("data_car_brand").toString(), QStringLiteral("Brand X"));
    // A member missing from the loaded file is written as an empty string.
    QCOMPARE(info.value("data_user_name"), QJsonValue(QString()));
    // The text "12" in a number member read as 0, and 0 is what gets written back.
    QCOMPARE(info.value("data_head_data"), QJsonValue(0));
    QCOMPARE(info.value("data_upload_time").toString(), QStringLiteral("now"));
    // The upload time comes from the clock when writing, while the record keeps the loaded "then".
    QCOMPARE(m_doc->infoRecord().strUploadTime, QStringLiteral("then"));
    QCOMPARE(saved.value("kzv").toObject().value("company_name").toString(), QStringLiteral("Other Maker"));
    QCOMPARE(saved.value("client").toObject().value("company_qq").toString(), QStringLiteral("12345"));
}

void TestPresetDocument::writeDuringTheLoadStands_data()
{
    QTest::addColumn<bool>("single");
    QTest::newRow("single file") << true;
    QTest::newRow("complete file") << false;
}

// The worker or an editor may write to the image while a file is being
// read. A byte the file does not carry keeps what was written meanwhile;
// the bytes it carries are the file's.
void TestPresetDocument::writeDuringTheLoadStands()
{
    QFETCH(bool, single);
    SetImages(kStateA);
    QJsonObject root = WriterRoot(single);
    // A single file may carry only the leading bytes of a record or name; a
    // complete file carries its groups' fields whole, and only the bytes
    // between a group's name and its input record are not in it.
    const QString group = single ? QStringLiteral("data") : QStringLiteral("data/1");
    if (single) {
        // Band 1 at 1000 Hz, 0 dB, bandwidth 10, and band 2's frequency.
        root = Edited(root, group + "/output/output/2", Numbers({232, 3, 88, 2, 10, 0, 0, 0, 232, 3}));
        root = Edited(root, group + "/group_name", Numbers({7, 8, 9}));
    } else {
        // The complete file changes element 9 of channel 2 and name byte 2 of its first stored
        // slot, index 1 of data.
        root = Edited(root, group + "/output/output/2/9", 3);
        root = Edited(root, group + "/group_name/2", 9);
    }
    const QString path = WriteFile(single ? "meanwhile.jssh" : "meanwhile.jsah", MaskJson(root));

    SetImages(kStateB);
    // data/1 is the first stored slot, g_UserGroup[0].
    GroupData &target = single ? g_CurGroup : g_UserGroup[0];
    // Four bytes past the name, among the bytes a complete file does not carry.
    constexpr int kUncarried = int(sizeof(GroupData::szName)) + 4;
    auto *bytes = reinterpret_cast<unsigned char *>(&target);
    // For a single file, byte 50 of channel 2's record, past the ten elements the file carries.
    const int meanwhile = single ? int(offsetof(GroupData, output[2])) + 50 : kUncarried;
    // The hook writes 0xA5 under the image mutex while the load is running.
    m_doc->setStagedHook([bytes, meanwhile] {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        bytes[meanwhile] = 0xA5;
    });
    QVERIFY(m_doc->LoadPresetFile(path, single));
    QCOMPARE(m_msgs.texts(), QStringList());
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    // The byte written during the load survives, while the carried bytes on the next two lines
    // hold the file's values.
    QCOMPARE(int(bytes[meanwhile]), 0xA5);
    QCOMPARE(int(reinterpret_cast<const unsigned char *>(&target.output[2])[9]), 3);
    QCOMPARE(int(target.szName[2]), 9);
}

// A file size limit makes the write fail after the target was opened.
void TestPresetDocument::failedSaveKeepsPreviousFile()
{
    SetImages(kStateA);
    const QString folder = m_dir.filePath("keep");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/keep.jsah";
    // A single file is saved first, so that later the complete save has an existing file to
    // replace.
    QVERIFY(m_doc->SavePresetFile(path, true));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray previous = file.readAll();
    file.close();

    SetImages(kStateB);
    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered, to 4096 bytes.
    limited.rlim_cur = 4096;
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool ok = m_doc->SavePresetFile(path, false);
    // The limit and the handler are restored before any check, so a failing QVERIFY does not leave
    // them in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!ok);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), previous);
    // Only the original file remains in the folder, hidden files included, so no partly written
    // file is left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.jsah"}));
    // A failed save shows no message box.
    QCOMPARE(m_msgs.texts(), QStringList());
}

void TestPresetDocument::saveIntoMissingFolderFails()
{
    const QString path = m_dir.filePath("no/such/folder/file.jssh");
    // The save does not create missing folders.
    QVERIFY(!m_doc->SavePresetFile(path, true));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(m_msgs.texts(), QStringList());
}

void TestPresetDocument::goldenSingleFile()
{
    // ZELK_TEST_DATA_DIR comes from the build; the golden file holds the expected masked bytes.
    QFile golden(QStringLiteral(ZELK_TEST_DATA_DIR "/presets/golden_single.jssh"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray bytes = golden.readAll();

    SetGoldenState();
    const GroupData goldenGroup = g_CurGroup;
    // A fixed upload time makes the build reproducible byte for byte.
    m_doc->setUploadTimeFn([] { return kGoldenUploadTime; });
    // The masked bytes must equal the golden file exactly.
    QCOMPARE(m_doc->BuildPresetBytes(true), bytes);

    // Loading the golden file over B must restore the name, the input record and every output
    // record.
    SetImages(kStateB);
    QVERIFY(m_doc->LoadPresetFile(golden.fileName(), true));
    QCOMPARE(std::memcmp(g_CurGroup.szName, goldenGroup.szName, sizeof(goldenGroup.szName)), 0);
    QCOMPARE(std::memcmp(&g_CurGroup.music, &goldenGroup.music, sizeof(MusicData)), 0);
    QCOMPARE(std::memcmp(g_CurGroup.output, goldenGroup.output, sizeof(goldenGroup.output)), 0);
    // Band 0 of CH1 reads as 1000, which confirms the golden file is read low byte first.
    QCOMPARE(g_CurGroup.output[0].eq[0].nFreq, std::uint16_t(1000));
}

// Runs the tests under a QCoreApplication, which installTranslator needs.
QTEST_GUILESS_MAIN(TestPresetDocument)
#include "test_preset_document.moc"
