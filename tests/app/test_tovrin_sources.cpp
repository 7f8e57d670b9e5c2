// The source and master volume strips, the status they adopt and the
// advanced dialog in the real main dialog, against the simulated device:
// edits on the real widgets must reach the device's own records.

#include "MainDialogRig.h"
#include "MixerDialogRig.h"

#include "app/DeviceBackend.h"
#include "app/ThemeLoader.h"
#include "app/Tovrin.h"
#include "app/USBTempForm.h"
#include "device/UsbFrame.h"
#include "model/Model.h"
#include "pages/mixer/AdvDlg.h"
#include "pages/mixer/InputSourceDlg.h"
#include "pages/mixer/MainGain_Dlg.h"
#include "pages/mixer/MixControl.h"
#include "pages/mixer/MixRouteWidget.h"
#include "pages/mixer/MixerForm.h"
#include "pages/mixer/MixRows.h"
#include "sim/SimDevice.h"
#include "sim/SimRegistry.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/PopupLineEdit.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace MainDialogRig;
using namespace MixerDialogRig;
using namespace UsbFrame;

class TestTovrinSources : public QObject, private MixerDialogFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitCase(); }
    void init() { Reset(); }
    void cleanup() { Close(); }

    void sourceChoiceReachesTheDevice_data();
    void sourceChoiceReachesTheDevice();
    void lowLevelQuestion_data();
    void lowLevelQuestion();
    void masterVolumeReachesTheDevice();
    void masterVolumeSurvivesAStalledWindow_data();
    void masterVolumeSurvivesAStalledWindow();
    void masterSwitchFromElsewhereShows();
    void statusReplies_data();
    void statusReplies();
    void deviceStatusIsAdoptedByTheStrips();
    void advancedDialogIsOneWindowWithItsOwnKeys();
};

void TestTovrinSources::sourceChoiceReachesTheDevice_data()
{
    QTest::addColumn<bool>("mixerCombo");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("mixerMarked");
    // The image starts at its reset values: main high-level, mixer off.
    QTest::newRow("main Bluetooth") << false << 4 << int(SRC_BLUETOOTH) << false;
    QTest::newRow("main optical") << false << 2 << int(SRC_OPTICAL) << false;
    QTest::newRow("mixer high-level, equal to the main") << true << 0 << int(SRC_HILEVEL) << true;
    QTest::newRow("mixer coaxial") << true << 3 << int(SRC_COAXIAL) << false;
}

void TestTovrinSources::sourceChoiceReachesTheDevice()
{
    QFETCH(bool, mixerCombo);
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(bool, mixerMarked);
    MakeDialog(true);
    ComBoxBtn *combo = mixerCombo ? SourceStrip()->MixerSourceCombo() : SourceStrip()->MainSourceCombo();
    combo->setCurrentIndex(index);
    QVERIFY(MainDialogRig::EditHeld(m_pDlg.get()));
    if (mixerCombo)
        QTRY_COMPARE_WITH_TIMEOUT(int(DeviceSys().nMixerSource), code, kLinkTimeoutMs);
    else
        QTRY_COMPARE_WITH_TIMEOUT(int(DeviceSys().nMainSource), code, kLinkTimeoutMs);
    QCOMPARE(SourceStrip()->MixerSourceCombo()->popupLineEdit()->m_bStrike, mixerMarked);
    // Once the hold is over the status replies carry the new source: the strip keeps it.
    QTRY_VERIFY_WITH_TIMEOUT(!MainDialogRig::EditHeld(m_pDlg.get()), kLinkTimeoutMs);
    QTest::qWait(ScaledMs(200));
    QCOMPARE(combo->currentIndex(), index);
    QVERIFY(m_pBoxes->requests().isEmpty());
}

void TestTovrinSources::lowLevelQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes: ten inputs, low-level main source") << true;
    QTest::newRow("no: nothing changes") << false;
}

