/*
 * Exercises the mixer's smaller dialogs against the shared data image in g_SYSData and g_CurGroup.
 * These are the input mode and routing dialog MixInputDlg, the auxiliary source dialog AudioMix,
 * the main source and attenuation dialog AudioSetDlg, and AMPDialog. A MainDlgStub records every
 * edit hold requested, with a copy of the system data at that moment. A ScriptedMsgPresenter
 * collects message boxes. Each test builds its dialog on the stack after init has reset the image
 * with InitKitTest.
 */
#include "MixerTestSupport.h"

#include "model/Model.h"
#include "pages/mixer/AMPDialog.h"
#include "pages/mixer/AudioMix.h"
#include "pages/mixer/AudioSetDlg.h"
#include "pages/mixer/MixControl.h"
#include "pages/mixer/MixInputDlg.h"
#include "pages/mixer/MixRouteWidget.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/SwitchButton.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {
// Copies channel ch's kMixInputs mix bytes under g_ImageMutex, so the comparison sees a consistent
// row.
QByteArray MixRow(int ch)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return QByteArray(reinterpret_cast<const char *>(g_CurGroup.output[ch].nMix), kMixInputs);
}

// The five auxiliary sources, including off. The main source list has no off and no coaxial, since
// coaxial has no button.
const QList<int> kAuxCodes{SRC_OPTICAL, SRC_HILEVEL, SRC_BLUETOOTH, SRC_LOWLEVEL, SRC_NONE};
const QList<int> kMainCodes{SRC_OPTICAL, SRC_HILEVEL, SRC_BLUETOOTH, SRC_LOWLEVEL};
} // namespace

class TestMixerDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void inputModeResetsTheMixRowsOnce();
    void inputDialogColumnsEditTheImage();

    void auxiliarySource_data();
    void auxiliarySource();
    void auxiliaryStartsOnHighLevel();

    void attenuationSliderAndSpin();
    void mainSourceButtons_data();
    void mainSourceButtons();

    void amplifierDialogDrag_data();
    void amplifierDialogDrag();
    void amplifierSwitchChangesNoData();

private:
    std::unique_ptr<MainDlgStub> m_pMain;
    std::unique_ptr<ScriptedMsgPresenter> m_pBoxes;
};

void TestMixerDialogs::init()
{
    InitKitTest();
    // holds records each edit hold's value, and sysAtHold records the system data at the moment of
    // that hold.
    m_pMain.reset(new MainDlgStub);
    m_pBoxes.reset(new ScriptedMsgPresenter);
}

void TestMixerDialogs::cleanup()
{
    // Released in reverse order of creation.
    m_pBoxes.reset();
    m_pMain.reset();
}

void TestMixerDialogs::inputModeResetsTheMixRowsOnce()
{
    SetSys([](SYSData &sys) {
        sys.nModelSwitch = 0;
        sys.nCHType[0] = 1;
        sys.nCHType[1] = 7;
    });
    // Every mix byte of CH1 and CH2 is set to 33, so a reset is visible as those bytes turning 0
    // or 100.
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < kMixInputs; ++i)
            SetMixByte(ch, i, 33);
    }
    MixInputDlg dlg;
    dlg.show();
    QVERIFY(!dlg.ModelSwitch()->state());
    QTest::mouseClick(dlg.ModelSwitch()->rightButton(), Qt::LeftButton);
    // Switching to mode 1 rewrites the rows from the speaker types. CH1 gets 100 on high-level 1
    // and on its left optical, Bluetooth and low-level inputs, and 0 everywhere else. CH2 gets 100
    // on high-level 2.
    QCOMPARE(int(Sys().nModelSwitch), 1);
    // Front left: high-level 1, the left optical, Bluetooth and low-level inputs.
    QByteArray frontLeft(kMixInputs, 0);
    for (int i : {0, MIX_OPTCOA_L, MIX_BLUETOOTH_L, MIX_LOWLEVEL_L})
        frontLeft[i] = char(100);
    QCOMPARE(MixRow(0), frontLeft);
    QCOMPARE(MixRow(1).at(1), char(100));
    // Cell 12 is the low-level left row, so the dialog shows the reset level at once.
    QCOMPARE(dlg.Route(0)->Cell(12)->LevelSpin()->value(), 100);

    // The same choice again finds the mode stored and resets nothing.
    SetMixByte(0, 3, 12);
    QTest::mouseClick(dlg.ModelSwitch()->rightButton(), Qt::LeftButton);
    QCOMPARE(int(MixByte(0, 3)), 12);
    // Going back to mode 0 does reset, so the marker byte set to 12 returns to 0.
    QTest::mouseClick(dlg.ModelSwitch()->leftButton(), Qt::LeftButton);
    QCOMPARE(int(Sys().nModelSwitch), 0);
    QCOMPARE(int(MixByte(0, 3)), 0);

    // Opened again, it shows the mode the image holds.
    SetSys([](SYSData &sys) { sys.nModelSwitch = 1; });
    MixInputDlg again;
    QVERIFY(again.ModelSwitch()->state());
}

