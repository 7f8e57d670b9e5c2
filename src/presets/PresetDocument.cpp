#include "presets/PresetDocument.h"

#include "model/Model.h"
#include "presets/PresetFileMask.h"
#include "presets/PresetValueRules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <iterator>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

using PresetValueRules::EditorField;
using PresetValueRules::ElementFault;
using PresetValueRules::ElementPlace;
using PresetValueRules::FilePart;
using PresetValueRules::GroupFitsTheEditors;
using PresetValueRules::IsUnusedSlot;
using PresetValueRules::IsWholeNumber;
using PresetValueRules::JsonToBytes;
using PresetValueRules::OwnerOfSystemByte;
using PresetValueRules::RangeFault;
using PresetValueRules::SystemByteOwner;
using PresetValueRules::SystemFault;
using PresetValueRules::SystemHoldsDeviceValues;

namespace {

constexpr int kNameBytes = int(sizeof(GroupData::szName));
constexpr int kMusicBytes = int(sizeof(MusicData));
constexpr int kOutputBytes = int(sizeof(OutputData));
constexpr int kFileGroups = 1 + kStoredGroups;
// An element longer than this is shown cut, so a message box stays a box.
constexpr int kShownElementChars = 40;

const QString kUploadTimeFormat = QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz ddd");

const char kKeyClient[] = "client";
const char kKeyData[] = "data";
const char kKeyDataInfo[] = "data_info";
const char kKeyFileType[] = "fileType";
const char kKeyMaker[] = "kzv";
const char kKeySystem[] = "system";
const char kKeyGroupName[] = "group_name";
const char kKeyMusic[] = "music";
const char kKeyOutput[] = "output";
const char kKeyMachineType[] = "data_machine_type";
const char kKeyBrand[] = "company_brand";
const char kFileTypeSingle[] = "single";
const char kFileTypeComplete[] = "complete";

struct CompanyMember
{
    const char *key;
    QString CompanyInfo::*field;
};

const CompanyMember kCompanyMembers[] = {
    {"company_brand", &CompanyInfo::strBrand},
    {"company_briefing_en", &CompanyInfo::strBriefingEn},
    {"company_briefing_zh", &CompanyInfo::strBriefingZh},
    {"company_contacts", &CompanyInfo::strContacts},
    {"company_name", &CompanyInfo::strName},
    {"company_qq", &CompanyInfo::strQQ},
    {"company_tel", &CompanyInfo::strTel},
    {"company_web", &CompanyInfo::strWeb},
    {"company_weixin", &CompanyInfo::strWeixin},
};

struct InfoTextMember
{
    const char *key;
    QString DataInfo::*field;
};

struct InfoNumberMember
{
    const char *key;
    qint32 DataInfo::*field;
};

const InfoTextMember kInfoTextMembers[] = {
    {"data_android_version", &DataInfo::strAndroidVersion},
    {"data_car_brand", &DataInfo::strCarBrand},
    {"data_car_type", &DataInfo::strCarType},
    {"data_eff_briefing", &DataInfo::strEffBriefing},
    {"data_encryption_bool", &DataInfo::strEncryptionBool},
    {"data_group_name", &DataInfo::strGroupName},
    {"data_ios_version", &DataInfo::strIosVersion},
    {"data_json_version", &DataInfo::strJsonVersion},
    {"data_machine_type", &DataInfo::strMachineType},
    {"data_mcu_version", &DataInfo::strMcuVersion},
    {"data_pc_version", &DataInfo::strPcVersion},
    {"data_upload_time", &DataInfo::strUploadTime},
    {"data_user_info", &DataInfo::strUserInfo},
    {"data_user_mailbox", &DataInfo::strUserMailbox},
    {"data_user_name", &DataInfo::strUserName},
    {"data_user_tel", &DataInfo::strUserTel},
};

const InfoNumberMember kInfoNumberMembers[] = {
    {"data_encryption_byte", &DataInfo::nEncryptionByte},
    {"data_group_num", &DataInfo::nGroupNum},
    {"data_head_data", &DataInfo::nHeadData},
};

// The document's messages are its own English text in an English interface,
// the Japanese catalogue's text (context "PresetDocument") in a Japanese one
// and the Chinese text in every other; an English catalogue never changes
// them.
struct PresetMsg
{
    const char *en;
    const char *zh;
};

const char kMsgContext[] = "PresetDocument";
const PresetMsg kMsgMissingInfo = {"Missing sound effect information",
                                   QT_TRANSLATE_NOOP("PresetDocument", "音效信息缺失")};
const PresetMsg kMsgNotComplete = {"Not All Presets",
                                   QT_TRANSLATE_NOOP("PresetDocument", "非整机音效文件")};
const PresetMsg kMsgNotSingle = {"Not PC Preset",
                                 QT_TRANSLATE_NOOP("PresetDocument", "非单机音效文件")};
const PresetMsg kMsgOtherModel = {"Not a sound effect file for model %1",
                                  QT_TRANSLATE_NOOP("PresetDocument", "非型号%1的音效文件")};
const PresetMsg kMsgNoName = {"No sound effect name data",
                              QT_TRANSLATE_NOOP("PresetDocument", "无音效名称数据")};
const PresetMsg kMsgNoMusic = {"No input sound effect data",
                               QT_TRANSLATE_NOOP("PresetDocument", "无输入音效数据")};
const PresetMsg kMsgNoOutput = {"No output sound effect data",
                                QT_TRANSLATE_NOOP("PresetDocument", "无输出音效数据")};
const PresetMsg kMsgNoSystem = {"No valid system data available",
                                QT_TRANSLATE_NOOP("PresetDocument", "无有效系统数据")};
const PresetMsg kMsgNoGroups = {"No valid sound effect data available",
                                QT_TRANSLATE_NOOP("PresetDocument", "无有效音效数据")};
const PresetMsg kMsgGroupFailed = {"Failed to read preset for group %1",
                                   QT_TRANSLATE_NOOP("PresetDocument", "第%1组预置音效数据读取失败")};
// The current set of a complete file lacking a part: %1 names the set.
const PresetMsg kMsgSetNoName = {"No sound effect name data (%1)",
                                 QT_TRANSLATE_NOOP("PresetDocument", "无音效名称数据（%1）")};
const PresetMsg kMsgSetNoMusic = {"No input sound effect data (%1)",
                                  QT_TRANSLATE_NOOP("PresetDocument", "无输入音效数据（%1）")};
const PresetMsg kMsgSetNoOutput = {"No output sound effect data (%1)",
                                   QT_TRANSLATE_NOOP("PresetDocument", "无输出音效数据（%1）")};
// A refusal that says where and what (%1) ends by what became of the file:
// a load refused it, or a save did not write what the load would refuse.
const PresetMsg kMsgNotLoaded = {"%1. The file was not loaded.", QT_TRANSLATE_NOOP("PresetDocument", "%1，文件未加载")};
const PresetMsg kMsgNotSaved = {"%1. The file would not load.",
                                QT_TRANSLATE_NOOP("PresetDocument", "%1，文件将无法加载")};
// An element that is no byte: %1 the element as the file writes it, %2 where.
const PresetMsg kMsgNotAByte = {"%1 is not a whole number from 0 to 255 (%2)",
                                QT_TRANSLATE_NOOP("PresetDocument", "%1不是0到255的整数（%2）")};
// Where an element lies, by its position: %1 the set, %2 the part of it,
// %3 the element's number.
const PresetMsg kMsgPlaceInSet = {"%1, %2, element %3", QT_TRANSLATE_NOOP("PresetDocument", "%1，%2，第%3个值")};
const PresetMsg kMsgPlaceInSystem = {"system settings, element %1",
                                     QT_TRANSLATE_NOOP("PresetDocument", "系统设置，第%1个值")};
// The same for a system byte of one channel or source: %1 names it.
const PresetMsg kMsgPlaceInSystemOf = {"system settings, %1, element %2",
                                       QT_TRANSLATE_NOOP("PresetDocument", "系统设置，%1，第%2个值")};
const PresetMsg kPartName = {"name", QT_TRANSLATE_NOOP("PresetDocument", "音效名称")};
const PresetMsg kPartInput = {"input", QT_TRANSLATE_NOOP("PresetDocument", "输入")};
// A value the editors cannot hold: the field's name and the value as the
// data-error question words them, then where the file holds it: %1 the
// field, %2 the value, %3 the set, %4 the channel's number.
const PresetMsg kMsgValueRefused = {"%1 data error: %2 (%3, CH%4)",
                                    QT_TRANSLATE_NOOP("PresetDocument", "%1数据错误：%2（%3，CH%4）")};
const PresetMsg kMsgCurrentSet = {"current preset", QT_TRANSLATE_NOOP("PresetDocument", "当前音效")};
const PresetMsg kMsgStoredSet = {"Preset%1", QT_TRANSLATE_NOOP("PresetDocument", "预置%1")};
const PresetMsg kFieldBandFreq = {"EQ frequency", QT_TRANSLATE_NOOP("PresetDocument", "EQ频率")};
const PresetMsg kFieldBandGain = {"EQ gain", QT_TRANSLATE_NOOP("PresetDocument", "EQ增益")};
const PresetMsg kFieldBandQ = {"Q", QT_TRANSLATE_NOOP("PresetDocument", "Q值")};
const PresetMsg kFieldCrossover = {"Crossover frequency", QT_TRANSLATE_NOOP("PresetDocument", "高低通频率")};
const PresetMsg kFieldChannelGain = {"Channel volume", QT_TRANSLATE_NOOP("PresetDocument", "通道音量")};
const PresetMsg kFieldDelay = {"Delay", QT_TRANSLATE_NOOP("PresetDocument", "延时")};
// A value of the system block the device must not be sent: %1 the field,
// %2 the value, %3 where (the system settings, whose field it is and the
// element's number).
const PresetMsg kMsgSystemValueRefused = {"%1 data error: %2 (%3)",
                                          QT_TRANSLATE_NOOP("PresetDocument", "%1数据错误：%2（%3）")};
// The system block's fields by the names their editors show.
const PresetMsg kFieldMainVolume = {"Master volume", QT_TRANSLATE_NOOP("PresetDocument", "主音量")};
const PresetMsg kFieldMasterSwitch = {"Master output", QT_TRANSLATE_NOOP("PresetDocument", "主输出开关")};
const PresetMsg kFieldAttenuation = {"Main source attenuation", QT_TRANSLATE_NOOP("PresetDocument", "主音源衰减量")};
const PresetMsg kFieldSourcePreset = {"Source preset", QT_TRANSLATE_NOOP("PresetDocument", "音源联动音效")};
// Every field with bounds, in the order of EditorField.
const PresetMsg *const kFieldNames[] = {
    &kFieldBandFreq, &kFieldBandGain,    &kFieldBandQ,       &kFieldCrossover,    &kFieldChannelGain,
    &kFieldDelay,    &kFieldMainVolume,  &kFieldMasterSwitch, &kFieldAttenuation, &kFieldSourcePreset,
};
static_assert(std::size(kFieldNames) == std::size_t(EditorField::SourcePreset) + 1, "one name for every field");
// The sources by the names the source selectors give them, in the order of
// their codes; a code no selector offers (the sixth master volume) by its number.
const PresetMsg kSourceNames[] = {
    {"Optical", QT_TRANSLATE_NOOP("PresetDocument", "光纤")},
    {"High-level", QT_TRANSLATE_NOOP("PresetDocument", "高电平")},
    {"Bluetooth", QT_TRANSLATE_NOOP("PresetDocument", "蓝牙")},
    {"Low-level", QT_TRANSLATE_NOOP("PresetDocument", "低电平")},
    {"Coaxial", QT_TRANSLATE_NOOP("PresetDocument", "同轴")},
};
static_assert(std::size(kSourceNames) == std::size_t(kInputSourceCount), "one name for every source");
const PresetMsg kSourceByCode = {"source %1", QT_TRANSLATE_NOOP("PresetDocument", "音源%1")};

QString MsgText(const PresetMsg &msg)
{
    switch (g_nLanguage) {
    case LANG_EN: return QString::fromLatin1(msg.en);
    case LANG_JP: return QCoreApplication::translate(kMsgContext, msg.zh);
    default: return QString::fromUtf8(msg.zh);
    }
}

// Missing, non-numeric, fractional or out-of-range values read as 0; the
// range test comes first because converting such a double to int is undefined.
qint32 JsonToInt(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    if (!IsWholeNumber(d))
        return 0;
    if (d < double(std::numeric_limits<qint32>::min()) || d > double(std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(d);
}

QJsonArray BytesToJson(const void *field, int size)
{
    const auto *bytes = static_cast<const unsigned char *>(field);
    QJsonArray array;
    for (int i = 0; i < size; ++i)
        array.append(int(bytes[i]));
    return array;
}

QJsonObject CompanyToJson(const CompanyInfo &info)
{
    QJsonObject object;
    for (const CompanyMember &m : kCompanyMembers)
        object.insert(QLatin1String(m.key), info.*m.field);
    return object;
}

CompanyInfo JsonToCompany(const QJsonObject &object)
{
    CompanyInfo info;
    for (const CompanyMember &m : kCompanyMembers)
        info.*m.field = object.value(QLatin1String(m.key)).toString();
    return info;
}

QJsonObject InfoToJson(const DataInfo &info, const QString &uploadTime)
{
    QJsonObject object;
    for (const InfoTextMember &m : kInfoTextMembers)
        object.insert(QLatin1String(m.key), info.*m.field);
    for (const InfoNumberMember &m : kInfoNumberMembers)
        object.insert(QLatin1String(m.key), info.*m.field);
    object.insert(QStringLiteral("data_upload_time"), uploadTime);
    return object;
}

DataInfo JsonToInfo(const QJsonObject &object)
{
    DataInfo info;
    for (const InfoTextMember &m : kInfoTextMembers)
        info.*m.field = object.value(QLatin1String(m.key)).toString();
    for (const InfoNumberMember &m : kInfoNumberMembers)
        info.*m.field = JsonToInt(object.value(QLatin1String(m.key)));
    return info;
}

CompanyInfo DefaultMakerRecord()
{
    CompanyInfo info;
    info.strBrand = QStringLiteral("KZV");
    info.strBriefingEn = QStringLiteral("Fenwold builds digital sound processors for car audio.");
    info.strBriefingZh = QStringLiteral("Fenwold 专注于汽车音响数字音频处理器。");
    info.strContacts = QStringLiteral("Wang Lin");
    info.strName = QStringLiteral("Fenwold");
    info.strQQ = QStringLiteral("10000000");
    info.strTel = QStringLiteral("+86-755-0000-0000");
    info.strWeb = g_strCompanyWeb;
    info.strWeixin = QStringLiteral("fenwold_service");
    return info;
}

CompanyInfo DefaultClientRecord()
{
    const QString placeholderTel = QStringLiteral("000-00000000");
    CompanyInfo info;
    info.strBrand = g_strClientBrand;
    info.strBriefingEn = g_strCompany;
    info.strBriefingZh = g_strCompany;
    info.strContacts = placeholderTel;
    info.strName = g_strCompany;
    info.strQQ = QStringLiteral("QQ");
    info.strTel = placeholderTel;
    info.strWeb = g_strCompanyWeb;
    info.strWeixin = QStringLiteral("WEIXIN");
    return info;
}

DataInfo DefaultInfoRecord()
{
    constexpr qint32 kDefaultHeadData = 94;
    DataInfo info;
    info.strEncryptionBool = QStringLiteral("0");
    info.nEncryptionByte = 0;
    info.strGroupName = QStringLiteral("Share");
    info.nGroupNum = 0;
    info.nHeadData = kDefaultHeadData;
    info.strMachineType = g_strProduct;
    info.strMcuVersion = g_strMCUVersion;
    info.strPcVersion = g_strPCVersion;
    info.strUserInfo = QStringLiteral("PC");
    info.strUserName = QStringLiteral("QV");
    info.strUserTel = QStringLiteral("000-00000000");
    return info;
}

// The text of a valid document may be followed by a line feed and anything
// else; only a text that fails as a whole is cut there.
bool ParseRoot(const QByteArray &text, QJsonObject &root)
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        const int lineFeed = text.indexOf('\n');
        if (lineFeed < 0)
            return false;
        doc = QJsonDocument::fromJson(text.left(lineFeed), &error);
        if (error.error != QJsonParseError::NoError)
            return false;
    }
    if (!doc.isObject())
        return false;
    root = doc.object();
    return true;
}

void CopyLeading(void *to, const void *from, int count)
{
    std::memcpy(to, from, std::size_t(count));
}

// The set as the installer knows it: the current one, or the slot's number.
QString SetName(int k)
{
    return k == 0 ? MsgText(kMsgCurrentSet) : MsgText(kMsgStoredSet).arg(k);
}

QString FieldName(EditorField field)
{
    return MsgText(*kFieldNames[std::size_t(field)]);
}

QString RangeFaultText(int k, const RangeFault &fault)
{
    return MsgText(kMsgValueRefused)
        .arg(FieldName(fault.field), QString::number(fault.value), SetName(k), QString::number(fault.channel + 1));
}

QString PartName(const ElementPlace &place)
{
    switch (place.part) {
    case FilePart::Name: return MsgText(kPartName);
    case FilePart::Input: return MsgText(kPartInput);
    default: return QStringLiteral("CH%1").arg(place.channel + 1);
    }
}

QString SourceName(int code)
{
    return IsInputSource(code) ? MsgText(kSourceNames[code]) : MsgText(kSourceByCode).arg(code);
}

// The system block belongs to no set: its place is its element's number,
// and the channel or source whose byte it is.
QString SystemPlace(int byte)
{
    const SystemByteOwner owner = OwnerOfSystemByte(byte);
    const QString number = QString::number(byte + 1);
    switch (owner.kind) {
    case SystemByteOwner::Channel:
        return MsgText(kMsgPlaceInSystemOf).arg(QStringLiteral("CH%1").arg(owner.index + 1), number);
    case SystemByteOwner::Source:
        return MsgText(kMsgPlaceInSystemOf).arg(SourceName(owner.index), number);
    case SystemByteOwner::None:
        break;
    }
    return MsgText(kMsgPlaceInSystem).arg(number);
}

// The element as the file writes it, in JSON, so a text shows its quotes.
QString WrittenAs(const QJsonValue &value)
{
    QJsonArray holder;
    holder.append(value);
    const QString text = QString::fromUtf8(QJsonDocument(holder).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    return text.size() > kShownElementChars ? text.left(kShownElementChars) + QChar(0x2026) : text;
}

QString ElementFaultText(const ElementFault &fault)
{
    const QString place = fault.place.part == FilePart::System
                              ? SystemPlace(fault.index)
                              : MsgText(kMsgPlaceInSet)
                                    .arg(SetName(fault.place.set), PartName(fault.place),
                                         QString::number(fault.index + 1));
    return MsgText(kMsgNotAByte).arg(WrittenAs(fault.value), place);
}

QString SystemFaultText(const SystemFault &fault)
{
    return MsgText(kMsgSystemValueRefused)
        .arg(FieldName(fault.field), QString::number(fault.value), SystemPlace(fault.byte));
}

// What the current set of a complete file lacks, by its part.
const PresetMsg *const kSetLacksMsg[] = {nullptr, &kMsgSetNoName, &kMsgSetNoMusic, &kMsgSetNoOutput};
// What a single file's group lacks.
const PresetMsg *const kLacksMsg[] = {nullptr, &kMsgNoName, &kMsgNoMusic, &kMsgNoOutput};

} // namespace

bool operator==(const CompanyInfo &a, const CompanyInfo &b)
{
    for (const CompanyMember &m : kCompanyMembers) {
        if (a.*m.field != b.*m.field)
            return false;
    }
    return true;
}

bool operator==(const DataInfo &a, const DataInfo &b)
{
    for (const InfoTextMember &m : kInfoTextMembers) {
        if (a.*m.field != b.*m.field)
            return false;
    }
    for (const InfoNumberMember &m : kInfoNumberMembers) {
        if (a.*m.field != b.*m.field)
            return false;
    }
    return true;
}

// How many leading bytes of each field of a group the file carried.
struct PresetDocument::GroupFields
{
    bool read = false;
    int name = 0;
    int music = 0;
    int output[kOutputChannels] = {};
};

// What a file holds, read before anything is committed: each field's bytes
// at their place, and how many of them the file carried. Index 0 is the
// current group, k the stored group k.
struct PresetDocument::Images
{
    GroupData groups[kFileGroups];
    GroupFields fields[kFileGroups];
    SYSData sys;
    int sysBytesRead = 0;
    ElementFault fault;
};

struct PresetDocument::RecordSet
{
    CompanyInfo maker;
    CompanyInfo client;
    DataInfo info;
};

struct PresetDocument::CheckedFile
{
    RecordSet records;
    Images staging;
};

namespace {

void SnapshotImages(GroupData (&groups)[kFileGroups], SYSData &sys)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    groups[0] = g_CurGroup;
    for (int k = 0; k < kStoredGroups; ++k)
        groups[k + 1] = g_UserGroup[k];
    sys = g_SYSData;
}

} // namespace