void TestTovrinSources::lowLevelQuestion()
{
    QFETCH(bool, yes);
    MakeDialog(true);
    ShowMixerPage();
    m_pDlg->OpenAdvancedDlg();
    AdvDlg *adv = TopLevel<AdvDlg>();
    adv->HiNumCombo()->setCurrentIndex(1);
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceSys().nHiNum), 1, kLinkTimeoutMs);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData.nMainVol[SRC_LOWLEVEL] = 21;
    }
    const int coverTop = Mixer()->MaskLabel()->y();
    m_pBoxes->queueAnswer(yes ? 1 : 0);
    SourceStrip()->MainSourceCombo()->setCurrentIndex(1);
    QCOMPARE(m_pBoxes->requests().size(), 1);
    QCOMPARE(m_pBoxes->requests().first().text, QStringLiteral("混音高电平输入11、12将失效，是否继续？"));
    if (!yes) {
        QCOMPARE(int(Sys().nMainSource), int(SRC_HILEVEL));
        QCOMPARE(int(Sys().nHiNum), 1);
        QCOMPARE(SourceStrip()->MainSourceCombo()->currentIndex(), 0);
        QCOMPARE(Mixer()->MaskLabel()->y(), coverTop);
        QCOMPARE(adv->HiNumCombo()->currentIndex(), 1);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceSys().nMainSource), int(SRC_LOWLEVEL), kLinkTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceSys().nHiNum), 0, kLinkTimeoutMs);
    // The advanced dialog, the cover and the master volume follow.
    QCOMPARE(adv->HiNumCombo()->currentIndex(), 0);
    QVERIFY(Mixer()->MaskLabel()->y() < coverTop);
    QCOMPARE(GainStrip()->GainSpin()->value(), 21);
    QVERIFY(!SourceStrip()->MainSourceCombo()->popupLineEdit()->m_bStrike);
}

void TestTovrinSources::masterVolumeReachesTheDevice()
{
    MakeDialog(true);
    MainGain_Dlg *gain = GainStrip();
    QTest::mouseClick(gain->GainMuteButton(), Qt::LeftButton);
    QVERIFY(MainDialogRig::EditHeld(m_pDlg.get()));
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceSys().bMainOn), 0, kLinkTimeoutMs);
    // The master volume field takes the main dialog's keys on every page.
    NumSpin *spin = gain->GainSpin();
    QLineEdit *edit = spin->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(spin->hasFocus(), kTryLimitMs);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceSys().nMainVol[SRC_HILEVEL]), 62, kLinkTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceSys().bMainOn), 1, kLinkTimeoutMs);
    QCOMPARE(gain->GainSlider()->value(), 62);
    QVERIFY(gain->GainMuteButton()->isCheckedState());
}

void TestTovrinSources::masterVolumeSurvivesAStalledWindow_data()
{
    QTest::addColumn<int>("stallMs");   // at the program's time scale
    QTest::newRow("window busy 2 s") << 2000;
    QTest::newRow("window busy 4 s") << 4000;
}

// While the window is busy the worker keeps polling the device's status;
// the user's next volume step must still reach the device, and no reply
// that left the device before it may take the slider back.
void TestTovrinSources::masterVolumeSurvivesAStalledWindow()
{
    QFETCH(int, stallMs);
    // The 800 ms hold at a twentieth: the stall outlasts it several times over.
    const TimeScale scale(0.05);
    MakeDialog(true);
    MainGain_Dlg *gain = GainStrip();
    NumSpin *spin = gain->GainSpin();
    QLineEdit *edit = spin->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(spin->hasFocus(), kTryLimitMs);
    const int before = Sys().nMainVol[Sys().nMainSource];
    const int after = before > 1 ? before - 2 : before + 2;
    QTRY_VERIFY_WITH_TIMEOUT(!MainDialogRig::EditHeld(m_pDlg.get()), kLinkTimeoutMs);

    // A first step, then the window is busy: the step's write request waits
    // in its queue, and the status reads asked for meanwhile behind it.
    const Qt::Key key = after < before ? Qt::Key_Down : Qt::Key_Up;
    QTest::keyClick(edit, key);
    QThread::msleep(ScaledMs(stallMs));
    // What stood in the window's queue runs first, then the user's next key.
    QCoreApplication::processEvents();
    Sim().device(0)->clearHostFrames();
    QTest::keyClick(edit, key);
    // Counted from here: a busy machine may keep this thread from the key
    // for a while, and the reads of that pause went out before the edit.
    const int sinceEdit = Sim().device(0)->hostFrames().size();
    const int source = Sys().nMainSource;
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceSys().nMainVol[source]), after, kLinkTimeoutMs);
    // Long after the hold the status replies carry the new value.
    QTest::qWait(ScaledMs(4 * 800));
    QTRY_VERIFY_WITH_TIMEOUT(!MainDialogRig::EditHeld(m_pDlg.get()), kLinkTimeoutMs);
    QCOMPARE(int(DeviceSys().nMainVol[source]), after);
    QCOMPARE(int(Sys().nMainVol[source]), after);
    QCOMPARE(gain->GainSlider()->value(), after);
    // However long the window stalled, at most one status read went out
    // ahead of the edit.
    const QList<QByteArray> frames = Sim().device(0)->hostFrames();
    const auto isSys = [](const QByteArray &f, int cmd, int id) {
        return quint8(f.at(kOffBlock)) == BLOCK_SYS && quint8(f.at(kOffCmd)) == cmd && quint8(f.at(kOffId)) == id;
    };
    int lastWrite = -1;
    for (int i = 0; i < frames.size(); ++i)
        lastWrite = isSys(frames[i], CMD_WRITE, SYS_SOURCE) ? i : lastWrite;
    QVERIFY(lastWrite >= 0);
    int reads = 0;
    for (int i = sinceEdit; i < lastWrite; ++i)
        reads += isSys(frames[i], CMD_READ, SYS_LAMP);
    QVERIFY2(reads <= 1, qPrintable(QString::number(reads)));
}

