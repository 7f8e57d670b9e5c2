/*
 * Checks the input-source strip (InputSourceDlg) and the main gain panel (MainGain_Dlg) against
 * the global g_SYSData, which is seeded with SetSys and read back with Sys. A MainDlgStub records
 * each hold value and each named call the widgets make, along with a copy of SYSData taken at each
 * hold. A ScriptedMsgPresenter records message-box requests and answers them from a queue.
 * MakeStrip and MakeGain build, show and load a widget, then clear the recorded holds, so only
 * holds caused by the test's own actions are counted. cleanup destroys the widgets before the
 * presenter and the stub.
 */
#include "MixerTestSupport.h"

#include "model/Model.h"
#include "pages/mixer/InputSourceDlg.h"
#include "pages/mixer/MainGain_Dlg.h"
#include "pages/mixer/MixerForm.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/PopupLineEdit.h"
#include "widgets/QMsgBox.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {
// Requests are compared as exact strings, so this must match the strip's question character for
// character.
const QString kQuestion = QStringLiteral("混音高电平输入11、12将失效，是否继续？");


// Reads m_bStrike of the combo's popup line edit directly; the tests call a combo marked when it
// is set.
bool IsMarked(ComBoxBtn *combo)
{
    return combo->popupLineEdit()->m_bStrike;
}

// Presses on the handle's centre, sends a move with Qt::LeftButton held to the pixel valueToPixel
// gives for the target, then releases there, keeping y on the handle's row. A QTest move would
// carry no held button.
void DragSliderTo(PixmapSlider *slider, int value)
{
    const QPoint from = slider->handleRect().center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
    const QPoint to(slider->valueToPixel(value), from.y());
    QMouseEvent move(QEvent::MouseMove, to, slider->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, to);
}
} // namespace

class TestSourceStrips : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sourceChoices_data();
    void sourceChoices();
    void storedEntryWritesNothing();
    void lowLevelQuestion_data();
    void lowLevelQuestion();
    void noQuestionWhenLowLevelIsAlreadyUsable_data();
    void noQuestionWhenLowLevelIsAlreadyUsable();
    void codesOutsideTheTable_data();
    void codesOutsideTheTable();
    void choiceRightAfterAReloadIsStored();
    void languageChangeKeepsTheChoice();

    void volumeEdits_data();
    void volumeEdits();
    void storedVolumeIsNotWrittenAgain();
    void muteButtonTogglesOnlyTheSwitch();
    void panelFollowsTheMainSource();
    void sourceWithoutAVolume();
    void volumeOutOfRangeShowsClampedWithoutAQuestion();

private:
    void MakeStrip();
    void MakeGain();

    std::unique_ptr<MainDlgStub> m_pMain;
    std::unique_ptr<ScriptedMsgPresenter> m_pBoxes;
    std::unique_ptr<InputSourceDlg> m_pStrip;
    std::unique_ptr<MainGain_Dlg> m_pGain;
};

void TestSourceStrips::init()
{
    InitKitTest();
    m_pMain.reset(new MainDlgStub);
    m_pBoxes.reset(new ScriptedMsgPresenter);
}

void TestSourceStrips::cleanup()
{
    m_pStrip.reset();
    m_pGain.reset();
    m_pBoxes.reset();
    m_pMain.reset();
}

void TestSourceStrips::MakeStrip()
{
    m_pStrip.reset(new InputSourceDlg);
    m_pStrip->show();
    m_pStrip->InitSourceData();
    m_pMain->holds.clear();
}

void TestSourceStrips::MakeGain()
{
    m_pGain.reset(new MainGain_Dlg);
    m_pGain->show();
    m_pGain->InitGainData();
    m_pMain->holds.clear();
}

void TestSourceStrips::sourceChoices_data()
{
    QTest::addColumn<bool>("mixerCombo");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("otherSource");
    QTest::addColumn<int>("hiNum");
    QTest::addColumn<bool>("mainMarked");
    QTest::addColumn<bool>("mixerMarked");
    // The rows give the index-to-code table: 0 is 1 (high-level), 1 is 3 (low-level), 2 is 0
    // (optical), 3 is 4 (coaxial) and 4 is 2 (Bluetooth). On the mixer combo, index 5 (off) is
    // code 255.
    QTest::newRow("main high-level") << false << 0 << 1 << 255 << 0 << false << false;
    QTest::newRow("main low-level with ten inputs") << false << 1 << 3 << 255 << 0 << false << false;
    // Marks follow the pair of sources. The mixer combo is marked when the two sources are equal,
    // or when one is optical and the other coaxial. The main combo is marked only when both are
    // low-level with hiNum 1.
    QTest::newRow("main optical against mixer coaxial") << false << 2 << 0 << 4 << 0 << false << true;
    QTest::newRow("main coaxial against mixer optical") << false << 3 << 4 << 0 << 0 << false << true;
    QTest::newRow("main Bluetooth equal to the mixer") << false << 4 << 2 << 2 << 0 << false << true;
    QTest::newRow("main low-level with twelve, mixer low-level") << false << 1 << 3 << 3 << 1 << true << true;
    QTest::newRow("mixer off against optical") << true << 5 << 255 << 0 << 0 << false << false;
    QTest::newRow("mixer optical equal to the main") << true << 2 << 0 << 0 << 0 << false << true;
    QTest::newRow("mixer low-level against high-level") << true << 1 << 3 << 1 << 0 << false << false;
    QTest::newRow("mixer Bluetooth against coaxial") << true << 4 << 2 << 4 << 0 << false << false;
}