void TestMixerDialogs::inputDialogColumnsEditTheImage()
{
    SetMixByte(5, MIX_BLUETOOTH_R, 64);
    MixInputDlg dlg;
    dlg.show();
    // 18 level spins per channel for the 12 output channels.
    QCOMPARE(dlg.NumSpinList().size(), kOutputChannels * 18);
    // Cell 17 of CH6 edits the Bluetooth right byte. Switching it off stores 0, and switching it
    // on again brings back 64.
    MixControl *cell = dlg.Route(5)->Cell(17);
    QCOMPARE(cell->LevelSpin()->value(), 64);
    QTest::mouseClick(cell->OffSwitch(), Qt::LeftButton);
    QCOMPARE(int(MixByte(5, MIX_BLUETOOTH_R)), 0);
    QTest::mouseClick(cell->OffSwitch(), Qt::LeftButton);
    QCOMPARE(int(MixByte(5, MIX_BLUETOOTH_R)), 64);
}

void TestMixerDialogs::auxiliarySource_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("mainSource");
    QTest::addColumn<bool>("grey");
    QTest::newRow("digital") << int(SRC_OPTICAL) << int(SRC_HILEVEL) << false;
    QTest::newRow("high-level, also the main source") << int(SRC_HILEVEL) << int(SRC_HILEVEL) << true;
    QTest::newRow("Bluetooth") << int(SRC_BLUETOOTH) << int(SRC_LOWLEVEL) << false;
    QTest::newRow("low-level, also the main source") << int(SRC_LOWLEVEL) << int(SRC_LOWLEVEL) << true;
    QTest::newRow("off") << int(SRC_NONE) << int(SRC_LOWLEVEL) << false;
}

void TestMixerDialogs::auxiliarySource()
{
    QFETCH(int, code);
    QFETCH(int, mainSource);
    QFETCH(bool, grey);
    SetSys([&](SYSData &sys) {
        sys.nMainSource = static_cast<quint8>(mainSource);
        // 77 is no source code, so the hold snapshot can prove that the hold came before the new
        // code was written.
        sys.nAuxSource = 77;
    });
    AudioMix dlg;
    dlg.show();
    QTest::mouseClick(dlg.SourceButton(code), Qt::LeftButton);
    QCOMPARE(int(Sys().nAuxSource), code);
    // One edit hold of 800 per choice, taken while nAuxSource still held its old value.
    QCOMPARE(m_pMain->holds, QList<int>{800});
    QCOMPARE(int(m_pMain->sysAtHold.first().nAuxSource), 77);
    for (int other : kAuxCodes) {
        // Only the chosen button is checked, and only its text is disabled.
        QCOMPARE(dlg.SourceButton(other)->isChecked(), other == code);
        QCOMPARE(dlg.SourceText(other)->isEnabled(), other != code);
    }
    if (code == SRC_NONE)
        return;
    const QString sheet = dlg.SourceText(code)->styleSheet();
    // The chosen text takes one colour when it equals the main source and the other otherwise. For
    // example, high-level chosen with main source high-level gives the first colour.
    QVERIFY2(sheet.contains(grey ? QStringLiteral("#3b444f") : QStringLiteral("#2c9afe")), qPrintable(sheet));
    QVERIFY(dlg.SourceButton(code)->styleSheet().contains(QStringLiteral(":checked")));
}

void TestMixerDialogs::auxiliaryStartsOnHighLevel()
{
    SetSys([](SYSData &sys) { sys.nAuxSource = SRC_BLUETOOTH; });
    AudioMix dlg;
    // A stored Bluetooth source is not shown: the dialog always starts on high-level, and building
    // it asks for no hold.
    QVERIFY(dlg.SourceButton(SRC_HILEVEL)->isChecked());
    QVERIFY(!dlg.SourceButton(SRC_BLUETOOTH)->isChecked());
    QVERIFY(m_pMain->holds.isEmpty());
}

