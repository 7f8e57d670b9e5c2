// The mixer page in the real main dialog, against the simulated device:
// edits on its real cells must reach the device's own records.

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

// Each test slot builds its own dialog with MakeDialog, linked to the simulated device when given
// true and unlinked when given false; the fixture's Reset and Close run around every slot, so no
// test sees another's edits.
class TestTovrinMixer : public QObject, private MixerDialogFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitCase(); }
    void init() { Reset(); }
    void cleanup() { Close(); }

    void mixEditReachesTheDevice_data();
    void mixEditReachesTheDevice();
    void offAndOnRestoreTheLevelOnTheDevice();
    void pageSwitchShowsTheImage();
    void outputResetShowsOnTheMixerPage();
    void cellOfAnotherColumnSelectsItsChannel();
    void coverAndKeyboardList_data();
    void coverAndKeyboardList();
};

// The row column picks the mixer cell and the byte column is the index in the channel's nMix that
// this row writes. The two differ for the lower rows (row 12 writes MIX_LOWLEVEL_L), so each case
// also checks the mapping from row to byte.
void TestTovrinMixer::mixEditReachesTheDevice_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("byte");
    QTest::newRow("low-level left in channel 4: byte 16, item 35") << 3 << 12 << MIX_LOWLEVEL_L;
    QTest::newRow("optical/coaxial left: byte 12, item 34") << 5 << 14 << MIX_OPTCOA_L;
    QTest::newRow("Bluetooth right: byte 15, item 34") << 9 << 17 << MIX_BLUETOOTH_R;
    QTest::newRow("high-level 1: byte 0, item 33") << 0 << 0 << 0;
    QTest::newRow("high-level 10: byte 9, item 34") << 11 << 9 << 9;
}

void TestTovrinMixer::mixEditReachesTheDevice()
{
    QFETCH(int, channel);
    QFETCH(int, row);
    QFETCH(int, byte);
    MakeDialog(true);
    ShowMixerPage();
    const int level = 43;
    TypeLevel(Mixer()->Route(channel)->Cell(row), level);
    // The device's own record is polled until the level lands, because the write travels through
    // the worker and the link.
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceChannel(channel).nMix[byte]), level, kLinkTimeoutMs);
    // The mix bytes go out in item-sized pieces: the byte's item is counted from kMixItemFirst,
    // and its place inside the item is the remainder. By the rows' own figures, byte 0 falls in
    // item 33 and byte 16 in item 35.
    const int item = kMixItemFirst + byte / kItemSize;
    // This is the payload of the last write the simulated device saw for this channel and item; it
    // must be one whole item long.
    const QByteArray payload = LastOutputWrite(channel, item);
    QCOMPARE(payload.size(), kLenItem);
    QCOMPARE(int(quint8(payload.at(byte % kItemSize))), level);
    // The rest of the item travels as the image holds it.
    const GroupData live = WithImageLock([] { return g_CurGroup; });
    // The item's slice is cut from the channel's record at item times the item width, the same
    // slice the frame is expected to carry.
    QByteArray image(reinterpret_cast<const char *>(&live.output[channel]) + item * kItemSize, kItemSize);
    QCOMPARE(payload, image);
    // For every channel the device's mix bytes must equal the image's. This shows the edit touched
    // no other channel and that the device and the image agree.
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(DeviceChannel(ch).nMix), kMixInputs),
                 QByteArray(reinterpret_cast<const char *>(live.output[ch].nMix), kMixInputs));
    }
}

void TestTovrinMixer::offAndOnRestoreTheLevelOnTheDevice()
{
    MakeDialog(true);
    ShowMixerPage();
    // Row 4 writes byte 4, as the low rows in the table above map one to one.
    MixControl *cell = Mixer()->Route(2)->Cell(4);
    TypeLevel(cell, 37);
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceChannel(2).nMix[4]), 37, kLinkTimeoutMs);
    // The first click must zero the level on the device and in the field.
    QTest::mouseClick(cell->OffSwitch(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceChannel(2).nMix[4]), 0, kLinkTimeoutMs);
    QCOMPARE(cell->LevelSpin()->value(), 0);
    // The second click must bring back the 37 typed before and leave the switch checked.
    QTest::mouseClick(cell->OffSwitch(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceChannel(2).nMix[4]), 37, kLinkTimeoutMs);
    QCOMPARE(cell->LevelSpin()->value(), 37);
    QVERIFY(cell->OffSwitch()->isCheckedState());
}

void TestTovrinMixer::pageSwitchShowsTheImage()
{
    MakeDialog(false);
    ShowMixerPage();
    // Leaving for the delay page makes the next ShowMixerPage fill the cells again, and those
    // cells must then show what the image holds.
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_delay_gui")), Qt::LeftButton);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // The image is written directly, under its lock, as the worker would write it.
        g_CurGroup.output[6].nMix[MIX_BLUETOOTH_L] = 71;
    }
    ShowMixerPage();
    QCOMPARE(Mixer()->Route(6)->Cell(16)->LevelSpin()->value(), 71);
}