// The preset menu mutes for a load and undoes it, other windows write the
// switch too: whatever changes it in the image, the strip shows it.
void TestTovrinSources::masterSwitchFromElsewhereShows()
{
    MakeDialog(true);
    MainGain_Dlg *gain = GainStrip();
    QVERIFY(gain->GainMuteButton()->isCheckedState());
    for (const int on : {0, 1}) {
        {
            std::lock_guard<std::mutex> lock(g_ImageMutex);
            g_SYSData.bMainOn = quint8(on);
        }
        QTRY_COMPARE_WITH_TIMEOUT(int(DeviceSys().bMainOn), on, kLinkTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(gain->GainMuteButton()->isCheckedState(), on == 1, kLinkTimeoutMs);
    }
}

void TestTovrinSources::statusReplies_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("no edit: the device's values are adopted") << QString();
    QTest::newRow("a main source choice stays") << QStringLiteral("source");
    QTest::newRow("a mixer source choice stays, the device's source follows") << QStringLiteral("mixer");
    QTest::newRow("a volume step stays") << QStringLiteral("volume");
    QTest::newRow("the mute button stays") << QStringLiteral("mute");
}

// The device reports values of its own (changed at its panel, say) while
// the user edits: replies that left the device before the edit arrived carry
// the old values and must not undo it; what the user did not touch follows
// the device.
void TestTovrinSources::statusReplies()
{
    QFETCH(QString, edit);
    MakeDialog(true);
    SetDeviceSys([](SYSData &sys) {
        sys.nMainSource = SRC_BLUETOOTH;
        std::fill(std::begin(sys.nMainVol), std::end(sys.nMainVol), quint8(33));
        sys.bMainOn = 1;
    });
    if (edit == QLatin1String("source"))
        SourceStrip()->MainSourceCombo()->setCurrentIndex(2);
    else if (edit == QLatin1String("mixer"))
        SourceStrip()->MixerSourceCombo()->setCurrentIndex(3);
    else if (edit == QLatin1String("volume"))
        GainStrip()->GainSpin()->stepUpValue();
    else if (edit == QLatin1String("mute"))
        QTest::mouseClick(GainStrip()->GainMuteButton(), Qt::LeftButton);
    const SYSData edited = Sys();

    // The edit has reached the device, and replies since carry it.
    const auto deviceHolds = [&edited, &edit] {
        const SYSData device = DeviceSys();
        if (edit == QLatin1String("source"))
            return device.nMainSource == edited.nMainSource;
        if (edit == QLatin1String("mixer"))
            return device.nMixerSource == edited.nMixerSource;
        if (edit == QLatin1String("volume"))
            return device.nMainVol[edited.nMainSource] == edited.nMainVol[edited.nMainSource];
        if (edit == QLatin1String("mute"))
            return device.bMainOn == edited.bMainOn;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(deviceHolds(), kLinkTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!MainDialogRig::EditHeld(m_pDlg.get()), kLinkTimeoutMs);
    const int polled = Sim().device(0)->statusReads();
    QTRY_VERIFY_WITH_TIMEOUT(Sim().device(0)->statusReads() >= polled + 3, kLinkTimeoutMs);
    QTest::qWait(ScaledMs(100));

    const SYSData shown = Sys();
    if (edit == QLatin1String("source")) {
        QCOMPARE(int(shown.nMainSource), int(edited.nMainSource));
        QCOMPARE(SourceStrip()->MainSourceCombo()->currentIndex(), 2);
    } else if (edit == QLatin1String("volume")) {
        QCOMPARE(int(shown.nMainVol[shown.nMainSource]), int(edited.nMainVol[edited.nMainSource]));
        QCOMPARE(GainStrip()->GainSpin()->value(), int(edited.nMainVol[edited.nMainSource]));
    } else if (edit == QLatin1String("mute")) {
        QCOMPARE(int(shown.bMainOn), int(edited.bMainOn));
        QCOMPARE(GainStrip()->GainMuteButton()->isCheckedState(), edited.bMainOn != 0);
    } else {
        if (edit == QLatin1String("mixer")) {
            QCOMPARE(int(shown.nMixerSource), int(edited.nMixerSource));
            QCOMPARE(SourceStrip()->MixerSourceCombo()->currentIndex(), 3);
        }
        QCOMPARE(int(shown.nMainSource), int(SRC_BLUETOOTH));
        QCOMPARE(int(WithImageLock([] { return g_SentSYSData.nMainSource; })), int(SRC_BLUETOOTH));
        QCOMPARE(SourceStrip()->MainSourceCombo()->currentIndex(), 4);
        QCOMPARE(GainStrip()->GainSpin()->value(), 33);
        QCOMPARE(GainStrip()->GainSlider()->value(), 33);
    }
}

void TestTovrinSources::deviceStatusIsAdoptedByTheStrips()
{
    MakeDialog(true);
    // Values the device reports that lie outside the tables: shown clamped,
    // never as a data error.
    SetDeviceSys([](SYSData &sys) {
        sys.nMainSource = SRC_OPTICAL;
        sys.nMainVol[SRC_OPTICAL] = 90;
    });
    QTRY_COMPARE_WITH_TIMEOUT(int(Sys().nMainSource), int(SRC_OPTICAL), kLinkTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(GainStrip()->GainSpin()->value(), 66, kLinkTimeoutMs);
    QCOMPARE(SourceStrip()->MainSourceCombo()->currentIndex(), 2);
    QCOMPARE(GainStrip()->GainSlider()->value(), 66);
    QCOMPARE(int(Sys().nMainVol[SRC_OPTICAL]), 90);

    // The device runs with what it reported: nothing of it is written back,
    // so the next change of the device stands as well.
    QCOMPARE(int(WithImageLock([] { return g_SentSYSData.nMainVol[SRC_OPTICAL]; })), 90);
    SetDeviceSys([](SYSData &sys) { sys.nMainSource = 9; });
    QTRY_COMPARE_WITH_TIMEOUT(int(Sys().nMainSource), 9, kLinkTimeoutMs);
    // The worker adopts the report into the image before the window hears
    // of it: the strips follow once the window has taken it.
    QTRY_COMPARE_WITH_TIMEOUT(SourceStrip()->MainSourceCombo()->currentIndex(), 0, kLinkTimeoutMs);
    QCOMPARE(GainStrip()->GainSpin()->value(), 0);
    QCOMPARE(SysSourceWrites(), 0);
    QVERIFY(m_pBoxes->requests().isEmpty());
}

void TestTovrinSources::advancedDialogIsOneWindowWithItsOwnKeys()
{
    MakeDialog(true);
    m_pDlg->OpenAdvancedDlg();
    m_pDlg->OpenAdvancedDlg();
    QCOMPARE(TopLevelCount("AdvDlg"), 1);
    AdvDlg *adv = TopLevel<AdvDlg>();
    QVERIFY(adv->isVisible());
    QVERIFY(!adv->isModal());
    QVERIFY(QTest::qWaitForWindowExposed(adv, kTryLimitMs));
    QApplication::setActiveWindow(adv);

    NumSpin *dec = adv->MainSourceDecSpin();
    QLineEdit *edit = dec->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(dec->hasFocus(), kTryLimitMs);
    const int gainBefore = GainStrip()->GainSpin()->value();
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceSys().nMainSourceDec), 1, kLinkTimeoutMs);
    QCOMPARE(dec->text(), QStringLiteral("99%"));
    // The main window's keys stay with the main window.
    QCOMPARE(GainStrip()->GainSpin()->value(), gainBefore);

    QTest::mouseClick(adv->NoiseButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceSys().nNoise), 0, kLinkTimeoutMs);

    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!adv->isVisible());
    QVERIFY(m_pDlg->isVisible());
    m_pDlg->OpenAdvancedDlg();
    QCOMPARE(TopLevel<AdvDlg>(), adv);
    QCOMPARE(adv->MainSourceDecSpin()->text(), QStringLiteral("99%"));
    QVERIFY(!adv->NoiseButton()->isCheckedState());
    QVERIFY(m_pBoxes->requests().isEmpty());
}

QTEST_MAIN(TestTovrinSources)
#include "test_tovrin_sources.moc"
