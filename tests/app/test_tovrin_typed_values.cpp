// Text typed into the numeric fields of the real main dialog, linked to the
// simulated device: only a number of the field reaches the device. A tweeter's
// high-pass given "4k", letters or nothing must not become 20 Hz.

#include "MainDialogRig.h"

#include "app/ThemeLoader.h"
#include "app/Tovrin.h"
#include "device/UsbFrame.h"
#include "model/Model.h"
#include "pages/delay/DelayForm.h"
#include "pages/delay/SingleDelayForm.h"
#include "pages/mixer/MainGain_Dlg.h"
#include "pages/mixer/MixControl.h"
#include "pages/mixer/MixRouteWidget.h"
#include "pages/mixer/MixerForm.h"
#include "pages/output/CH_OutRoute.h"
#include "pages/output/EQForm.h"
#include "pages/output/HLP_Dlg.h"
#include "pages/output/OutEQControls.h"
#include "sim/SimDevice.h"
#include "sim/SimLayout.h"
#include "sim/SimRegistry.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>

using namespace MainDialogRig;
using namespace UsbFrame;

namespace {
// This is the high-pass that TuneTweeter gives output 1. A refused text must leave the device
// holding it.
constexpr int kTweeterHighPass = 4000;
// Values that a text read as 0 would change: -15 dB, 1 ms, -20 dB, +5 dB
// and 100 Hz in the first band, a mix level of 20.
constexpr int kTweeterGain = 450;
// Like the constants above, this is a value that a text read as zero would change.
constexpr int kTweeterDelay = 96;
constexpr int kMasterVolume = 40;
constexpr int kFirstBandGain = 650;
constexpr int kFirstBandFreq = 100;
constexpr int kFirstMixLevel = 20;
// In a data row's sent column, this value means no write may go out and the device keeps its
// value.
constexpr int kRefused = -1;

// Output 1 is a tweeter crossed over at 4 kHz, turned down and delayed.
void TuneTweeter()
{
    // The simulated device's state is read, its first output record and its master volume are
    // edited, and everything goes back in one setState call. The record overwrites kOutputSize
    // bytes at kOutputOffset in the current data, which is where output 1 sits.
    SimState state = Sim().device(0)->state();
    OutputData rec = DeviceChannel(state, 0);
    rec.hlp.nHiFreq = kTweeterHighPass;
    rec.nGain = kTweeterGain;
    rec.nDelay = kTweeterDelay;
    rec.eq[0].nGain = kFirstBandGain;
    rec.eq[0].nFreq = kFirstBandFreq;
    rec.nMix[0] = kFirstMixLevel;
    state.current.replace(SimLayout::kOutputOffset, SimLayout::kOutputSize,
                          QByteArray(reinterpret_cast<const char *>(&rec), sizeof(rec)));
    SYSData sys = DeviceSys(state);
    // Only the master volume of the source now selected is set, which is the value the master
    // volume field reads.
    sys.nMainVol[sys.nMainSource] = kMasterVolume;
    state.sys = QByteArray(reinterpret_cast<const char *>(&sys), sizeof(sys));
    Sim().device(0)->setState(state);
}

// Every write frame the device saw from index mark onward is listed as W(block,id,item); other
// commands are skipped. An empty list means nothing was written, and a failed comparison prints
// the writes that did go out.
QStringList WritesSince(int mark)
{
    QStringList writes;
    for (const QByteArray &f : Sim().device(0)->hostFrames().mid(mark)) {
        if (quint8(f.at(kOffCmd)) == CMD_WRITE)
            writes << QStringLiteral("W(%1,%2,%3)").arg(quint8(f.at(kOffBlock))).arg(quint8(f.at(kOffId)))
                          .arg(quint8(f.at(kOffItem)));
    }
    return writes;
}

// One field of the dialog, the page it is on (its navigation button) and the
// raw value the device holds for it.
struct TypedField
{
    // This is the object name of the page's navigation button, which TypeInto clicks before
    // looking for the field.
    const char *page;
    std::function<NumSpin *(Tovrin *)> spin;
    // This reads the raw value out of a snapshot of the device, so it can be taken both before and
    // after the edit.
    std::function<int(const SimState &)> deviceValue;
};

// A null owner gives a null field, and the test's QVERIFY(spin) catches that.
NumSpin *Named(QWidget *owner, const char *name)
{
    return owner ? owner->findChild<NumSpin *>(QLatin1String(name)) : nullptr;
}

// This takes the first channel strip on the equaliser page, so its gain and delay fields belong to
// output 1.
QWidget *Strip(Tovrin *dlg)
{
    return dlg->findChild<EQForm *>()->findChildren<CH_OutRoute *>().first();
}

QWidget *FirstBand(Tovrin *dlg)
{
    return dlg->findChild<EQForm *>()->BandEditor(0);
}

QWidget *DelayStrip(Tovrin *dlg)
{
    return dlg->findChild<DelayForm *>()->DelayStrip(0);
}

// Each row name maps to its page button, its field and its device value; any other name falls
// through to the master volume field. All three delay fields read the same nDelay, which is why
// 69.2 cm and 27.2 inch both expect 192.
TypedField Field(const QString &name)
{
    const auto channel = [](const SimState &s) { return DeviceChannel(s, 0); };
    const char *eq = "QBtn_home_gui";
    if (name == QLatin1String("high-pass"))
        return {eq, [](Tovrin *dlg) { return Named(dlg->findChild<EQForm *>()->HighPassPanel(), "QSP_Hi_Freq"); },
                [channel](const SimState &s) { return int(channel(s).hlp.nHiFreq); }};
    if (name == QLatin1String("channel gain"))
        return {eq, [](Tovrin *dlg) { return Named(Strip(dlg), "QSpin_CH_Gain"); },
                [channel](const SimState &s) { return int(channel(s).nGain); }};
    if (name == QLatin1String("delay"))
        return {eq, [](Tovrin *dlg) { return Named(Strip(dlg), "QSpin_CH_Delay"); },
                [channel](const SimState &s) { return int(channel(s).nDelay); }};
    if (name == QLatin1String("band frequency"))
        return {eq, [](Tovrin *dlg) { return Named(FirstBand(dlg), "QSpin_Freq"); },
                [channel](const SimState &s) { return int(channel(s).eq[0].nFreq); }};
    if (name == QLatin1String("band gain"))
        return {eq, [](Tovrin *dlg) { return Named(FirstBand(dlg), "QSpin_EQDB"); },
                [channel](const SimState &s) { return int(channel(s).eq[0].nGain); }};
    if (name == QLatin1String("Q"))
        return {eq, [](Tovrin *dlg) { return Named(FirstBand(dlg), "QSpin_EQBW"); },
                [channel](const SimState &s) { return int(channel(s).eq[0].nBW); }};
    if (name == QLatin1String("delay in cm") || name == QLatin1String("delay in inches")) {
        const char *field = name == QLatin1String("delay in cm") ? "QSpin_DelayCM" : "QSpin_DelayINCH";
        return {"QBtn_delay_gui", [field](Tovrin *dlg) { return Named(DelayStrip(dlg), field); },
                [channel](const SimState &s) { return int(channel(s).nDelay); }};
    }
    if (name == QLatin1String("mix level"))
        return {"QBtn_mixer_gui",
                [](Tovrin *dlg) { return dlg->findChild<MixerForm *>()->Route(0)->Cell(0)->LevelSpin(); },
                [channel](const SimState &s) { return int(channel(s).nMix[0]); }};
    // The master volume reads the volume of the device's current main source, the same entry
    // TuneTweeter set.
    return {eq, [](Tovrin *dlg) { return Named(dlg->findChild<MainGain_Dlg *>(), "QSP_Gain"); },
            [](const SimState &s) {
                const SYSData sys = DeviceSys(s);
                return int(sys.nMainVol[sys.nMainSource]);
            }};
}

// This clicks the middle of the field's line edit and waits, with qWaitFor's default limit, for
// the focus. It returns false if the focus never arrives.
bool ClickInto(NumSpin *spin)
{
    QLineEdit *edit = spin->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    return QTest::qWaitFor([spin] { return spin->hasFocus(); });
}

// Clicked into, its text selected and typed over, as the installer does.
void TypeOver(NumSpin *spin, const QString &typed)
{
    // A failed QVERIFY here returns only from this helper, so the caller checks
    // QTest::currentTestFailed afterwards.
    QVERIFY(ClickInto(spin));
    QLineEdit *edit = spin->findChild<QLineEdit *>();
    // The whole text is selected so that what is typed replaces it. An empty text is sent as one
    // Backspace over the selection, which leaves the field cleared.
    spin->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, typed);
}

