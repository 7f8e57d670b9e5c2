/*
 * Opens the real main dialog through MainDialogRig against a simulated device from SimRegistry,
 * links it, switches to the delay page and checks what each edit does to the image in g_CurGroup
 * and to the device's own records. Every test calls LinkWithDelays first: it resets the simulator,
 * writes the starting delays into the device state so the link's initial read brings them in, and
 * sets m_pPage. Helpers read device records byte by byte and count host write frames, and the
 * image is read under g_ImageMutex. Message boxes go through a ScriptedMsgPresenter whose answers
 * and counts the tests set and read, and cleanup closes the dialog and drops the presenter.
 */
#include "DelayTestSupport.h"
#include "MainDialogRig.h"

#include "app/DeviceBackend.h"
#include "app/ProgramClose.h"
#include "app/Tovrin.h"
#include "app/USBTempForm.h"
#include "device/UsbFrame.h"
#include "model/DeviceGlobals.h"
#include "pages/delay/DelayForm.h"
#include "pages/delay/SensitivityDialog.h"
#include "pages/delay/SensitivityForm.h"
#include "pages/delay/SingleDelayForm.h"
#include "pages/delay/SpeakerForm.h"
#include "pages/output/CH_OutRoute.h"
#include "pages/output/EQForm.h"
#include "sim/SimDevice.h"
#include "sim/SimRegistry.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/MsgPresenter.h"
#include "widgets/MuteButton.h"
#include "widgets/NumSpin.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace UsbFrame;

namespace {
using MainDialogRig::kLinkTimeoutMs;
// Set on the simulated device and handed to WaitLinked when linking.
constexpr int kSimTemperature = 41;
// Byte offsets inside one output record; an item number divides an offset by kItemSize, as write
// frames address items.
constexpr int kDelayOffset = int(offsetof(OutputData, nDelay));
constexpr int kFlagOffset = int(offsetof(OutputData, nFlag));
constexpr int kChannelSettingsItem = int(offsetof(OutputData, bOn)) / kItemSize;     // 31
constexpr int kSensitivityItem = int(offsetof(OutputData, nSensitivity)) / kItemSize; // 35

SimDevice *Device()
{
    return SimRegistry::instance().device(0);
}

QByteArray DeviceRecord(int ch)
{
    return Device()->state().outputRecord(0, ch);
}

int DeviceDelay(int ch)
{
    const QByteArray record = DeviceRecord(ch);
    // The delay is two bytes, low byte first: 1920 is stored as 0x80 then 0x07.
    return quint8(record.at(kDelayOffset)) | (quint8(record.at(kDelayOffset + 1)) << 8);
}

QList<int> DeviceDelays()
{
    QList<int> delays;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        delays << DeviceDelay(ch);
    return delays;
}

QList<int> ImageDelays()
{
    QList<int> delays;
    // The lock is held for the whole copy, so all values come from one moment.
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    for (const OutputData &record : g_CurGroup.output)
        delays << record.nDelay;
    return delays;
}

// Writes to one item of one output channel the device has received.
int OutputWrites(int ch, int item)
{
    int count = 0;
    for (const QByteArray &frame : Device()->hostFrames()) {
        // The size check keeps the reads inside the frame; only writes to the output block for
        // this channel and item count.
        if (frame.size() > kOffItem && quint8(frame.at(kOffCmd)) == CMD_WRITE && frame.at(kOffBlock) == BLOCK_OUTPUT
            && frame.at(kOffId) == ch && frame.at(kOffItem) == item)
            ++count;
    }
    return count;
}

// Twelve values from a short list: the rest are 0.
QList<int> Twelve(QList<int> values)
{
    // Pads with zeros up to kOutputChannels; a longer list comes back as it is.
    while (values.size() < kOutputChannels)
        values << 0;
    return values;
}
} // namespace

// The delay page in the real main dialog, linked to the simulated device: what
// an edit on its widgets does to the device's own records.
class TestDelayLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageSwitchLoadsTheStripsAndTheirFields();
    void badDelaysFromTheDeviceAskOncePerReload();
    void delayEditMovesItsGroup_data();
    void delayEditMovesItsGroup();
    void typedTextBecomesSteps_data();
    void typedTextBecomesSteps();
    void bypassParksAndRestores_data();
    void bypassParksAndRestores();
    void arrowKeysStepOneStepInEveryUnit();
    void muteAndPhaseReachTheDevice();
    void groupsReachTheDeviceAndClearTogether();
    void clicksChooseTheChannelOnEveryPage();
    void sensitivityChoiceSendsOneFrame();
    void sensitivityOutOfRangeSendsNothing();