// The reset button sits in the title band, so the mixer page may be the page
// shown when the mix rows return to their speaker types' defaults.
void TestTovrinMixer::outputResetShowsOnTheMixerPage()
{
    MakeDialog(false);
    ShowMixerPage();
    MixControl *cell = Mixer()->Route(4)->Cell(5);
    TypeLevel(cell, 43);
    // Unlinked, the typed level is in the image at once, so no wait is needed.
    QCOMPARE(int(g_CurGroup.output[4].nMix[5]), 43);
    // The answer is queued before the click. The check that follows proves that exactly one
    // question was asked.
    m_pBoxes->queueAnswer(MSG_CHOICE_DEFAULT);
    QTest::mouseClick(m_pDlg->findChild<QAbstractButton *>(QStringLiteral("QBtn_resettype")), Qt::LeftButton);
    QCOMPARE(m_pBoxes->requests().size(), 1);
    QVERIFY(g_CurGroup.output[4].nMix[5] != 43);
    // Every row's field must match its byte after the reset, with MixRowByte giving each row's
    // byte.
    for (int row = 0; row < kMixRows; ++row) {
        const int byte = MixRowByte(row);
        QCOMPARE(Mixer()->Route(4)->Cell(row)->LevelSpin()->value(), int(g_CurGroup.output[4].nMix[byte]));
    }
}

// The equaliser page makes the channel current for every page; the other
// channels' mix rows stay as they were.
void TestTovrinMixer::cellOfAnotherColumnSelectsItsChannel()
{
    MakeDialog(false);
    ShowMixerPage();
    QCOMPARE(g_nCurRoute, 0);
    // A copy of channel 0 taken before the edits; byte-for-byte equality at the end proves the
    // edits left it alone.
    const OutputData untouched = g_CurGroup.output[0];
    TypeLevel(Mixer()->Route(6)->Cell(1), 20);
    QCOMPARE(g_nCurRoute, 6);
    QTest::mouseClick(Mixer()->Route(9)->Cell(5)->OffSwitch(), Qt::LeftButton);
    QCOMPARE(g_nCurRoute, 9);
    // After the click on channel 9's switch, the image holds 100 at byte 5.
    QCOMPARE(int(g_CurGroup.output[9].nMix[5]), 100);
    QVERIFY(std::memcmp(&untouched, &g_CurGroup.output[0], sizeof(OutputData)) == 0);
    QCOMPARE(m_pDlg->CurrentPage(), int(Tovrin::PAGE_MIXER));
}

void TestTovrinMixer::coverAndKeyboardList_data()
{
    // hiNumIndex is the advanced dialog's choice, and firstCovered is the first of the two rows
    // the cover must hide: row 10 for index 0, row 12 for index 1.
    QTest::addColumn<int>("hiNumIndex");
    QTest::addColumn<int>("firstCovered");
    QTest::addColumn<bool>("resize");
    QTest::newRow("ten high-level inputs") << 0 << 10 << false;
    QTest::newRow("twelve, chosen in the advanced dialog") << 1 << 12 << false;
    QTest::newRow("ten, after a resize") << 0 << 10 << true;
    QTest::newRow("twelve, after a resize") << 1 << 12 << true;
}

void TestTovrinMixer::coverAndKeyboardList()
{
    QFETCH(int, hiNumIndex);
    QFETCH(int, firstCovered);
    QFETCH(bool, resize);
    MakeDialog(true);
    ShowMixerPage();
    m_pDlg->OpenAdvancedDlg();
    AdvDlg *adv = TopLevel<AdvDlg>();
    QVERIFY(adv);
    adv->HiNumCombo()->setCurrentIndex(hiNumIndex);
    QTRY_COMPARE_WITH_TIMEOUT(int(DeviceSys().nHiNum), hiNumIndex, kLinkTimeoutMs);
    // After the resize, the cover must still follow the laid-out cells rather than any fixed
    // place.
    if (resize)
        m_pDlg->resize(m_pDlg->width() + 200, m_pDlg->height() + 120);

    MixerForm *mixer = Mixer();
    MixRouteWidget *first = mixer->Route(0);
    // Cell geometry is in the coordinates of the cells' parent, so both corners are mapped into
    // the mixer's coordinates before they are compared with the cover.
    const QWidget *area = first->Cell(0)->parentWidget();
    const int top = area->mapTo(mixer, first->Cell(firstCovered)->geometry().topLeft()).y();
    const int bottom = area->mapTo(mixer, first->Cell(firstCovered + 1)->geometry().bottomLeft()).y();
    QCOMPARE(mixer->MaskLabel()->geometry().top(), top);
    QCOMPARE(mixer->MaskLabel()->geometry().bottom(), bottom);
    QCOMPARE(mixer->MaskLabel()->width(), mixer->width() - 10);

    // The keyboard list holds the master volume field first and then 192 level fields. The covered
    // rows' fields must not be among them, whichever two rows are hidden.
    const QList<NumSpin *> keys = m_pDlg->NumSpinList();
    QCOMPARE(keys.size(), 1 + 192);
    QCOMPARE(keys.first(), GainStrip()->GainSpin());
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QVERIFY(!keys.contains(mixer->Route(ch)->Cell(firstCovered)->LevelSpin()));
        QVERIFY(!keys.contains(mixer->Route(ch)->Cell(firstCovered + 1)->LevelSpin()));
    }
}

// QTEST_MAIN supplies main and the QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestTovrinMixer)
#include "test_tovrin_mixer.moc"