PresetDocument::PresetDocument()
    : m_Maker(DefaultMakerRecord()),
      m_Client(DefaultClientRecord()),
      m_Info(DefaultInfoRecord()),
      m_nMaskBlockSize(kPresetMaskBlockSize)
{
}

PresetDocument::~PresetDocument() = default;

void PresetDocument::setMsgCallback(MsgCallback fn)
{
    m_fnMsg = std::move(fn);
}

void PresetDocument::setUploadTimeFn(UploadTimeFn fn)
{
    m_fnUploadTime = std::move(fn);
}

void PresetDocument::setStagedHook(StagedFn fn)
{
    m_fnStaged = std::move(fn);
}

QString PresetDocument::CurrentUploadTime()
{
    return QLocale::system().toString(QDateTime::currentDateTime(), kUploadTimeFormat);
}

// A file the load would refuse is not written: the program loads every file
// it saves, and a backup that cannot be restored is worse than none. The
// old file, if any, stays as it was.
bool PresetDocument::SavePresetFile(const QString &path, bool single, QString *refusal)
{
    const std::unique_ptr<Images> images = ImagesToSave(single);
    const QString refused = RefusedValue(*images);
    if (!refused.isEmpty()) {
        if (refusal)
            *refusal = MsgText(kMsgNotSaved).arg(refused);
        return false;
    }
    const QByteArray bytes = MaskedBytes(*images, single);
    // QSaveFile writes beside the target and renames on commit, so a failed
    // write leaves the previous file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray PresetDocument::BuildPresetBytes(bool single) const
{
    return MaskedBytes(*ImagesToSave(single), single);
}

// The live images as the load of the file written from them stages them:
// every field of each group the file holds, and the system block's bytes.
std::unique_ptr<PresetDocument::Images> PresetDocument::ImagesToSave(bool single)
{
    auto images = std::make_unique<Images>();
    SnapshotImages(images->groups, images->sys);
    const int groups = single ? 1 : kFileGroups;
    for (int k = 0; k < groups; ++k) {
        GroupFields &fields = images->fields[k];
        fields.read = true;
        fields.name = kNameBytes;
        fields.music = kMusicBytes;
        std::fill(std::begin(fields.output), std::end(fields.output), kOutputBytes);
    }
    images->sysBytesRead = single ? 0 : kPresetSystemBytes;
    return images;
}

QByteArray PresetDocument::MaskedBytes(const Images &images, bool single) const
{
    QByteArray bytes = QJsonDocument(BuildRoot(images, single)).toJson(QJsonDocument::Compact);
    PresetFileMask(bytes, m_nMaskBlockSize);
    return bytes;
}

QJsonObject PresetDocument::BuildRoot(const Images &images, bool single) const
{
    const QString uploadTime = m_fnUploadTime ? m_fnUploadTime() : CurrentUploadTime();
    QJsonObject root;
    root.insert(QLatin1String(kKeyMaker), CompanyToJson(m_Maker));
    root.insert(QLatin1String(kKeyClient), CompanyToJson(m_Client));
    root.insert(QLatin1String(kKeyDataInfo), InfoToJson(m_Info, uploadTime));
    if (single) {
        root.insert(QLatin1String(kKeyData), GroupToJson(images.groups[0]));
        root.insert(QLatin1String(kKeyFileType), QLatin1String(kFileTypeSingle));
    } else {
        QJsonArray groups;
        for (const GroupData &group : images.groups)
            groups.append(GroupToJson(group));
        root.insert(QLatin1String(kKeyData), groups);
        root.insert(QLatin1String(kKeyFileType), QLatin1String(kFileTypeComplete));
        root.insert(QLatin1String(kKeySystem), BytesToJson(&images.sys, kPresetSystemBytes));
    }
    return root;
}

QJsonObject PresetDocument::GroupToJson(const GroupData &group) const
{
    QJsonArray outputs;
    for (const OutputData &output : group.output)
        outputs.append(BytesToJson(&output, kOutputBytes));

    QJsonObject music;
    // An array holding the record's array. Written as QJsonArray{array}, that
    // is a copy for clang and a one-element array for GCC.
    QJsonArray musicRows;
    musicRows.append(BytesToJson(&group.music, kMusicBytes));
    music.insert(QLatin1String(kKeyMusic), musicRows);
    QJsonObject output;
    output.insert(QLatin1String(kKeyOutput), outputs);

    QJsonObject object;
    object.insert(QLatin1String(kKeyGroupName), BytesToJson(group.szName, kNameBytes));
    object.insert(QLatin1String(kKeyMusic), music);
    object.insert(QLatin1String(kKeyOutput), output);
    return object;
}

bool PresetDocument::LoadPresetFile(const QString &path, bool single)
{
    QByteArray bytes;
    return ReadPresetFile(path, bytes) && LoadPresetBytes(bytes, single);
}

PresetDocument::CheckedFilePtr PresetDocument::CheckPresetFile(const QString &path, bool single)
{
    QByteArray bytes;
    if (!ReadPresetFile(path, bytes))
        return nullptr;
    return CheckPresetBytes(bytes, single);
}

bool PresetDocument::ReadPresetFile(const QString &path, QByteArray &bytes) const
{
    // Only a regular file is opened: opening a FIFO blocks until someone
    // writes to it, and a device node may never end.
    if (!QFileInfo(path).isFile()) {
        ShowNoValidData();
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) {
        ShowNoValidData();
        return false;
    }
    // Bounded even when the size reported up front was wrong (a growing file).
    bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize) {
        ShowNoValidData();
        return false;
    }
    return true;
}