void TestSourceStrips::sourceChoices()
{
    QFETCH(bool, mixerCombo);
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(int, otherSource);
    QFETCH(int, hiNum);
    QFETCH(bool, mainMarked);
    QFETCH(bool, mixerMarked);
    SetSys([&](SYSData &sys) {
        // Start from a source that is neither the choice nor the other one.
        const int start = code == SRC_HILEVEL ? SRC_BLUETOOTH : SRC_HILEVEL;
        sys.nMainSource = static_cast<quint8>(mixerCombo ? otherSource : start);
        sys.nMixerSource = static_cast<quint8>(mixerCombo ? (start == otherSource ? SRC_COAXIAL : start) : otherSource);
        sys.nHiNum = static_cast<quint8>(hiNum);
    });
    MakeStrip();
    const SYSData before = Sys();
    ComBoxBtn *combo = mixerCombo ? m_pStrip->MixerSourceCombo() : m_pStrip->MainSourceCombo();
    combo->setCurrentIndex(index);
    const SYSData after = Sys();
    QCOMPARE(int(mixerCombo ? after.nMixerSource : after.nMainSource), code);
    QCOMPARE(int(mixerCombo ? after.nMainSource : after.nMixerSource),
             int(mixerCombo ? before.nMainSource : before.nMixerSource));
    QCOMPARE(IsMarked(m_pStrip->MainSourceCombo()), mainMarked);
    QCOMPARE(IsMarked(m_pStrip->MixerSourceCombo()), mixerMarked);
    QVERIFY(m_pBoxes->requests().isEmpty());
    // The hold comes first, while the byte still holds the old source.
    QCOMPARE(m_pMain->holds, QList<int>{800});
    const SYSData atHold = m_pMain->sysAtHold.first();
    QCOMPARE(int(mixerCombo ? atHold.nMixerSource : atHold.nMainSource),
             int(mixerCombo ? before.nMixerSource : before.nMainSource));
    // UpdateMainGain is called only when the main source changes; a mixer choice leaves the gain
    // panel alone.
    QCOMPARE(m_pMain->calls.contains(QStringLiteral("UpdateMainGain")), !mixerCombo);
}

void TestSourceStrips::storedEntryWritesNothing()
{
    SetSys([](SYSData &sys) {
        sys.nMainSource = SRC_BLUETOOTH;
        sys.nMixerSource = SRC_NONE;
    });
    MakeStrip();
    // Choosing another entry and back again through the popup: the second
    // choice is the stored one again.
    m_pStrip->MainSourceCombo()->setCurrentIndex(4);
    m_pStrip->MixerSourceCombo()->setCurrentIndex(5);
    // The stored entries are Bluetooth at index 4 and off at index 5, so both calls re-select the
    // current entry and must cause no hold and no call.
    QVERIFY(m_pMain->holds.isEmpty());
    QVERIFY(m_pMain->calls.isEmpty());
}

void TestSourceStrips::lowLevelQuestion_data()
{
    QTest::addColumn<bool>("mixerCombo");
    QTest::addColumn<bool>("yes");
    QTest::newRow("main source, yes") << false << true;
    QTest::newRow("main source, no") << false << false;
    QTest::newRow("mixer source, yes") << true << true;
    QTest::newRow("mixer source, no") << true << false;
}

