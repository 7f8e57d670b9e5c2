/*
 * Builds each delay-page dialog or widget on its own and drives it with simulated keys and mouse
 * clicks: the sensitivity window, the 3D switch dialog, the power-off delay dialog, the compact
 * car view, a delay tile and the channel animation. Tests set fields of g_CurGroup or g_SYSData
 * before they construct or reload the widget. They then check both what it shows and what it wrote
 * back. The init slot restores the kit's state, Chinese text and an empty device version before
 * every test.
 */
#include "DelayTestSupport.h"

#include "pages/delay/ChannelAnimationFrame.h"
#include "pages/delay/DelayArrowWidget.h"
#include "pages/delay/DelayOFFDlg.h"
#include "pages/delay/SensitivityDialog.h"
#include "pages/delay/SensitivityForm.h"
#include "pages/delay/SmallcarForm.h"
#include "pages/delay/Space3D_Dlg.h"
#include "pages/delay/Space3D_SwitchFrom.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/CustomButton.h"
#include "widgets/MuteButton.h"
#include "widgets/PixmapSlider.h"
#include "widgets/myPushButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

namespace {
// Stands in for the main dialog's 3D switch refresh.
class MainDialogStub : public NullMainDialog
{
public:
    // Counts calls and refreshes nothing, so a 3D row can check how often a change of the bit
    // reached the main dialog.
    void UpdateSpace3DState() override { ++refreshes; }
    int refreshes = 0;
};

// The bit of g_SYSData.nEffectFlag that the 3D switches set and clear.
constexpr quint8 kBit3D = 0x02;
} // namespace

// The sensitivity window, the power-off delay and 3D dialogs, the compact car
// and the delay tiles, each on its own.
class TestDelayDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void sensitivityShowsTheCode_data();
    void sensitivityShowsTheCode();
    void sensitivityChoiceIsStored();
    void sensitivityFirstEntryFollowsTheDevice_data();
    void sensitivityFirstEntryFollowsTheDevice();
    void sensitivityWindowHidesOnClose();

    void space3DSwitches_data();
    void space3DSwitches();
    void space3DOpensOnTheImage();

    void delayOffSpinAndSliderAgree();
    void delayOffButtonsStopAtTheEnds_data();
    void delayOffButtonsStopAtTheEnds();
    void delayOffDragsFromTheTitleStrip();

    void smallCarShowsTheTypes();
    void tileTexts_data();
    void tileTexts();
    void animationPulses();
};

void TestDelayDialogs::init()
{
    InitDelayTest();
    // The first sensitivity entry depends on this string; empty gives 18VPP.
    g_strDeviceVersion.clear();
}

void TestDelayDialogs::sensitivityShowsTheCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    // Only codes 0 and 1 have entries; any other byte shows index -1, no choice.
    QTest::newRow("first entry") << 0 << 0;
    QTest::newRow("40 VPP") << 1 << 1;
    QTest::newRow("2 shows no choice") << 2 << -1;
    QTest::newRow("5 shows no choice") << 5 << -1;
    QTest::newRow("255 shows no choice") << 255 << -1;
}

void TestDelayDialogs::sensitivityShowsTheCode()
{
    QFETCH(int, code);
    QFETCH(int, index);
    g_CurGroup.output[3].nSensitivity = std::uint8_t(code);
    SensitivityDialog dialog;
    dialog.InitSensitivityData();
    QCOMPARE(dialog.Row(3)->findChild<ComBoxBtn *>()->currentIndex(), index);
    // Showing a code never writes it back.
    QCOMPARE(int(g_CurGroup.output[3].nSensitivity), code);
    // Each row carries its one-based number and, for channels other than 3, shows entry 0.
    for (int n = 0; n < kOutputChannels; ++n) {
        QCOMPARE(dialog.Row(n)->findChild<QLabel *>(QStringLiteral("label_Route"))->text(),
                 QString::fromUtf8("输入%1").arg(n + 1));
        if (n != 3)
            QCOMPARE(dialog.Row(n)->findChild<ComBoxBtn *>()->currentIndex(), 0);
    }
}