bool PresetDocument::LoadPresetBytes(const QByteArray &fileBytes, bool single)
{
    return LoadCheckedFile(CheckPresetBytes(fileBytes, single));
}

PresetDocument::CheckedFilePtr PresetDocument::CheckPresetBytes(const QByteArray &fileBytes, bool single) const
{
    auto checked = std::make_shared<CheckedFile>();
    if (!ReadAndTest(fileBytes, single, checked->records, checked->staging))
        return nullptr;
    return checked;
}

bool PresetDocument::LoadCheckedFile(const CheckedFilePtr &file)
{
    if (!file)
        return false;
    if (m_fnStaged)
        m_fnStaged();
    Commit(file->staging, file->records);
    return true;
}

// The staging copies start as the images are, so that the values tested are
// those the images will hold once the file's bytes are in.
bool PresetDocument::ReadAndTest(const QByteArray &fileBytes, bool single, RecordSet &records,
                                 Images &staging) const
{
    if (fileBytes.size() > kMaxFileSize) {
        ShowNoValidData();
        return false;
    }
    QByteArray text = fileBytes;
    PresetFileMask(text, m_nMaskBlockSize);
    QJsonObject root;
    if (!ParseRoot(text, root)) {
        ShowNoValidData();
        return false;
    }
    if (!CheckPresetInfo(root, single, records))
        return false;
    SnapshotImages(staging.groups, staging.sys);
    const bool ok = single ? ParseSingle(root, staging) : ParseComplete(root, staging);
    return ok && CheckValues(staging);
}