private:
    void LinkWithDelays(const QList<int> &delays, const std::function<void(SimState &)> &alsoOnDevice = {});
    static SensitivityDialog *SensitivityWindow();
    SingleDelayForm *Strip(int ch) const;
    NumSpin *Field(int ch, const char *name) const;
    void Type(NumSpin *field, const QString &text);
    void JoinGroups(const QList<int> &groups);
    bool DeviceHasDelays(const QList<int> &delays);

    std::unique_ptr<Tovrin> m_pDlg;
    int DataErrorQuestions() const;

    std::unique_ptr<ScriptedMsgPresenter> m_pBoxes;
    DelayForm *m_pPage = nullptr;
    int m_nQuestionsAtLink = 0;
};

void TestDelayLink::initTestCase()
{
    // An empty quit function for the whole run, so the main dialog can close after each test while
    // the runner goes on.
    ProgramClose::SetQuitFunction([] {});
}

void TestDelayLink::init()
{
    InitDelayTest();
    // Shortens the program's timed waits to a twentieth; request flags and the stored USB setting
    // are cleared so no test inherits them.
    g_fTimeScale = 0.05;
    ClearRequestFlags();
    AppSettings(g_strKeyUSB).clear();
    // A new presenter per test, so the question counts start afresh.
    m_pBoxes.reset(new ScriptedMsgPresenter(1));
}

void TestDelayLink::cleanup()
{
    MainDialogRig::Close(m_pDlg);
    m_pBoxes.reset();
    m_pPage = nullptr;
}

// The device holds the delays before the link comes up, so the initial read brings them.
void TestDelayLink::LinkWithDelays(const QList<int> &delays, const std::function<void(SimState &)> &alsoOnDevice)
{
    // The state is copied out, patched and set back before the dialog opens, so the initial read
    // already sees these bytes.
    SimRegistry::instance().reset(1);
    Device()->setTemperature(kSimTemperature);
    SimState state = Device()->state();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        // A channel's delay sits at the group's output offset plus ch whole records plus the field
        // offset; QList::value gives 0 for entries the list lacks.
        const int at = kGroupOutputOffset + kOutputRecordSize * ch + kDelayOffset;
        state.current[at] = char(delays.value(ch) & 0xFF);
        state.current[at + 1] = char(delays.value(ch) >> 8);
    }
    // Runs after the delays are written, so it can patch any other byte of the same state.
    if (alsoOnDevice)
        alsoOnDevice(state);
    Device()->setState(state);
    MainDialogRig::Open(m_pDlg);
    QVERIFY(QTest::qWaitForWindowExposed(m_pDlg.get(), kTryLimitMs));
    QVERIFY(MainDialogRig::Connect(m_pDlg.get()));
    QVERIFY(MainDialogRig::WaitLinked(m_pDlg.get(), kSimTemperature, kLinkTimeoutMs));
    // Taken before the page switch, so a test can tell the link's questions from the page's own.
    m_nQuestionsAtLink = DataErrorQuestions();
    // The loading overlay had the activation during the initial read.
    m_pDlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pDlg.get(), kTryLimitMs));
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_delay_gui")), Qt::LeftButton);
    QCOMPARE(m_pDlg->CurrentPage(), int(Tovrin::PAGE_DELAY));
    m_pPage = m_pDlg->findChild<DelayForm *>();
    QVERIFY(m_pPage);
    // The image keeps the device's bytes as they came, even delays past 1920 steps; only the page
    // shows them clamped.
    QCOMPARE(ImageDelays(), delays);
}

int TestDelayLink::DataErrorQuestions() const
{
    return m_pBoxes->count(MsgRequest::DataErrorQuestion);
}

SensitivityDialog *TestDelayLink::SensitivityWindow()
{
    // Searched among top-level widgets; nullptr while no such window exists.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<SensitivityDialog *>(top))
            return found;
    }
    return nullptr;
}

SingleDelayForm *TestDelayLink::Strip(int ch) const
{
    return m_pPage->DelayStrip(ch);
}

NumSpin *TestDelayLink::Field(int ch, const char *name) const
{
    return Strip(ch)->findChild<NumSpin *>(QLatin1String(name));
}