void TestDelayDialogs::sensitivityChoiceIsStored()
{
    // Code 5 starts the box at -1, so the first Down key lands on entry 0 and stores 0, and the
    // second stores 1.
    g_CurGroup.output[3].nSensitivity = 5;
    SensitivityDialog dialog;
    dialog.show();
    ComBoxBtn *box = dialog.Row(3)->findChild<ComBoxBtn *>();
    // At once after a reload: no hold swallows the choice.
    dialog.InitSensitivityData();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(int(g_CurGroup.output[3].nSensitivity), 0);
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(int(g_CurGroup.output[3].nSensitivity), 1);
    // Input 4 is byte 286 of output record 3 alone.
    for (int n = 0; n < kOutputChannels; ++n)
        QCOMPARE(int(g_CurGroup.output[n].nSensitivity), n == 3 ? 1 : 0);
    // A language change rebuilds the entries and keeps the stored choice.
    dialog.UpdateLanguage();
    // The rebuilt box still holds exactly two entries and keeps index 1.
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(box->count(), 2);
    QCOMPARE(int(g_CurGroup.output[3].nSensitivity), 1);
}

void TestDelayDialogs::sensitivityFirstEntryFollowsTheDevice_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("first");
    // Only a version ending in 1.00 makes the first entry 28VPP; the second is 40VPP in every row.
    // The version is set after construction, so InitSensitivityData is what picks the text.
    QTest::newRow("no device yet") << QString() << "18VPP";
    QTest::newRow("version ending 1.00") << "MPQZ-DSP1.00" << "28VPP";
    QTest::newRow("another version") << "MPQZ-DSP1.01" << "18VPP";
}

void TestDelayDialogs::sensitivityFirstEntryFollowsTheDevice()
{
    QFETCH(QString, version);
    QFETCH(QString, first);
    SensitivityDialog dialog;
    g_strDeviceVersion = version;
    dialog.InitSensitivityData();
    for (int n = 0; n < kOutputChannels; ++n) {
        ComBoxBtn *box = dialog.Row(n)->findChild<ComBoxBtn *>();
        QCOMPARE(box->itemText(0), first);
        QCOMPARE(box->itemText(1), QStringLiteral("40VPP"));
        QCOMPARE(box->currentIndex(), 0);
    }
}

void TestDelayDialogs::sensitivityWindowHidesOnClose()
{
    SensitivityDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("灵敏度设置"));
    QCOMPARE(dialog.size(), QSize(260, 350));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    // Set after construction, which already loaded 0, so the first show must still display 0; the
    // window has a fixed size and closing only hides it.
    g_CurGroup.output[0].nSensitivity = 1;
    dialog.show();
    ComBoxBtn *box = dialog.Row(0)->findChild<ComBoxBtn *>();
    QCOMPARE(box->currentIndex(), 0);
    dialog.close();
    QVERIFY(dialog.isHidden());
    // Showing it again does not reload it.
    dialog.show();
    QCOMPARE(box->currentIndex(), 0);
}

void TestDelayDialogs::space3DSwitches_data()
{
    QTest::addColumn<QList<int>>("on");        // channels switched on before the click
    QTest::addColumn<bool>("bitBefore");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("bitAfter");
    QTest::addColumn<int>("refreshes");        // calls of the main dialog's 3D button refresh
    // The bit goes on when a click turns on the first channel and off when it turns off the last.
    // The main dialog is told only when the bit flips, so a click that finds the bit already as it
    // should be, even set or cleared by the main dialog against the channels, refreshes nothing.
    QTest::newRow("first on sets the bit") << QList<int>{} << false << 5 << true << 1;
    QTest::newRow("last off clears the bit") << QList<int>{5} << true << 5 << false << 1;
    QTest::newRow("off while another is on keeps the bit") << QList<int>{5, 7} << true << 5 << true << 0;
    QTest::newRow("second on with the bit set") << QList<int>{7} << true << 5 << true << 0;
    QTest::newRow("on with the bit already set by the main dialog") << QList<int>{} << true << 2 << true << 0;
    QTest::newRow("off with the bit cleared by the main dialog") << QList<int>{2} << false << 2 << false << 0;
}

void TestDelayDialogs::space3DSwitches()
{
    QFETCH(QList<int>, on);
    QFETCH(bool, bitBefore);
    QFETCH(int, clicked);
    QFETCH(bool, bitAfter);
    QFETCH(int, refreshes);
    MainDialogStub mainDialog;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        g_CurGroup.output[ch].b3DOn = on.contains(ch) ? 1 : 0;
    // Bit 0 starts set in every row, so the check below can see any change the 3D handling makes
    // to it.
    g_SYSData.nEffectFlag = std::uint8_t(0x01 | (bitBefore ? kBit3D : 0));
    Space3D_Dlg dialog;
    Space3D_SwitchFrom *row = dialog.Switch(clicked);
    const bool wasOn = on.contains(clicked);
    QCOMPARE(row->isSwitchedOn(), wasOn);
    QTest::mouseClick(row->findChild<myPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);

    QCOMPARE(row->isSwitchedOn(), !wasOn);
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(g_CurGroup.output[ch].b3DOn != 0, ch == clicked ? !wasOn : on.contains(ch));
    QCOMPARE((g_SYSData.nEffectFlag & kBit3D) != 0, bitAfter);
    // Dynamic bass, bit 0, is never touched.
    QCOMPARE(g_SYSData.nEffectFlag & 0x01, 0x01);
    QCOMPARE(mainDialog.refreshes, refreshes);
}