bool PresetDocument::CheckPresetInfo(const QJsonObject &root, bool single, RecordSet &records) const
{
    const QJsonObject info = root.value(QLatin1String(kKeyDataInfo)).toObject();
    if (info.isEmpty()) {
        ShowError(MsgText(kMsgMissingInfo));
        return false;
    }
    const QJsonObject client = root.value(QLatin1String(kKeyClient)).toObject();
    if (client.isEmpty()) {
        ShowNoValidData();
        return false;
    }
    const QString fileType = root.value(QLatin1String(kKeyFileType)).toString();
    if (fileType != QLatin1String(single ? kFileTypeSingle : kFileTypeComplete)) {
        ShowError(MsgText(single ? kMsgNotSingle : kMsgNotComplete));
        return false;
    }
    if (info.value(QLatin1String(kKeyMachineType)).toString() != g_strProduct
        || client.value(QLatin1String(kKeyBrand)).toString() != g_strClientBrand) {
        ShowError(MsgText(kMsgOtherModel).arg(g_strProduct));
        return false;
    }
    const QJsonObject maker = root.value(QLatin1String(kKeyMaker)).toObject();
    if (maker.isEmpty()) {
        ShowError(MsgText(kMsgMissingInfo));
        return false;
    }
    records.maker = JsonToCompany(maker);
    records.client = JsonToCompany(client);
    records.info = JsonToInfo(info);
    return true;
}