// Waits until the device has taken all the dialog had to send since `mark`.
bool WaitScanIdle(int mark)
{
    // ScanIdle judges only the frames from mark onward, so traffic from before the edit cannot
    // satisfy or delay the wait.
    return QTest::qWaitFor([mark] { return ScanIdle(Sim().device(0)->hostFrames().mid(mark)); }, kLinkTimeoutMs);
}
} // namespace

class TestTovrinTypedValues : public QObject, private LinkedDialogFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { Close(); }

    void onlyNumbersOfTheFieldReachTheDevice_data();
    void onlyNumbersOfTheFieldReachTheDevice();
    void tabEndsTheEditAtOnce_data();
    void tabEndsTheEditAtOnce();

private:
    // A field typed over on its shown page, with what the device and the
    // field held before and how many frames the device had seen.
    struct TypedEdit
    {
        TypedField target;
        // This stays null if the field cannot be found, and TypeInto then returns without typing.
        NumSpin *spin = nullptr;
        // This is the device's raw value before typing, which a refused text must leave in place.
        int before = 0;
        // This is the field's text before typing, which a refused text must be put back to.
        QString shown;
        // This is the device's count of host frames before typing, so later checks see only what
        // the edit caused.
        int mark = 0;
    };
    TypedEdit TypeInto(const QString &field, const QString &typed);
};