void TestSourceStrips::lowLevelQuestion()
{
    QFETCH(bool, mixerCombo);
    QFETCH(bool, yes);
    SetSys([](SYSData &sys) {
        sys.nMainSource = SRC_HILEVEL;
        sys.nMixerSource = SRC_OPTICAL;
        sys.nHiNum = 1;
    });
    MixerForm mixer;
    // The form is sized and laid out before the cover's geometry is read, so the later comparison
    // sees a real position.
    mixer.resize(1250, 592);
    mixer.show();
    mixer.UpdateLayout();
    const QRect coverBefore = mixer.MaskLabel()->geometry();
    MakeStrip();
    const SYSData before = Sys();
    // One queued answer, 1 for yes and 0 for no, answers the single question the choice raises.
    m_pBoxes->queueAnswer(yes ? 1 : 0);
    ComBoxBtn *combo = mixerCombo ? m_pStrip->MixerSourceCombo() : m_pStrip->MainSourceCombo();
    combo->setCurrentIndex(1);

    QCOMPARE(m_pBoxes->requests().size(), 1);
    const MsgRequest &box = m_pBoxes->requests().first();
    QCOMPARE(box.text, kQuestion);
    QCOMPARE(box.icon, int(MSG_INFO));
    QCOMPARE(box.buttons, int(MSG_BTN_YES_NO));
    QCOMPARE(box.ms, 0);
    const SYSData after = Sys();
    if (!yes) {
        QVERIFY(std::memcmp(&before, &after, sizeof(SYSData)) == 0);
        // A no puts the combo back on the stored source: optical at index 2 for the mixer,
        // high-level at index 0 for the main.
        QCOMPARE(combo->currentIndex(), mixerCombo ? 2 : 0);
        QVERIFY(m_pMain->holds.isEmpty());
        QCOMPARE(mixer.MaskLabel()->geometry(), coverBefore);
        return;
    }
    QCOMPARE(int(mixerCombo ? after.nMixerSource : after.nMainSource), int(SRC_LOWLEVEL));
    // Accepting also resets nHiNum from 1 to 0.
    QCOMPARE(int(after.nHiNum), 0);
    QVERIFY(m_pMain->calls.contains(QStringLiteral("UpdateAdvDlg")));
    QCOMPARE(m_pMain->calls.contains(QStringLiteral("UpdateMainGain")), !mixerCombo);
    // The cover now lies over high-level 11 and 12, higher up than the low-level pair.
    QVERIFY(mixer.MaskLabel()->geometry().top() < coverBefore.top());
    QCOMPARE(m_pMain->holds, QList<int>{800});
}

void TestSourceStrips::noQuestionWhenLowLevelIsAlreadyUsable_data()
{
    QTest::addColumn<bool>("mixerCombo");
    QTest::addColumn<int>("otherSource");
    QTest::addColumn<int>("hiNum");
    // No question is asked when nHiNum is already 0 or the other side is already low-level, and
    // nHiNum is then left as it was.
    QTest::newRow("main, ten inputs") << false << int(SRC_OPTICAL) << 0;
    QTest::newRow("main, mixer already low-level") << false << int(SRC_LOWLEVEL) << 1;
    QTest::newRow("mixer, main already low-level") << true << int(SRC_LOWLEVEL) << 1;
}

void TestSourceStrips::noQuestionWhenLowLevelIsAlreadyUsable()
{
    QFETCH(bool, mixerCombo);
    QFETCH(int, otherSource);
    QFETCH(int, hiNum);
    SetSys([&](SYSData &sys) {
        sys.nMainSource = static_cast<quint8>(mixerCombo ? otherSource : SRC_HILEVEL);
        sys.nMixerSource = static_cast<quint8>(mixerCombo ? SRC_HILEVEL : otherSource);
        sys.nHiNum = static_cast<quint8>(hiNum);
    });
    MakeStrip();
    (mixerCombo ? m_pStrip->MixerSourceCombo() : m_pStrip->MainSourceCombo())->setCurrentIndex(1);
    QVERIFY(m_pBoxes->requests().isEmpty());
    const SYSData after = Sys();
    QCOMPARE(int(mixerCombo ? after.nMixerSource : after.nMainSource), int(SRC_LOWLEVEL));
    QCOMPARE(int(after.nHiNum), hiNum);
}

void TestSourceStrips::codesOutsideTheTable_data()
{
    QTest::addColumn<int>("mainCode");
    QTest::addColumn<int>("mixerCode");
    QTest::addColumn<int>("mainIndex");
    QTest::addColumn<int>("mixerIndex");
    // An unknown main code shows index 0, and an unknown mixer code shows the main's entry. Main 2
    // is Bluetooth at index 4, so mixer 7 also shows 4; main 200 shows 0, so mixer 9 shows 0 too.
    QTest::newRow("main 5 shows the first entry") << 5 << 255 << 0 << 5;
    QTest::newRow("mixer 7 shows the main entry") << 2 << 7 << 4 << 4;
    QTest::newRow("both outside") << 200 << 9 << 0 << 0;
}