PresetDocument::GroupLack PresetDocument::JsonToGroup(const QJsonObject &object, int set, Images &staging) const
{
    const QJsonArray name = object.value(QLatin1String(kKeyGroupName)).toArray();
    if (name.isEmpty())
        return LACKS_NAME;
    const QJsonObject music = object.value(QLatin1String(kKeyMusic)).toObject();
    if (music.isEmpty())
        return LACKS_MUSIC;
    const QJsonObject output = object.value(QLatin1String(kKeyOutput)).toObject();
    if (output.isEmpty())
        return LACKS_OUTPUT;

    GroupData &group = staging.groups[set];
    GroupFields &fields = staging.fields[set];
    fields.name = JsonToBytes(name, group.szName, kNameBytes, {FilePart::Name, set, 0}, staging.fault);
    const QJsonArray musicRows = music.value(QLatin1String(kKeyMusic)).toArray();
    if (!musicRows.isEmpty())
        fields.music = JsonToBytes(musicRows.at(0).toArray(), &group.music, kMusicBytes, {FilePart::Input, set, 0},
                                   staging.fault);
    const QJsonArray outputRows = output.value(QLatin1String(kKeyOutput)).toArray();
    const int channels = qMin(outputRows.size(), kOutputChannels);
    for (int ch = 0; ch < channels; ++ch)
        fields.output[ch] = JsonToBytes(outputRows.at(ch).toArray(), &group.output[ch], kOutputBytes,
                                        {FilePart::Output, set, ch}, staging.fault);
    fields.read = true;
    return GROUP_WHOLE;
}