// As a user types: into the field, over its text, then Return.
void TestDelayLink::Type(NumSpin *field, const QString &text)
{
    // A mouse focus reason, as a click gives; focusing a field also makes its channel current, as
    // the channel test checks.
    field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), kTryLimitMs);
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

void TestDelayLink::JoinGroups(const QList<int> &groups)
{
    // Group numbers start at 1 and pick button group - 1 on the strip; 0 leaves the channel out.
    for (int ch = 0; ch < groups.size(); ++ch) {
        if (groups.at(ch) != 0)
            QTest::mouseClick(Strip(ch)->groupButtons().at(groups.at(ch) - 1), Qt::LeftButton);
    }
}

bool TestDelayLink::DeviceHasDelays(const QList<int> &delays)
{
    // Polls until every channel matches, since writes reach the device later; false after
    // kLinkTimeoutMs.
    return WaitUntil([&] { return DeviceDelays() == delays; }, kLinkTimeoutMs, "the device to hold the delays");
}

void TestDelayLink::pageSwitchLoadsTheStripsAndTheirFields()
{
    LinkWithDelays(Twelve({96, 0, 0, 1920}));
    // 96 steps are 1.000 ms; 1920 steps show in inches with one decimal, 272.4.
    QCOMPARE(Field(0, "QSpin_DelayMS")->text(), QStringLiteral("1.000 ms"));
    QCOMPARE(Field(3, "QSpin_DelayINCH")->text(), QStringLiteral("272.4 inch"));
    // The keys step the page's 36 fields in channel order, after the master volume's own.
    const QList<NumSpin *> spins = m_pDlg->NumSpinList();
    const QList<NumSpin *> page = m_pPage->GetNumSpinList();
    // Three fields per channel in channel order, milliseconds first, so index 3 is channel 1's;
    // the page's fields close the dialog's list.
    QCOMPARE(page.size(), 36);
    QCOMPARE(spins.mid(spins.size() - page.size()), page);
    QCOMPARE(page.at(3), Field(1, "QSpin_DelayMS"));
}

void TestDelayLink::badDelaysFromTheDeviceAskOncePerReload()
{
    // Ignore: the other answer would ask the device for a factory reset.
    m_pBoxes->setDefaultAnswer(DATA_ERROR_IGNORE);
    // Channels 1 and 9 hold delays past 1920 steps, which the data check flags.
    LinkWithDelays(Twelve({0, 5000, 0, 0, 0, 0, 0, 0, 0, 3000}));
    // The reload after the initial read, then the page switch's own.
    QCOMPARE(m_nQuestionsAtLink, 1);
    QCOMPARE(DataErrorQuestions(), 2);
    // 5000 steps show as 20 ms, and the ignore answer requests no factory reset.
    QCOMPARE(Field(1, "QSpin_DelayMS")->text(), QStringLiteral("20.000 ms"));
    QVERIFY(!g_bReqFactoryReset);
    // Shown clamped, never written back.
    QTest::qWait(ScaledMs(300));
    QCOMPARE(DeviceDelay(1), 5000);
}