void TestMixerDialogs::attenuationSliderAndSpin()
{
    AudioSetDlg dlg;
    dlg.show();
    dlg.InitAudioSetData();
    // The dialog shows 100 minus the stored value. Loading writes 100, which is shown as 0%.
    QCOMPARE(int(Sys().nAttenuation), 100);
    QCOMPARE(dlg.AttenuationSpin()->text(), QStringLiteral("0%"));
    QCOMPARE(dlg.AttenuationSlider()->value(), 0);

    PixmapSlider *slider = dlg.AttenuationSlider();
    const QPoint from = slider->handleRect().center();
    const QPoint to(slider->valueToPixel(30), from.y());
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
    // Built by hand so the move carries the held left button, which the handle drag follows.
    QMouseEvent move(QEvent::MouseMove, to, slider->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, to);
    // Dragging the handle to 30 stores 70. A step up then shows 31 and stores 69.
    QCOMPARE(int(Sys().nAttenuation), 70);
    QCOMPARE(dlg.AttenuationSpin()->text(), QStringLiteral("30%"));

    dlg.AttenuationSpin()->stepUpValue();
    QCOMPARE(int(Sys().nAttenuation), 69);
    QCOMPARE(slider->value(), 31);
    // Neither field is adopted from the device: no edit hold.
    QVERIFY(m_pMain->holds.isEmpty());
}

void TestMixerDialogs::mainSourceButtons_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("clicked");
    QTest::newRow("coaxial has no button") << int(SRC_COAXIAL) << -1;
    QTest::newRow("to digital") << int(SRC_HILEVEL) << int(SRC_OPTICAL);
    QTest::newRow("to low-level") << int(SRC_COAXIAL) << int(SRC_LOWLEVEL);
}

void TestMixerDialogs::mainSourceButtons()
{
    QFETCH(int, stored);
    QFETCH(int, clicked);
    SetSys([&](SYSData &sys) { sys.nMainSource = static_cast<quint8>(stored); });
    AudioSetDlg dlg;
    dlg.show();
    dlg.InitAudioSetData();
    if (clicked >= 0)
        QTest::mouseClick(dlg.SourceButton(clicked), Qt::LeftButton);
    // With no click, the stored source stays. Coaxial then leaves every button unchecked and every
    // label disabled.
    const int shown = clicked >= 0 ? clicked : stored;
    QCOMPARE(int(Sys().nMainSource), shown);
    for (int code : kMainCodes) {
        QCOMPARE(dlg.SourceButton(code)->isChecked(), code == shown);
        QCOMPARE(dlg.SourceLabel(code)->isEnabled(), code == shown);
    }
    // Only a click asks for an edit hold; loading does not.
    QCOMPARE(m_pMain->holds.size(), clicked >= 0 ? 1 : 0);
}

void TestMixerDialogs::amplifierDialogDrag_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("drags");
    // A press at y 10 falls in the title strip and starts a drag; a press at y 30 does not.
    QTest::newRow("in the title strip") << 10 << true;
    QTest::newRow("below it") << 30 << false;
}

void TestMixerDialogs::amplifierDialogDrag()
{
    QFETCH(int, pressY);
    QFETCH(bool, drags);
    AMPDialog dlg;
    dlg.move(100, 100);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QPoint press(60, pressY);
    QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, press);
    QCOMPARE(dlg.IsDragging(), drags);
    const QPoint start = dlg.pos();
    const QPoint to = press + QPoint(40, 25);
    QMouseEvent move(QEvent::MouseMove, to, dlg.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &move);
    // While dragging, the window moves by exactly the pointer's offset of (40, 25).
    QCOMPARE(dlg.pos(), drags ? start + QPoint(40, 25) : start);
    QTest::mouseRelease(&dlg, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(!dlg.IsDragging());
}

void TestMixerDialogs::amplifierSwitchChangesNoData()
{
    const SYSData before = Sys();
    AMPDialog dlg;
    dlg.show();
    auto *sw = dlg.findChild<QPushButton *>(QStringLiteral("QBtn_NoiseSwitch"));
    QVERIFY(sw);
    sw->click();
    // Compared byte by byte over the whole SYSData, so the switch may change no field at all.
    QVERIFY(std::memcmp(&before, &g_SYSData, sizeof(SYSData)) == 0);
    dlg.findChild<QPushButton *>(QStringLiteral("QB_CloseDlg"))->click();
    QVERIFY(!dlg.isVisible());
}

QTEST_MAIN(TestMixerDialogs)
#include "test_mixer_dialogs.moc"