void TestDelayDialogs::space3DOpensOnTheImage()
{
    // The reset image holds a space in every channel's byte: every switch shows on.
    g_SYSData.nEffectFlag = 0;
    // The flag is 0 and every b3DOn holds 0x20: any nonzero byte shows a switch as on, and opening
    // writes neither the bytes nor the flag.
    Space3D_Dlg dialog;
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("空间全景声"));
    QCOMPARE(dialog.size(), QSize(355, 497));
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QVERIFY(dialog.Switch(ch)->isSwitchedOn());
        QCOMPARE(g_CurGroup.output[ch].b3DOn, std::uint8_t(0x20));
        QCOMPARE(dialog.Switch(ch)->findChild<QLabel *>()->text(), QStringLiteral("CH%1").arg(ch + 1));
        // Row ch sits at y 18 + 39 × ch, so channel 5 is at 213.
        QCOMPARE(dialog.Switch(ch)->pos(), QPoint(10, 18 + 39 * ch));
    }
    QCOMPARE(int(g_SYSData.nEffectFlag), 0);
}

void TestDelayDialogs::delayOffSpinAndSliderAgree()
{
    g_SYSData.nDelayOff = 30;
    DelayOFFDlg dialog;
    // Constructing the dialog registers it in g_pDelayOFFDlg.
    QCOMPARE(g_pDelayOFFDlg.data(), &dialog);
    auto *spin = dialog.findChild<QSpinBox *>(QStringLiteral("QSP_DelayOff"));
    auto *slider = dialog.findChild<PixmapSlider *>(QStringLiteral("QSlider_DelayOFF"));
    QCOMPARE(spin->value(), 30);
    QCOMPARE(slider->value(), 30);
    QSignalSpy sliderMoves(slider, &PixmapSlider::valueChanged);
    dialog.show();
    spin->setFocus();
    spin->selectAll();
    // Typing replaces the selected 30; 120 is stored and mirrored into the slider without its
    // valueChanged signal, while the slider's own step flows back, storing 119 and updating the
    // spin box.
    QTest::keyClicks(spin, QStringLiteral("120"));
    QCOMPARE(int(g_SYSData.nDelayOff), 120);
    QCOMPARE(slider->value(), 120);
    // The slider was set quietly, so it did not store the value a second time.
    QCOMPARE(sliderMoves.count(), 0);

    slider->stepDown();
    QCOMPARE(int(g_SYSData.nDelayOff), 119);
    QCOMPARE(spin->value(), 119);
}

void TestDelayDialogs::delayOffButtonsStopAtTheEnds_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("step");   // seconds a click
    // The rows at 255 and 0 check that a repeat click cannot leave the byte's range.
    QTest::newRow("plus") << 10 << "QBtn_DelayAdd" << 1;
    QTest::newRow("plus at 255") << 255 << "QBtn_DelayAdd" << 1;
    QTest::newRow("minus") << 10 << "QBtn_DelayRedu" << -1;
    QTest::newRow("minus at 0") << 0 << "QBtn_DelayRedu" << -1;
}

void TestDelayDialogs::delayOffButtonsStopAtTheEnds()
{
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(int, step);
    g_SYSData.nDelayOff = std::uint8_t(start);
    DelayOFFDlg dialog;
    auto *repeat = dialog.findChild<CustomButton *>(button);
    QSignalSpy clicks(repeat, &CustomButton::mouseClicked);
    // Held a little: the button may repeat, each click one second.
    QTest::mousePress(repeat, Qt::LeftButton);
    QTRY_VERIFY(clicks.count() > 0);
    QTest::mouseRelease(repeat, Qt::LeftButton);
    // The repeat count depends on timing, so the expected value comes from the counted clicks,
    // clamped to 0..255: three plus clicks from 10 give 13, any from 255 give 255.
    const int after = qBound(0, start + step * int(clicks.count()), 255);
    QCOMPARE(int(g_SYSData.nDelayOff), after);
    QCOMPARE(dialog.findChild<QSpinBox *>()->value(), after);
}