void TestSourceStrips::codesOutsideTheTable()
{
    QFETCH(int, mainCode);
    QFETCH(int, mixerCode);
    QFETCH(int, mainIndex);
    QFETCH(int, mixerIndex);
    SetSys([&](SYSData &sys) {
        sys.nMainSource = static_cast<quint8>(mainCode);
        sys.nMixerSource = static_cast<quint8>(mixerCode);
    });
    MakeStrip();
    QCOMPARE(m_pStrip->MainSourceCombo()->currentIndex(), mainIndex);
    QCOMPARE(m_pStrip->MixerSourceCombo()->currentIndex(), mixerIndex);
    // Showing a fallback entry writes nothing back; the unknown codes stay in SYSData.
    QVERIFY(m_pMain->holds.isEmpty());
    QCOMPARE(int(Sys().nMainSource), mainCode);
    QCOMPARE(int(Sys().nMixerSource), mixerCode);
}

void TestSourceStrips::choiceRightAfterAReloadIsStored()
{
    MakeStrip();
    SetSys([](SYSData &sys) { sys.nMainSource = SRC_COAXIAL; });
    // The reload must not swallow the next choice: after it shows coaxial at index 3, picking
    // index 4 still stores Bluetooth.
    m_pStrip->InitSourceData();
    QCOMPARE(m_pStrip->MainSourceCombo()->currentIndex(), 3);
    QVERIFY(m_pMain->holds.isEmpty());
    m_pStrip->MainSourceCombo()->setCurrentIndex(4);
    QCOMPARE(int(Sys().nMainSource), int(SRC_BLUETOOTH));
}

void TestSourceStrips::languageChangeKeepsTheChoice()
{
    SetSys([](SYSData &sys) {
        sys.nMainSource = SRC_OPTICAL;
        sys.nMixerSource = SRC_OPTICAL;
    });
    MakeStrip();
    const SYSData before = Sys();
    m_pStrip->UpdateLanguage();
    QCOMPARE(m_pStrip->MainSourceCombo()->currentIndex(), 2);
    QCOMPARE(m_pStrip->MixerSourceCombo()->currentIndex(), 2);
    QVERIFY(IsMarked(m_pStrip->MixerSourceCombo()));
    // UpdateLanguage rebuilds the entries yet leaves every SYSData byte alone and causes no hold.
    QVERIFY(std::memcmp(&before, &g_SYSData, sizeof(SYSData)) == 0);
    QVERIFY(m_pMain->holds.isEmpty());
}

void TestSourceStrips::volumeEdits_data()
{
    QTest::addColumn<bool>("bySlider");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    // Shown text is the value minus 60, in dB: 60 is 0dB, 66 is the top at 6dB and 1 is -59dB,
    // while 0 shows the off text instead of -60dB.
    QTest::newRow("slider to 0 dB") << true << 60 << QStringLiteral("0dB");
    QTest::newRow("slider to the top") << true << 66 << QStringLiteral("6dB");
    QTest::newRow("spin box to -59 dB") << false << 1 << QStringLiteral("-59dB");
    QTest::newRow("spin box to off") << false << 0 << QStringLiteral("关闭");
}

void TestSourceStrips::volumeEdits()
{
    QFETCH(bool, bySlider);
    QFETCH(int, value);
    QFETCH(QString, shown);
    SetSys([](SYSData &sys) {
        sys.nMainSource = SRC_HILEVEL;
        sys.nMainVol[SRC_HILEVEL] = 30;
        sys.bMainOn = 0;
    });
    MakeGain();
    QVERIFY(!m_pGain->GainMuteButton()->isCheckedState());
    if (bySlider) {
        DragSliderTo(m_pGain->GainSlider(), value);
    } else {
        NumSpin *spin = m_pGain->GainSpin();
        spin->setFocus(Qt::MouseFocusReason);
        spin->selectAll();
        // The spin box takes dB text, so the raw value is typed less 60, e.g. -59 for value 1.
        QTest::keyClicks(spin, QString::number(value - 60));
        spin->commitText();
    }
    const SYSData after = Sys();
    QCOMPARE(int(after.nMainVol[SRC_HILEVEL]), value);
    // A volume change switches a muted output on.
    QCOMPARE(int(after.bMainOn), 1);
    QVERIFY(m_pGain->GainMuteButton()->isCheckedState());
    QCOMPARE(m_pGain->GainSlider()->value(), value);
    QCOMPARE(m_pGain->GainSpin()->value(), value);
    QCOMPARE(m_pGain->GainSpin()->text(), shown);
    QVERIFY(!m_pMain->holds.isEmpty());
    // The first hold still sees the old volume 30, so the hold comes before the write.
    QCOMPARE(int(m_pMain->sysAtHold.first().nMainVol[SRC_HILEVEL]), 30);
    QVERIFY(m_pBoxes->requests().isEmpty());
}

