#pragma once

#include "model/MsgKinds.h"
#include "model/Records.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

// A company record of a preset file: written under "kzv" (the maker) and
// under "client".
struct CompanyInfo
{
    QString strBrand;
    QString strBriefingEn;
    QString strBriefingZh;
    QString strContacts;
    QString strName;
    QString strQQ;
    QString strTel;
    QString strWeb;
    QString strWeixin;
};

// The information record of a preset file ("data_info").
struct DataInfo
{
    QString strAndroidVersion;
    QString strCarBrand;
    QString strCarType;
    QString strEffBriefing;
    QString strEncryptionBool;
    qint32 nEncryptionByte = 0;
    QString strGroupName;
    qint32 nGroupNum = 0;
    qint32 nHeadData = 0;
    QString strIosVersion;
    QString strJsonVersion;
    QString strMachineType;
    QString strMcuVersion;
    QString strPcVersion;
    QString strUploadTime;
    QString strUserInfo;
    QString strUserMailbox;
    QString strUserName;
    QString strUserTel;
};

bool operator==(const CompanyInfo &a, const CompanyInfo &b);
bool operator==(const DataInfo &a, const DataInfo &b);

// Reader and writer of single (".jssh") and complete (".jsah") preset files.
// A load only touches the parameter image once the whole file has passed
// every test: every element a byte, the records' values within what the
// editors hold, the system values within what the device may be sent (a
// refusal names the set, the part or the channel or source, the field and
// its value or the element as written) and, in a complete file, every group
// whole, as its download sends it; so a rejected file leaves the images,
// their last-sent copies and the document's records exactly as they were,
// and nothing of it is sent. An accepted file changes only the bytes it
// carries, under the image lock, so a write made to the image while the
// file was being read stands. A save runs the load's test of values on what
// it is about to write and writes nothing the load would refuse.
class PresetDocument
{
public:
    // Text written as "data_upload_time"; replaceable so a test can pin it.
    using UploadTimeFn = std::function<QString()>;
    // Runs when a file has passed every test, just before it is committed;
    // a test uses it to write to the image at that moment.
    using StagedFn = std::function<void()>;

    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
    // How the document's errors show. A refusal says where and what, and
    // waits for its OK: one gone by itself is gone before it is read.
    static constexpr int kMsgIconError = MSG_ERROR;
    static constexpr int kMsgButtonsOk = MSG_BTN_OK;

    // A file that has passed every test of a load, with what it will write,
    // read from the file once; LoadCheckedFile writes it.
    struct CheckedFile;
    using CheckedFilePtr = std::shared_ptr<const CheckedFile>;

    PresetDocument();
    ~PresetDocument();

    PresetDocument(const PresetDocument &) = delete;
    PresetDocument &operator=(const PresetDocument &) = delete;

    void setMsgCallback(MsgCallback fn);
    void setUploadTimeFn(UploadTimeFn fn);
    void setStagedHook(StagedFn fn);

    // False when the file could not be written, or when the images hold a
    // value the load of it would refuse: then nothing is written, and
    // `refusal`, if given, says where and what, as the load's refusal does.
    bool SavePresetFile(const QString &path, bool single, QString *refusal = nullptr);
    bool LoadPresetFile(const QString &path, bool single);
    // Every test of a load, with its messages, and nothing written; null
    // when the file is refused.
    CheckedFilePtr CheckPresetFile(const QString &path, bool single);
    // Writes a checked file into the images as its load would have, without
    // reading the file again: what was tested is what is written. False
    // for none.
    bool LoadCheckedFile(const CheckedFilePtr &file);

    // The masked bytes of a file of the live images as they are, tested or
    // not: what a save writes once the images pass.
    QByteArray BuildPresetBytes(bool single) const;
    // A load from the file's bytes as stored (still masked).
    bool LoadPresetBytes(const QByteArray &fileBytes, bool single);

    const CompanyInfo &makerRecord() const { return m_Maker; }
    const CompanyInfo &clientRecord() const { return m_Client; }
    const DataInfo &infoRecord() const { return m_Info; }

    static QString CurrentUploadTime();

private:
    struct Images;
    struct GroupFields;
    struct RecordSet;
    // The part of a group object a load could not read, if any.
    enum GroupLack { GROUP_WHOLE, LACKS_NAME, LACKS_MUSIC, LACKS_OUTPUT };

    bool ReadPresetFile(const QString &path, QByteArray &bytes) const;
    CheckedFilePtr CheckPresetBytes(const QByteArray &fileBytes, bool single) const;
    bool ReadAndTest(const QByteArray &fileBytes, bool single, RecordSet &records, Images &staging) const;
    QJsonObject BuildRoot(const Images &images, bool single) const;
    QJsonObject GroupToJson(const GroupData &group) const;
    bool CheckPresetInfo(const QJsonObject &root, bool single, RecordSet &records) const;
    GroupLack JsonToGroup(const QJsonObject &object, int set, Images &staging) const;
    bool ParseSingle(const QJsonObject &root, Images &staging) const;
    bool ParseComplete(const QJsonObject &root, Images &staging) const;
    GroupLack CarriesWholeGroup(const GroupFields &fields) const;
    bool CheckValues(const Images &staging) const;
    static QString RefusedValue(const Images &images);
    static std::unique_ptr<Images> ImagesToSave(bool single);
    QByteArray MaskedBytes(const Images &images, bool single) const;
    void Commit(const Images &staging, const RecordSet &records);
    void ShowError(const QString &text) const;
    void ShowNoValidData() const;

    CompanyInfo m_Maker;
    CompanyInfo m_Client;
    DataInfo m_Info;
    int m_nMaskBlockSize;

    MsgCallback m_fnMsg;
    UploadTimeFn m_fnUploadTime;
    StagedFn m_fnStaged;
};