void TestDelayLink::delayEditMovesItsGroup_data()
{
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<QList<int>>("delays");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("edits");   // milliseconds typed, one after the other
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("A follows by the difference")
        << Twelve({1, 1}) << Twelve({1900, 100}) << 0 << QStringList{"20"} << Twelve({1920, 120});
    // Each member moves from its own value: a clamp at 0 is not remembered.
    QTest::newRow("down past zero, then back up")
        << Twelve({1, 1}) << Twelve({1900, 100}) << 0 << QStringList{"20", "17.917", "20"} << Twelve({1920, 200});
    // 1.042 ms is 100 steps, 400 below channel 4's 500: channel 6 goes from 1900 to 1500 and
    // channel 2 from 50 stops at 0.
    QTest::newRow("three in B, one clamped at 0")
        << Twelve({0, 0, 2, 0, 2, 0, 2}) << Twelve({0, 0, 50, 0, 500, 0, 1900}) << 4 << QStringList{"1.042"}
        << Twelve({0, 0, 0, 0, 100, 0, 1500});
    // 15.625 ms is 1500 steps, 500 up from 1000; channel 9 would reach 2300 and is held at 1920.
    QTest::newRow("up clamped at 20 ms")
        << Twelve({0, 0, 0, 0, 0, 0, 0, 0, 3, 3}) << Twelve({0, 0, 0, 0, 0, 0, 0, 0, 1000, 1800}) << 8
        << QStringList{"15.625"} << Twelve({0, 0, 0, 0, 0, 0, 0, 0, 1500, 1920});
    // Channel 2 is in no group, so typing 5 ms writes 480 to it alone.
    QTest::newRow("no group moves nothing else")
        << Twelve({1, 1, 0, 1}) << Twelve({10, 20, 30, 40}) << 2 << QStringList{"5"} << Twelve({10, 20, 480, 40});
    // Channel 3 follows channel 2's +66 (30 to 96) to 106, while group 1 keeps its values.
    QTest::newRow("the other group stays")
        << Twelve({1, 1, 2, 2}) << Twelve({10, 20, 30, 40}) << 2 << QStringList{"1"} << Twelve({10, 20, 96, 106});
    // 480 steps are already 5 ms, so nothing changes and no settings write is added.
    QTest::newRow("the same value spreads nothing")
        << Twelve({1, 1}) << Twelve({480, 100}) << 0 << QStringList{"5"} << Twelve({480, 100});
    // A byte pair past 20 ms, from the device, shows as 20 ms: the members move by
    // the difference the user sees, not by one measured from the hidden value.
    QTest::newRow("own delay past 20 ms counts as 20 ms")
        << Twelve({1, 1}) << Twelve({3000, 100}) << 0 << QStringList{"19.990"} << Twelve({1919, 99});
    // Channel 0 moves from 1000 to 960, -40; channel 1 counts as 1920 and lands on 1880.
    QTest::newRow("member past 20 ms moves from 20 ms")
        << Twelve({1, 1}) << Twelve({1000, 2500}) << 0 << QStringList{"10"} << Twelve({960, 1880});
}

void TestDelayLink::delayEditMovesItsGroup()
{
    QFETCH(QList<int>, groups);
    QFETCH(QList<int>, delays);
    QFETCH(int, channel);
    QFETCH(QStringList, edits);
    QFETCH(QList<int>, expected);
    // Delays past 20 ms ask their data-error question; the other answer resets the device.
    m_pBoxes->setDefaultAnswer(DATA_ERROR_IGNORE);
    LinkWithDelays(delays);
    JoinGroups(groups);
    // Counted before typing, so a row that changes nothing can show no write was added.
    const int writesBefore = OutputWrites(channel, kChannelSettingsItem);
    for (const QString &ms : edits)
        Type(Field(channel, "QSpin_DelayMS"), ms);
    // The image already holds the result when typing returns; only the device check has to wait.
    QCOMPARE(ImageDelays(), expected);
    QVERIFY2(DeviceHasDelays(expected), qPrintable(QStringLiteral("device: %1").arg(
        [] { QStringList t; for (int d : DeviceDelays()) t << QString::number(d); return t.join(' '); }())));
    if (expected == delays)
        QCOMPARE(OutputWrites(channel, kChannelSettingsItem), writesBefore);
    // Every strip shows what its channel now holds.
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(Field(ch, "QSpin_DelayMS")->value(), expected.at(ch));
}

void TestDelayLink::typedTextBecomesSteps_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QStringList>("shown");   // ms, cm, inch afterwards
    // 5 ms is 480 steps, 173.0 cm at 34.6 cm per ms, 68.1 inches. 0.016 ms is 1.54 steps, rounded
    // to 2, which reads back as 0.021 ms; values past 20 ms or below 0 clamp to 1920 or 0.
    QTest::newRow("ms") << "QSpin_DelayMS" << "5" << 480 << QStringList{"5.000 ms", "173.0 cm", "68.1 inch"};
    QTest::newRow("ms rounded to a step") << "QSpin_DelayMS" << "0.016" << 2
                                          << QStringList{"0.021 ms", "0.7 cm", "0.3 inch"};
    QTest::newRow("ms past 20") << "QSpin_DelayMS" << "25" << 1920 << QStringList{"20.000 ms", "692.0 cm", "272.4 inch"};
    QTest::newRow("ms below 0") << "QSpin_DelayMS" << "-3" << 0 << QStringList{"0.000 ms", "0.0 cm", "0.0 inch"};
    // 34.6 cm is 1 ms, 96 steps; 68.1 inches is 172.97 cm, 479.9 steps, rounded to 480.
    QTest::newRow("cm") << "QSpin_DelayCM" << "34.6" << 96 << QStringList{"1.000 ms", "34.6 cm", "13.6 inch"};
    QTest::newRow("cm past the full delay") << "QSpin_DelayCM" << "1000" << 1920
                                            << QStringList{"20.000 ms", "692.0 cm", "272.4 inch"};
    QTest::newRow("cm below 0") << "QSpin_DelayCM" << "-5" << 0 << QStringList{"0.000 ms", "0.0 cm", "0.0 inch"};
    QTest::newRow("inch") << "QSpin_DelayINCH" << "68.1" << 480 << QStringList{"5.000 ms", "173.0 cm", "68.1 inch"};
    QTest::newRow("inch at full scale") << "QSpin_DelayINCH" << "272.4" << 1920
                                        << QStringList{"20.000 ms", "692.0 cm", "272.4 inch"};
}