void TestDelayDialogs::delayOffDragsFromTheTitleStrip()
{
    DelayOFFDlg dialog;
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    // Below the strip: no drag.
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(150, 30));
    QMouseEvent moveLow(QEvent::MouseMove, QPointF(170, 60), dialog.mapToGlobal(QPoint(170, 60)), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &moveLow);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(170, 60));
    QCOMPARE(dialog.pos(), start);
    // In the strip: the window follows the pointer.
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(150, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(170, 40), dialog.mapToGlobal(QPoint(170, 40)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &move);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(170, 40));
    QCOMPARE(dialog.pos(), start + QPoint(20, 30));
}

void TestDelayDialogs::smallCarShowsTheTypes()
{
    // Channels 0 and 1 have types 4 and 5 and channel 1 is current, so code 5 takes the selected
    // look and code 4 does not.
    g_SYSData.nCHType[0] = 4;
    g_SYSData.nCHType[1] = 5;
    g_nCurRoute = 1;
    SmallcarForm view;
    view.InitSpeakerData();
    view.show();
    QList<int> shown;
    // Speaker codes start at 1; only the listed ones are visible after InitSpeakerData.
    for (int code = 1; code <= CarSpeakerView::kSpeakerCodes; ++code) {
        if (view.speakerButton(code)->isVisible())
            shown << code;
    }
    QCOMPARE(shown, (QList<int>{2, 3, 4, 5, 8, 9, 13, 14, 16, 17, 22, 23}));
    // Codes 4 and 5 share a place; 4 lies above 5, as 11 above 10.
    MuteButton *four = view.speakerButton(4);
    MuteButton *five = view.speakerButton(5);
    QCOMPARE(four->pos(), five->pos());
    QVERIFY(view.children().indexOf(four) > view.children().indexOf(five));
    QVERIFY(view.children().indexOf(view.speakerButton(11)) > view.children().indexOf(view.speakerButton(10)));
    // Pictures fitted into their square, aspect kept.
    QCOMPARE(four->size(), QSize(24, 30));
    QCOMPARE(view.speakerButton(19)->size(), QSize(30, 24));
    QCOMPARE(view.speakerButton(22)->size(), QSize(36, 32));
    QVERIFY(five->isSelectedLook());
    QVERIFY(!four->isSelectedLook());
    // A click or a double click chooses nothing.
    g_pEQForm = nullptr;
    QTest::mouseClick(four, Qt::LeftButton);
    QTest::mouseDClick(four, Qt::LeftButton);
    QTest::qWait(ScaledMs(400));
    QCOMPARE(g_nCurRoute, 1);
}

void TestDelayDialogs::tileTexts_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<QStringList>("texts");   // ms, cm, inch
    // Centimetres and inches are whole numbers: 96 steps are 1 ms, 34.6 cm shown as 35 and 13.6
    // inches as 14.
    QTest::newRow("none") << 0 << QStringList{"0.000", "0", "0"};
    QTest::newRow("one millisecond") << 96 << QStringList{"1.000", "35", "14"};
    // Whole centimetres and inches at 346 m/s.
    QTest::newRow("full scale") << 1920 << QStringList{"20.000", "692", "272"};
}

void TestDelayDialogs::tileTexts()
{
    QFETCH(int, raw);
    QFETCH(QStringList, texts);
    g_CurGroup.output[9].nDelay = std::uint16_t(raw);
    DelayArrowWidget tile;
    QCOMPARE(tile.size(), QSize(85, 86));
    // setChannel reads channel 9's steps at that moment.
    tile.setChannel(9);
    QCOMPARE((QStringList{tile.msText(), tile.cmText(), tile.inchText()}), texts);
    // It does not follow later edits by itself.
    g_CurGroup.output[9].nDelay = 480;
    QCOMPARE(tile.msText(), texts.first());
}

void TestDelayDialogs::animationPulses()
{
    ChannelAnimationFrame frame;
    // Each frame moves the level by one between 10 and 2 and holds it one frame at each end, the
    // starting 10 included, so 19 frames make one full cycle.
    QCOMPARE(frame.level(), 10);
    QList<int> levels;
    for (int tick = 0; tick < 19; ++tick) {
        QMetaObject::invokeMethod(&frame, "nextAnimationFrame");
        levels << frame.level();
    }
    QCOMPARE(levels, (QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}));
    // The timer moves it; switched off it keeps its level.
    frame.setAnimating(true);
    QVERIFY(frame.isAnimating());
    // QTRY waits until the running timer has lowered the level.
    QTRY_VERIFY(frame.level() < 10);
    frame.setAnimating(false);
    const int kept = frame.level();
    QTest::qWait(ScaledMs(500));
    QCOMPARE(frame.level(), kept);
}

QTEST_MAIN(TestDelayDialogs)
#include "test_delay_dialogs.moc"