TestTovrinTypedValues::TypedEdit TestTovrinTypedValues::TypeInto(const QString &field, const QString &typed)
{
    TypedEdit typing{Field(field), nullptr, 0, QString(), 0};
    // The field's page is shown first, because the field is only typed into on its shown page.
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QLatin1String(typing.target.page)), Qt::LeftButton);
    typing.spin = typing.target.spin(m_pDlg.get());
    if (!typing.spin)
        return typing;
    // The value, the text and the frame count are all taken before TypeOver, so any frame sent
    // while typing counts as part of the edit.
    typing.before = typing.target.deviceValue(Sim().device(0)->state());
    typing.shown = typing.spin->text();
    typing.mark = Sim().device(0)->hostFrames().size();
    TypeOver(typing.spin, typed);
    return typing;
}

void TestTovrinTypedValues::initTestCase()
{
    // The program's timings are run at a twentieth of their length, which keeps holds and polling
    // short while the tests wait for them.
    g_fTimeScale = 0.05;
    LoadThemeStyle(g_nThemeID);
}

void TestTovrinTypedValues::init()
{
    Reset();
    MakeDialog(1);
    // The dialog reads the device when it links.
    TuneTweeter();
    QVERIFY(QTest::qWaitForWindowExposed(m_pDlg.get()));
    // The window is made active so that the typed keys reach its fields.
    QApplication::setActiveWindow(m_pDlg.get());
    Connect();
    QVERIFY(WaitLinked());
    // Once the load overlay is hidden, the reading at link time has finished, and no later reply
    // can overwrite the field while it is being typed into.
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    QApplication::setActiveWindow(m_pDlg.get());
}