bool PresetDocument::ParseSingle(const QJsonObject &root, Images &staging) const
{
    const GroupLack lack = JsonToGroup(root.value(QLatin1String(kKeyData)).toObject(), 0, staging);
    if (lack != GROUP_WHOLE)
        ShowError(MsgText(*kLacksMsg[lack]));
    return lack == GROUP_WHOLE;
}

// One failing group rejects the whole file: a half-applied set of groups
// would be downloaded to the device as if it were the file.
bool PresetDocument::ParseComplete(const QJsonObject &root, Images &staging) const
{
    const QJsonArray system = root.value(QLatin1String(kKeySystem)).toArray();
    if (system.isEmpty()) {
        ShowError(MsgText(kMsgNoSystem));
        return false;
    }
    // Bytes it does not carry would keep whatever the image holds, the
    // load's own mute of the master output among them.
    if (system.size() < kPresetSystemBytes) {
        ShowNoValidData();
        return false;
    }
    staging.sysBytesRead = JsonToBytes(system, &staging.sys, kPresetSystemBytes, {}, staging.fault);

    const QJsonArray groups = root.value(QLatin1String(kKeyData)).toArray();
    if (groups.isEmpty()) {
        ShowError(MsgText(kMsgNoGroups));
        return false;
    }
    // The download sends every group whole: a part the file lacks would go
    // out from the program's own image, which for a stored slot is not what
    // the device holds. The current set's one message names it and the
    // part it lacks; a slot's names the slot.
    for (int k = 0; k < kFileGroups; ++k) {
        // "data" holds at least the current set; a slot it lacks lacks all.
        GroupLack lack = k < groups.size() ? JsonToGroup(groups.at(k).toObject(), k, staging) : LACKS_NAME;
        if (lack == GROUP_WHOLE)
            lack = CarriesWholeGroup(staging.fields[k]);
        if (lack != GROUP_WHOLE) {
            ShowError(k == 0 ? MsgText(*kSetLacksMsg[lack]).arg(SetName(0)) : MsgText(kMsgGroupFailed).arg(k));
            return false;
        }
    }
    return true;
}