void TestDelayLink::typedTextBecomesSteps()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, steps);
    QFETCH(QStringList, shown);
    // Start from a delay so that every row, 0 included, is a change.
    LinkWithDelays(Twelve({0, 0, 0, 0, 0, 777}));
    Type(Field(5, qPrintable(field)), text);
    QCOMPARE(ImageDelays().at(5), steps);
    // Channel 5 alone moves; every other device delay stays 0.
    QVERIFY(DeviceHasDelays(Twelve({0, 0, 0, 0, 0, steps})));
    QCOMPARE((QStringList{Field(5, "QSpin_DelayMS")->text(), Field(5, "QSpin_DelayCM")->text(),
                          Field(5, "QSpin_DelayINCH")->text()}),
             shown);
}

void TestDelayLink::bypassParksAndRestores_data()
{
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<QList<int>>("delays");
    QTest::addColumn<QList<int>>("parked");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QList<int>>("delaysAfter");
    QTest::addColumn<QList<int>>("parkedAfter");
    // A member without a delay keeps what it had parked.
    QTest::newRow("park the channel and its delayed members")
        << Twelve({1, 1, 1}) << Twelve({480, 240, 0}) << Twelve({0, 0, 300}) << 0 << Twelve({0, 0, 0})
        << Twelve({480, 240, 300});
    // A member given a delay since keeps it.
    QTest::newRow("restore the members at zero only")
        << Twelve({1, 1, 1}) << Twelve({0, 0, 150}) << Twelve({480, 240, 300}) << 0 << Twelve({480, 240, 150})
        << Twelve({480, 240, 300});
    // Channel 0 has no group, so only its 480 is parked and channels 1 and 2 keep 240 and 120.
    QTest::newRow("no group: the channel alone")
        << Twelve({0, 1, 1}) << Twelve({480, 240, 120}) << Twelve({}) << 0 << Twelve({0, 240, 120})
        << Twelve({480});
    // A channel with no delay and nothing parked leaves every value at 0.
    QTest::newRow("nothing delayed, nothing parked")
        << Twelve({}) << Twelve({}) << Twelve({}) << 4 << Twelve({}) << Twelve({});
}

void TestDelayLink::bypassParksAndRestores()
{
    QFETCH(QList<int>, groups);
    QFETCH(QList<int>, delays);
    QFETCH(QList<int>, parked);
    QFETCH(int, channel);
    QFETCH(QList<int>, delaysAfter);
    QFETCH(QList<int>, parkedAfter);
    LinkWithDelays(delays);
    JoinGroups(groups);
    {
        // The parked values go into g_BypassGroup under the image lock after the link, ready for
        // the click.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        for (int ch = 0; ch < kOutputChannels; ++ch)
            g_BypassGroup.output[ch].nDelay = std::uint16_t(parked.at(ch));
    }
    auto *bypass = Strip(channel)->findChild<myPushButton *>(QStringLiteral("QBtn_delaypass"));
    // A bypass button looks checked exactly when its channel has a delay, before the click and, on
    // every strip, after it.
    QCOMPARE(bypass->isCheckedState(), delays.at(channel) != 0);
    QTest::mouseClick(bypass, Qt::LeftButton);
    QCOMPARE(ImageDelays(), delaysAfter);
    const QList<int> parkedNow = WithImageLock([] {
        QList<int> delays;
        for (const OutputData &record : g_BypassGroup.output)
            delays << record.nDelay;
        return delays;
    });
    QCOMPARE(parkedNow, parkedAfter);
    QVERIFY(DeviceHasDelays(delaysAfter));
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        auto *button = Strip(ch)->findChild<myPushButton *>(QStringLiteral("QBtn_delaypass"));
        QCOMPARE(button->isCheckedState(), delaysAfter.at(ch) != 0);
    }
}