void TestSourceStrips::storedVolumeIsNotWrittenAgain()
{
    SetSys([](SYSData &sys) {
        sys.nMainSource = SRC_HILEVEL;
        sys.nMainVol[SRC_HILEVEL] = 60;
        sys.bMainOn = 0;
    });
    MakeGain();
    // Saving the stored value 60 writes no volume and leaves bMainOn at 0, yet still causes one
    // hold.
    m_pGain->SaveGainData(60);
    QCOMPARE(int(Sys().bMainOn), 0);
    QCOMPARE(m_pMain->holds, QList<int>{800});
}

void TestSourceStrips::muteButtonTogglesOnlyTheSwitch()
{
    SetSys([](SYSData &sys) {
        sys.nMainSource = SRC_BLUETOOTH;
        sys.nMainVol[SRC_BLUETOOTH] = 44;
        sys.bMainOn = 1;
    });
    MakeGain();
    myPushButton *mute = m_pGain->GainMuteButton();
    QVERIFY(mute->isCheckedState());
    QTest::mouseClick(mute, Qt::LeftButton);
    QCOMPARE(int(Sys().bMainOn), 0);
    QVERIFY(!mute->isCheckedState());
    // At the first hold bMainOn was still 1, and the second click restores it without touching the
    // Bluetooth volume of 44.
    QCOMPARE(int(m_pMain->sysAtHold.first().bMainOn), 1);
    QTest::mouseClick(mute, Qt::LeftButton);
    QCOMPARE(int(Sys().bMainOn), 1);
    QCOMPARE(int(Sys().nMainVol[SRC_BLUETOOTH]), 44);
    QCOMPARE(m_pMain->holds, (QList<int>{800, 800}));
}

void TestSourceStrips::panelFollowsTheMainSource()
{
    SetSys([](SYSData &sys) {
        sys.nMainSource = SRC_HILEVEL;
        sys.nMainVol[SRC_HILEVEL] = 20;
        sys.nMainVol[SRC_BLUETOOTH] = 50;
    });
    MakeGain();
    QCOMPARE(m_pGain->GainSlider()->value(), 20);
    SetSys([](SYSData &sys) { sys.nMainSource = SRC_BLUETOOTH; });
    m_pGain->InitGainData();
    QCOMPARE(m_pGain->GainSpin()->value(), 50);
    // Volumes are kept per source in nMainVol: after the reload the panel edits the Bluetooth slot
    // from 50 to 51 and leaves high-level at 20.
    m_pGain->GainSpin()->stepUpValue();
    QCOMPARE(int(Sys().nMainVol[SRC_BLUETOOTH]), 51);
    QCOMPARE(int(Sys().nMainVol[SRC_HILEVEL]), 20);
    QCOMPARE(m_pGain->GainSlider()->value(), 51);
}

void TestSourceStrips::sourceWithoutAVolume()
{
    SetSys([](SYSData &sys) {
        sys.nMainSource = 9;
        sys.bMainOn = 0;
    });
    const SYSData before = Sys();
    MakeGain();
    // Source 9 shows 0, and a save of 0 then changes no SYSData byte.
    QCOMPARE(m_pGain->GainSpin()->value(), 0);
    m_pGain->SaveGainData(0);
    QVERIFY(std::memcmp(&before, &g_SYSData, sizeof(SYSData)) == 0);
    // A non-zero value writes no volume but still switches the output on.
    m_pGain->SaveGainData(30);
    SYSData expected = before;
    expected.bMainOn = 1;
    QVERIFY(std::memcmp(&expected, &g_SYSData, sizeof(SYSData)) == 0);
}

void TestSourceStrips::volumeOutOfRangeShowsClampedWithoutAQuestion()
{
    SetSys([](SYSData &sys) {
        sys.nMainSource = SRC_OPTICAL;
        sys.nMainVol[SRC_OPTICAL] = 90;
    });
    MakeGain();
    // A stored 90 shows as 66, the top of the range, on both widgets, yet the stored byte stays 90
    // and no question is asked.
    QCOMPARE(m_pGain->GainSpin()->value(), 66);
    QCOMPARE(m_pGain->GainSlider()->value(), 66);
    QVERIFY(m_pBoxes->requests().isEmpty());
    QCOMPARE(int(Sys().nMainVol[SRC_OPTICAL]), 90);
}

QTEST_MAIN(TestSourceStrips)
#include "test_source_strips.moc"