PresetDocument::GroupLack PresetDocument::CarriesWholeGroup(const GroupFields &fields) const
{
    if (fields.name < kNameBytes)
        return LACKS_NAME;
    if (fields.music < kMusicBytes)
        return LACKS_MUSIC;
    if (std::any_of(std::begin(fields.output), std::end(fields.output), [](int bytes) { return bytes < kOutputBytes; }))
        return LACKS_OUTPUT;
    return GROUP_WHOLE;
}

// Every element a byte first: a value read from anything else was never
// the file's.
bool PresetDocument::CheckValues(const Images &staging) const
{
    const QString refused = staging.fault.found() ? ElementFaultText(staging.fault) : RefusedValue(staging);
    if (refused.isEmpty())
        return true;
    ShowError(MsgText(kMsgNotLoaded).arg(refused));
    return false;
}

// The one test of values, for a load of what a file carries and for a save
// of what it is about to write, so that the two cannot part: the first
// value refused, as where and what, or empty.
QString PresetDocument::RefusedValue(const Images &images)
{
    for (int k = 0; k < kFileGroups; ++k) {
        if (!images.fields[k].read)
            continue;
        const GroupData &group = images.groups[k];
        RangeFault fault;
        if ((k > 0 && IsUnusedSlot(group)) || GroupFitsTheEditors(group, fault))
            continue;
        return RangeFaultText(k, fault);
    }
    SystemFault systemFault;
    if (images.sysBytesRead > 0 && !SystemHoldsDeviceValues(images.sys, systemFault))
        return SystemFaultText(systemFault);
    return QString();
}