void TestTovrinTypedValues::onlyNumbersOfTheFieldReachTheDevice_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("sent");   // the raw value the device then holds; kRefused: nothing sent

    QTest::newRow("tweeter high-pass: 4k") << "high-pass" << "4k" << kRefused;
    QTest::newRow("tweeter high-pass: letters") << "high-pass" << "abc" << kRefused;
    QTest::newRow("tweeter high-pass: cleared") << "high-pass" << "" << kRefused;
    QTest::newRow("tweeter high-pass: letter O for zero") << "high-pass" << "40OO" << kRefused;
    QTest::newRow("tweeter high-pass: with its unit") << "high-pass" << "5000 hz" << 5000;
    QTest::newRow("channel gain: letters") << "channel gain" << "abc" << kRefused;
    QTest::newRow("channel gain: with its unit") << "channel gain" << "-10dB" << 500;
    QTest::newRow("master volume: letters") << "master volume" << "abc" << kRefused;
    QTest::newRow("master volume: with its unit") << "master volume" << "-10dB" << 50;
    QTest::newRow("delay: letters") << "delay" << "abc" << kRefused;
    QTest::newRow("delay: a decimal comma") << "delay" << "1,5" << kRefused;
    QTest::newRow("delay: with its unit") << "delay" << "1.5 ms" << 144;
    QTest::newRow("band frequency: 4k") << "band frequency" << "4k" << kRefused;
    QTest::newRow("band frequency: a number") << "band frequency" << "2000" << 2000;
    QTest::newRow("band gain: letters") << "band gain" << "abc" << kRefused;
    QTest::newRow("band gain: a number") << "band gain" << "-3.5" << 565;
    QTest::newRow("Q: letters") << "Q" << "abc" << kRefused;
    QTest::newRow("Q: a number") << "Q" << "1.414" << 95;
    QTest::newRow("delay in cm: a decimal comma") << "delay in cm" << "1,5" << kRefused;
    QTest::newRow("delay in cm: with its unit") << "delay in cm" << "69.2 cm" << 192;
    QTest::newRow("delay in inches: letters") << "delay in inches" << "abc" << kRefused;
    QTest::newRow("delay in inches: with its unit") << "delay in inches" << "27.2 inch" << 192;
    QTest::newRow("mix level: letter o for zero") << "mix level" << "5o" << kRefused;
    QTest::newRow("mix level: a number") << "mix level" << "50" << 50;
}

// Typed over the selected text and Return, as the main dialog's keys commit
// it; the device's own records and frames tell what was sent.
void TestTovrinTypedValues::onlyNumbersOfTheFieldReachTheDevice()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, sent);
    // These are the five members of the TypedEdit, unpacked by position.
    const auto [target, spin, before, shown, mark] = TypeInto(field, typed);
    QVERIFY(spin);
    QVERIFY(!QTest::currentTestFailed());
    if (field == QLatin1String("high-pass"))
        QCOMPARE(before, kTweeterHighPass);
    QTest::keyClick(spin->findChild<QLineEdit *>(), Qt::Key_Return);

    // A refused text must be put back in the field, no write may leave once sending has settled,
    // and the device must still hold its earlier value.
    if (sent == kRefused) {
        QCOMPARE(spin->text(), shown);
        QVERIFY(WaitScanIdle(mark));
        QCOMPARE(WritesSince(mark), QStringList());
        QCOMPARE(target.deviceValue(Sim().device(0)->state()), before);
    } else {
        // An accepted text is polled until the device holds the expected raw value.
        QTRY_COMPARE_WITH_TIMEOUT(target.deviceValue(Sim().device(0)->state()), sent, kLinkTimeoutMs);
    }
    // Neither a refused nor an accepted text may raise a message box.
    QVERIFY(m_pBoxes->requests().isEmpty());
}

