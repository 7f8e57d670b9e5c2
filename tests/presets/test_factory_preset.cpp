// The factory preset file the program carries: a complete preset file that
// the real document loads as the program's factory settings, in every set
// and in the system block, with the document's own records.

#include "PresetTestUtil.h"

#include "presets/PresetValueRules.h"

#include <QFile>
#include <QtTest>

#include <cstring>
#include <memory>
#include <mutex>

using namespace PresetTest;

namespace {

const QString kFactoryPreset = QStringLiteral(":/Theme/Default/Zelk-factory.jsah");

// The images a fresh device holds: the factory group as the current group
// and in every stored slot, and the factory system block.
struct FactoryImage
{
    SYSData sys = FactorySystemData();
    GroupData group;

    FactoryImage() { FillFactoryGroup(group, sys); }
};

void StageFactoryImage(const FactoryImage &factory)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    g_SYSData = factory.sys;
    g_CurGroup = factory.group;
    for (GroupData &stored : g_UserGroup)
        stored = factory.group;
}

QByteArray Bytes(const void *data, std::size_t size)
{
    return QByteArray(static_cast<const char *>(data), int(size));
}

// The parts of a group a file carries: its name, input and output records.
QByteArray CarriedBytes(const GroupData &group)
{
    return Bytes(group.szName, sizeof group.szName) + Bytes(&group.music, sizeof group.music)
           + Bytes(group.output, sizeof group.output);
}

QByteArray ResourceBytes()
{
    QFile file(kFactoryPreset);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFactoryPreset : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void loadsAsTheFactorySettings();
    void isTheProgramsOwnSaveOfThem();
};

// Every byte a load may write differs from the factory settings beforehand.
void TestFactoryPreset::init()
{
    SetImages(7);
}

void TestFactoryPreset::loadsAsTheFactorySettings()
{
    QVERIFY(QFile::exists(kFactoryPreset));
    PresetDocument document;
    MsgRecorder messages;
    document.setMsgCallback(messages.callback());
    QVERIFY(document.LoadPresetFile(kFactoryPreset, false));
    QCOMPARE(messages.texts(), QStringList());

    const FactoryImage factory;
    const ImageSnapshot loaded = ImageSnapshot::Take();
    QCOMPARE(CarriedBytes(loaded.cur), CarriedBytes(factory.group));
    for (int k = 0; k < kStoredGroups; ++k)
        QCOMPARE(CarriedBytes(loaded.user[k]), CarriedBytes(factory.group));
    QCOMPARE(Bytes(&loaded.sys, kPresetSystemBytes), Bytes(&factory.sys, kPresetSystemBytes));

    // Each set and the system block within what the editors hold, a stored
    // slot too, though the document lets an unused one through.
    PresetValueRules::RangeFault fault;
    QVERIFY(PresetValueRules::GroupFitsTheEditors(loaded.cur, fault));
    for (const GroupData &stored : loaded.user) {
        QVERIFY(!PresetValueRules::IsUnusedSlot(stored));
        QVERIFY(PresetValueRules::GroupFitsTheEditors(stored, fault));
    }
    PresetValueRules::SystemFault systemFault;
    QVERIFY(PresetValueRules::SystemHoldsDeviceValues(loaded.sys, systemFault));

    // The records are a fresh document's; the upload time is the file's own.
    const PresetDocument fresh;
    QCOMPARE(document.makerRecord(), fresh.makerRecord());
    QCOMPARE(document.clientRecord(), fresh.clientRecord());
    DataInfo info = document.infoRecord();
    QVERIFY(!info.strUploadTime.isEmpty());
    info.strUploadTime = fresh.infoRecord().strUploadTime;
    QCOMPARE(info, fresh.infoRecord());
}

// The file is byte for byte what a complete save of the factory settings
// writes, at the file's upload time: the program's own writer made it.
void TestFactoryPreset::isTheProgramsOwnSaveOfThem()
{
    const QByteArray resource = ResourceBytes();
    QVERIFY(!resource.isEmpty());
    const QString uploadTime = ParseMasked(resource)
                                   .value(QStringLiteral("data_info"))
                                   .toObject()
                                   .value(QStringLiteral("data_upload_time"))
                                   .toString();
    QVERIFY(!uploadTime.isEmpty());

    StageFactoryImage(FactoryImage());
    PresetDocument document;
    document.setUploadTimeFn([uploadTime] { return uploadTime; });
    QCOMPARE(document.BuildPresetBytes(false), resource);
}

QTEST_GUILESS_MAIN(TestFactoryPreset)
#include "test_factory_preset.moc"