void TestDelayLink::arrowKeysStepOneStepInEveryUnit()
{
    // Channels 2 and 6 share group 5, channel 7 stands alone. Each key moves channel 2 by one
    // delay step whatever the field's unit, and channel 6 follows, ending at 1 + 1 = 2.
    LinkWithDelays(Twelve({0, 0, 95, 0, 0, 0, 1, 1}));
    JoinGroups(Twelve({0, 0, 5, 0, 0, 0, 5}));
    const struct {
        const char *field;
        int key;
        int after;
    } steps[] = {{"QSpin_DelayINCH", Qt::Key_Up, 96}, {"QSpin_DelayCM", Qt::Key_Up, 97}, {"QSpin_DelayMS", Qt::Key_Down, 96}};
    for (const auto &step : steps) {
        NumSpin *field = Field(2, step.field);
        field->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), kTryLimitMs);
        QTest::keyClick(field, Qt::Key(step.key));
        QCOMPARE(ImageDelays().at(2), step.after);
    }
    QCOMPARE(Field(2, "QSpin_DelayMS")->text(), QStringLiteral("1.000 ms"));
    // The group member took the net step, the channel outside the group none.
    QVERIFY(DeviceHasDelays(Twelve({0, 0, 96, 0, 0, 0, 2, 1})));
}

void TestDelayLink::muteAndPhaseReachTheDevice()
{
    LinkWithDelays(Twelve({}));
    auto *mute = Strip(3)->findChild<myPushButton *>(QStringLiteral("QCH_B_Mute"));
    auto *phase = Strip(3)->findChild<myPushButton *>(QStringLiteral("QCH_B_Pharse"));
    QTest::mouseClick(mute, Qt::LeftButton);
    QTest::mouseClick(phase, Qt::LeftButton);
    QVERIFY(mute->isCheckedState());
    QVERIFY(phase->isCheckedState());
    // A mute clears the record's bOn byte and a phase click sets nPhase to 1; both are polled
    // because the write reaches the simulator later.
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceRecord(3).at(offsetof(OutputData, bOn))), 0, kLinkTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceRecord(3).at(offsetof(OutputData, nPhase))), 1, kLinkTimeoutMs);
    // Neither follows the channel's delay link group.
    QCOMPARE(int(DeviceRecord(2).at(offsetof(OutputData, bOn))), 1);
    QTest::mouseClick(mute, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceRecord(3).at(offsetof(OutputData, bOn))), 1, kLinkTimeoutMs);
}