void TestTovrinTypedValues::tabEndsTheEditAtOnce_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("sent");   // kRefused: nothing sent
    // When true, the field keeps the focus after the Tab; when false, the focus moves on to the
    // next field.
    QTest::addColumn<bool>("focusKept");

    // The equaliser page and the band above it keep the focus at a Tab.
    QTest::newRow("high-pass: a number") << "high-pass" << "5000" << 5000 << true;
    QTest::newRow("high-pass: 4k") << "high-pass" << "4k" << kRefused << true;
    QTest::newRow("band frequency: a number") << "band frequency" << "2000" << 2000 << true;
    QTest::newRow("band gain: letters") << "band gain" << "abc" << kRefused << true;
    QTest::newRow("Q: a number") << "Q" << "1.414" << 95 << true;
    QTest::newRow("channel gain: a number") << "channel gain" << "-10dB" << 500 << true;
    QTest::newRow("delay: a decimal comma") << "delay" << "1,5" << kRefused << true;
    QTest::newRow("delay: a number") << "delay" << "1.5" << 144 << true;
    QTest::newRow("master volume: a number") << "master volume" << "-10" << 50 << true;
    QTest::newRow("master volume: letters") << "master volume" << "abc" << kRefused << true;
    // The other pages move on to the next field.
    QTest::newRow("delay page: a number") << "delay in cm" << "69.2" << 192 << false;
    QTest::newRow("mixer page: a number") << "mix level" << "50" << 50 << false;
}

// A Tab ends the edit as Return does: the number goes to the device at the
// Tab, a refused text is put back at the Tab, and the next change of focus
// (a click into another field) sends nothing more.
void TestTovrinTypedValues::tabEndsTheEditAtOnce()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, sent);
    QFETCH(bool, focusKept);
    const TypedEdit typing = TypeInto(field, typed);
    // typedAt is the frame count from before the typing, and it becomes the first mark.
    const auto &[target, spin, before, shown, typedAt] = typing;
    QVERIFY(spin);
    QVERIFY(!QTest::currentTestFailed());
    int mark = typedAt;
    QLineEdit *edit = spin->findChild<QLineEdit *>();
    QTest::keyClick(edit, Qt::Key_Tab);

    // At the Tab, a refused text is already put back and an accepted number is already the field's
    // value, without a Return.
    if (sent == kRefused)
        QCOMPARE(spin->text(), shown);
    else
        QCOMPARE(spin->value(), sent);
    QCOMPARE(spin->hasFocus(), focusKept);
    if (focusKept)
        QCOMPARE(edit->selectedText(), spin->text());
    // This is the device's expected value: the number sent, or the earlier value when the text was
    // refused.
    const int held = sent == kRefused ? before : sent;
    QTRY_COMPARE_WITH_TIMEOUT(target.deviceValue(Sim().device(0)->state()), held, kLinkTimeoutMs);
    QVERIFY(WaitScanIdle(mark));
    if (sent == kRefused)
        QCOMPARE(WritesSince(mark), QStringList());

    // The mark is moved on, so only frames caused by the next change of focus count.
    mark = Sim().device(0)->hostFrames().size();
    // The other field is the master volume, or the high-pass when the master volume is the field
    // under test. That way the click always leaves the field just edited.
    NumSpin *elsewhere = Field(field == QLatin1String("master volume") ? "high-pass" : "master volume").spin(m_pDlg.get());
    QVERIFY(ClickInto(elsewhere));
    QVERIFY(!spin->hasFocus());
    QVERIFY(WaitScanIdle(mark));
    // The loss of focus must send nothing, because the Tab already ended the edit.
    QCOMPARE(WritesSince(mark), QStringList());
    QCOMPARE(target.deviceValue(Sim().device(0)->state()), held);
    QVERIFY(m_pBoxes->requests().isEmpty());
}

// QTEST_MAIN supplies main and the QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestTovrinTypedValues)
#include "test_tovrin_typed_values.moc"