void PresetDocument::Commit(const Images &staging, const RecordSet &records)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    if (staging.sysBytesRead > 0) {
        CopyLeading(&g_SYSData, &staging.sys, staging.sysBytesRead);
        g_SentSYSData = g_SYSData;
    }
    // A group travels as its name, its input record and its output records;
    // the bytes between the name and the input record never leave the program.
    for (int k = 0; k < kFileGroups; ++k) {
        const GroupFields &fields = staging.fields[k];
        if (!fields.read)
            continue;
        const GroupData &from = staging.groups[k];
        GroupData &to = k == 0 ? g_CurGroup : g_UserGroup[k - 1];
        CopyLeading(to.szName, from.szName, fields.name);
        CopyLeading(&to.music, &from.music, fields.music);
        for (int ch = 0; ch < kOutputChannels; ++ch)
            CopyLeading(&to.output[ch], &from.output[ch], fields.output[ch]);
    }
    // The load itself must not look like an edit to the change scan; the
    // device gets the file only through the explicit download.
    if (staging.fields[0].read)
        g_SentGroup = g_CurGroup;
    m_Maker = records.maker;
    m_Client = records.client;
    m_Info = records.info;
}

void PresetDocument::ShowError(const QString &text) const
{
    if (m_fnMsg)
        m_fnMsg(text, kMsgIconError, kMsgButtonsOk, kMsgNoAutoClose);
}

void PresetDocument::ShowNoValidData() const
{
    ShowError(MsgText(kMsgNoGroups));
}