void TestDelayLink::groupsReachTheDeviceAndClearTogether()
{
    LinkWithDelays(Twelve({}));
    // CH12, the last channel, is in a group as well.
    JoinGroups(Twelve({0, 4, 4, 0, 6, 0, 0, 0, 0, 0, 0, 6}));
    // The link group is in bits 3 to 5 of nFlag: a flag of 0x20 reads as group 4.
    const auto deviceGroup = [](int ch) { return (quint8(DeviceRecord(ch).at(kFlagOffset)) >> 3) & 7; };
    QTRY_COMPARE_WITH_TIMEOUT(deviceGroup(2), 4, kLinkTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(deviceGroup(4), 6, kLinkTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(deviceGroup(11), 6, kLinkTimeoutMs);
    // Channel 1, clicked into group 4 first, is read directly once the others have arrived.
    QCOMPARE(deviceGroup(1), 4);
    // One reset clears every group, both on the device and in g_nDelayLinkGroup.
    QTest::mouseClick(m_pPage->findChild<QPushButton *>(QStringLiteral("QBtn_Reset_Link")), Qt::LeftButton);
    for (int ch : {1, 2, 4, 11})
        QTRY_COMPARE_WITH_TIMEOUT(deviceGroup(ch), 0, kLinkTimeoutMs);
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(g_nDelayLinkGroup[ch], 0);
}

// The equaliser page owns the current channel: a choice made on the delay page
// reaches it, and both pages mark the same channel.
void TestDelayLink::clicksChooseTheChannelOnEveryPage()
{
    LinkWithDelays(Twelve({}));
    JoinGroups(Twelve({0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4}));
    auto *eq = m_pDlg->findChild<EQForm *>();
    QVERIFY(eq);
    const auto eqChosen = [eq] {
        QList<int> chosen;
        for (int ch = 0; ch < kOutputChannels; ++ch) {
            if (eq->OutRoute(ch)->findChild<myPushButton *>(QStringLiteral("QButton_CH"))->isCheckedState())
                chosen << ch;
        }
        return chosen;
    };
    const auto delayMarked = [this] {
        QList<int> marked;
        for (int ch = 0; ch < kOutputChannels; ++ch) {
            if (Strip(ch)->isSelected())
                marked << ch;
        }
        return marked;
    };
    SpeakerForm *view = m_pPage->SpeakerView();

    // The button is found by channel 6's default type code; the equaliser page marks 6 alone while
    // the delay page marks all of group 4, here 6 and 10.
    QTest::mouseClick(view->speakerButton(g_nDefCHTypes[6]), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(g_nCurRoute, 6, kTryLimitMs);
    QCOMPARE(eqChosen(), QList<int>{6});
    QCOMPARE(delayMarked(), (QList<int>{6, 10}));
    QVERIFY(view->speakerButton(g_nDefCHTypes[10])->isSelectedLook());
    QVERIFY(!view->speakerButton(g_nDefCHTypes[0])->isSelectedLook());

    // A click in a strip's corner, outside any group, chooses just that channel, at once.
    QTest::mouseClick(Strip(3), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(g_nCurRoute, 3);
    QCOMPARE(eqChosen(), QList<int>{3});
    QCOMPARE(delayMarked(), QList<int>{3});

    // Focus alone, with no key or click, makes channel 8 current.
    Field(8, "QSpin_DelayCM")->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE_WITH_TIMEOUT(g_nCurRoute, 8, kTryLimitMs);
    QCOMPARE(eqChosen(), QList<int>{8});
    QCOMPARE(delayMarked(), QList<int>{8});
    QVERIFY(view->speakerButton(g_nDefCHTypes[8])->isSelectedLook());
}

void TestDelayLink::sensitivityChoiceSendsOneFrame()
{
    LinkWithDelays(Twelve({}));
    // The main dialog's slot opens the sensitivity window, then found among the top-level widgets.
    QVERIFY(QMetaObject::invokeMethod(m_pDlg.get(), "On_Open_LMD_Dlg"));
    SensitivityDialog *window = SensitivityWindow();
    QVERIFY(window && window->isVisible());
    ComBoxBtn *box = window->Row(3)->findChild<ComBoxBtn *>();
    // Baseline of writes to the sensitivity item before the key press.
    const int before = OutputWrites(3, kSensitivityItem);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(WithImageLock([] { return int(g_CurGroup.output[3].nSensitivity); }), 1);
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceRecord(3).at(offsetof(OutputData, nSensitivity))), 1, kLinkTimeoutMs);
    // Let the scan run on: the choice travels once.
    QTest::qWait(ScaledMs(300));
    QCOMPARE(OutputWrites(3, kSensitivityItem), before + 1);
    // No other channel's sensitivity byte moved from 0.
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        if (ch != 3)
            QCOMPARE(int(DeviceRecord(ch).at(offsetof(OutputData, nSensitivity))), 0);
    }
}

void TestDelayLink::sensitivityOutOfRangeSendsNothing()
{
    // The device's code arrives with the initial read and is shown as no choice.
    LinkWithDelays(Twelve({}), [](SimState &state) {
        // Code 7, outside the two entries 0 and 1, is written straight into channel 5's record
        // before the link.
        state.current[kGroupOutputOffset + kOutputRecordSize * 5 + int(offsetof(OutputData, nSensitivity))] = char(7);
    });
    // The window exists after the link without being opened, and it has loaded the device's codes.
    SensitivityDialog *window = SensitivityWindow();
    QVERIFY(window);
    QCOMPARE(window->Row(5)->findChild<ComBoxBtn *>()->currentIndex(), -1);
    QTest::qWait(ScaledMs(300));
    // The unknown code stays in the image and is never replaced by a write.
    QCOMPARE(WithImageLock([] { return int(g_CurGroup.output[5].nSensitivity); }), 7);
    QCOMPARE(OutputWrites(5, kSensitivityItem), 0);
}

QTEST_MAIN(TestDelayLink)
#include "test_delay_link.moc"
