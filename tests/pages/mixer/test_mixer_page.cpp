/*
 * Tests MixerForm, the mixer page with one route widget per output channel and 18 level cells per
 * route. Each cell edits one mix byte of g_CurGroup.output. Switching a cell off parks its level
 * in g_nMixSaved, and a switch back on restores it. Depending on nHiNum, a cover label hides two
 * rows, and those rows drop out of the spin list. An edit in a channel other than g_nCurRoute is
 * reported to the EQ form stub and makes that channel current. Each test builds the page through
 * MakePage after init has reset the image, the saved levels, the current route and the lock.
 */
#include "MixerTestSupport.h"

#include "model/Model.h"
#include "pages/mixer/MixControl.h"
#include "pages/mixer/MixRouteWidget.h"
#include "pages/mixer/MixerForm.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumLabel.h"
#include "widgets/NumSpin.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QLabel>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
const QSize kPageSize(1250, 592);

// Written under g_ImageMutex like every other image write in these tests.
void SetHiNum(int value)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    g_SYSData.nHiNum = static_cast<quint8>(value);
}

// Types a level into a cell and leaves the field, as a user does.
void TypeLevel(MixControl *cell, int level)
{
    // The level is committed when the field loses focus, so focus is set first, the old text
    // replaced, and focus cleared last.
    NumSpin *spin = cell->LevelSpin();
    spin->setFocus(Qt::MouseFocusReason);
    QVERIFY(spin->hasFocus());
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(level));
    spin->clearFocus();
}

void ClickSwitch(MixControl *cell)
{
    QTest::mouseClick(cell->OffSwitch(), Qt::LeftButton);
}

// All channels' mix bytes end to end. Channel c's byte b sits at c * kMixInputs + b.
QByteArray MixRows()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    QByteArray rows;
    for (const OutputData &rec : g_CurGroup.output)
        rows += QByteArray(reinterpret_cast<const char *>(rec.nMix), kMixInputs);
    return rows;
}
} // namespace

class TestMixerPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rowsEditTheirOwnByte_data();
    void rowsEditTheirOwnByte();
    void offSwitchRemembersTheLevel();
    void typedZeroKeepsTheSavedLevel();
    void byteAboveTheRangeShowsAsFull();
    void lockedDataShowsZeroAndOff();
    void coverAndSpinList_data();
    void coverAndSpinList();
    void coverTakesTheClicks();
    void editOfAnotherChannelMakesItCurrent();
    void speakerTypeNames_data();
    void speakerTypeNames();
    void languageChangeRetranslates();

private:
    void MakePage();
    MixControl *Cell(int ch, int row) const { return m_pPage->Route(ch)->Cell(row); }

    std::unique_ptr<MixerForm> m_pPage;
    std::unique_ptr<ScriptedMsgPresenter> m_pBoxes;
};

void TestMixerPage::init()
{
    InitKitTest();
    // Saved levels persist between tests, so they are zeroed to stop one test's switch-off from
    // leaking into the next.
    for (auto &row : g_nMixSaved)
        std::fill(std::begin(row), std::end(row), 0);
    g_nCurRoute = 0;
    g_bDataLocked = false;
    m_pBoxes.reset(new ScriptedMsgPresenter);
}

void TestMixerPage::cleanup()
{
    m_pPage.reset();
    m_pBoxes.reset();
    g_bDataLocked = false;
}

void TestMixerPage::MakePage()
{
    m_pPage.reset(new MixerForm);
    m_pPage->resize(kPageSize);
    m_pPage->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPage.get()));
    // The page must be the active window for setFocus in TypeLevel to take effect. UpdateLayout
    // then places the rows for the new size.
    QApplication::setActiveWindow(m_pPage.get());
    m_pPage->UpdateLayout();
}

void TestMixerPage::rowsEditTheirOwnByte_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("byte");
    QTest::newRow("high-level 1 in channel 1") << 0 << 0 << 0;
    QTest::newRow("high-level 12 in channel 12") << 11 << 11 << 11;
    // Rows 0 to 11 are high-level 1 to 12 and edit the byte with the same index. Rows 12 to 17
    // edit the named low-level, optical/coaxial and Bluetooth bytes.
    QTest::newRow("low-level left in channel 4") << 3 << 12 << MIX_LOWLEVEL_L;
    QTest::newRow("low-level right") << 5 << 13 << MIX_LOWLEVEL_R;
    QTest::newRow("optical/coaxial left") << 6 << 14 << MIX_OPTCOA_L;
    QTest::newRow("optical/coaxial right") << 7 << 15 << MIX_OPTCOA_R;
    QTest::newRow("Bluetooth left") << 8 << 16 << MIX_BLUETOOTH_L;
    QTest::newRow("Bluetooth right") << 9 << 17 << MIX_BLUETOOTH_R;
}

void TestMixerPage::rowsEditTheirOwnByte()
{
    QFETCH(int, channel);
    QFETCH(int, row);
    QFETCH(int, byte);
    MakePage();
    const QByteArray before = MixRows();
    TypeLevel(Cell(channel, row), 42);
    QCOMPARE(int(MixByte(channel, byte)), 42);
    QByteArray expected = before;
    expected[channel * kMixInputs + byte] = char(42);
    // One byte of one channel: nothing follows linked channels or other rows.
    QCOMPARE(MixRows(), expected);
    // A typed non-zero level also turns the cell's switch on.
    QVERIFY(Cell(channel, row)->OffSwitch()->isCheckedState());
}

void TestMixerPage::offSwitchRemembersTheLevel()
{
    SetMixByte(2, 5, 37);
    MakePage();
    MixControl *cell = Cell(2, 5);
    QVERIFY(cell->OffSwitch()->isCheckedState());
    // Switching off stores 0 and parks 37 in g_nMixSaved; switching on puts 37 back in both the
    // byte and the spin.
    ClickSwitch(cell);
    QCOMPARE(int(MixByte(2, 5)), 0);
    QCOMPARE(g_nMixSaved[2][5], 37);
    QCOMPARE(cell->LevelSpin()->value(), 0);
    QVERIFY(!cell->OffSwitch()->isCheckedState());
    ClickSwitch(cell);
    QCOMPARE(int(MixByte(2, 5)), 37);
    QCOMPARE(cell->LevelSpin()->value(), 37);
    QVERIFY(cell->OffSwitch()->isCheckedState());

    // A cell at 0 that was never switched off comes back at full level.
    MixControl *silent = Cell(2, 6);
    QCOMPARE(int(MixByte(2, 6)), 0);
    // Nothing was parked for this cell, so switching it on gives 100.
    ClickSwitch(silent);
    QCOMPARE(int(MixByte(2, 6)), 100);
    QVERIFY(m_pBoxes->requests().isEmpty());
}

void TestMixerPage::typedZeroKeepsTheSavedLevel()
{
    SetMixByte(4, 1, 60);
    MakePage();
    MixControl *cell = Cell(4, 1);
    ClickSwitch(cell);
    ClickSwitch(cell);
    TypeLevel(cell, 25);
    // Typing 0 turns the switch off but keeps the parked 60 rather than the typed 25, so the next
    // switch-on restores 60.
    TypeLevel(cell, 0);
    QCOMPARE(int(MixByte(4, 1)), 0);
    QVERIFY(!cell->OffSwitch()->isCheckedState());
    QCOMPARE(g_nMixSaved[4][1], 60);
    ClickSwitch(cell);
    QCOMPARE(int(MixByte(4, 1)), 60);
}

void TestMixerPage::byteAboveTheRangeShowsAsFull()
{
    SetMixByte(1, 3, 180);
    MakePage();
    MixControl *cell = Cell(1, 3);
    // The spin caps the shown value at 100 while the byte keeps 180 until something is committed.
    QCOMPARE(cell->LevelSpin()->value(), 100);
    QVERIFY(cell->OffSwitch()->isCheckedState());
    QCOMPARE(int(MixByte(1, 3)), 180);
    QVERIFY(m_pBoxes->requests().isEmpty());
    // The shown 100 differs from the byte, so committing it stores it.
    cell->LevelSpin()->setFocus(Qt::MouseFocusReason);
    cell->LevelSpin()->clearFocus();
    QCOMPARE(int(MixByte(1, 3)), 100);
}

void TestMixerPage::lockedDataShowsZeroAndOff()
{
    SetMixByte(0, 0, 80);
    SetMixByte(11, MIX_LOWLEVEL_R, 20);
    MakePage();
    g_bDataLocked = true;
    // While locked, every cell shows 0 and off, but the image keeps its bytes. Unlocking and
    // reloading shows 80 and 20 again, with row 13 being low-level right.
    m_pPage->InitMixData();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        for (int row = 0; row < kMixRows; ++row) {
            QCOMPARE(Cell(ch, row)->LevelSpin()->value(), 0);
            QVERIFY(!Cell(ch, row)->OffSwitch()->isCheckedState());
        }
    }
    QCOMPARE(int(MixByte(0, 0)), 80);
    g_bDataLocked = false;
    m_pPage->InitMixData();
    QCOMPARE(Cell(0, 0)->LevelSpin()->value(), 80);
    QCOMPARE(Cell(11, 13)->LevelSpin()->value(), 20);
}

void TestMixerPage::coverAndSpinList_data()
{
    QTest::addColumn<int>("hiNum");
    QTest::addColumn<int>("firstCovered");
    QTest::addColumn<QSize>("resizeTo");
    QTest::newRow("ten high-level inputs: high-level 11 and 12") << 0 << 10 << QSize();
    QTest::newRow("twelve: the low-level pair") << 1 << 12 << QSize();
    // Any nHiNum other than 0 covers the low-level pair, as with 1.
    QTest::newRow("any other count reads as twelve") << 7 << 12 << QSize();
    QTest::newRow("ten, after a resize") << 0 << 10 << QSize(1100, 760);
    QTest::newRow("twelve, after a resize") << 1 << 12 << QSize(1400, 500);
}

void TestMixerPage::coverAndSpinList()
{
    QFETCH(int, hiNum);
    QFETCH(int, firstCovered);
    QFETCH(QSize, resizeTo);
    SetHiNum(hiNum);
    MakePage();
    if (resizeTo.isValid()) {
        m_pPage->resize(resizeTo);
        m_pPage->UpdateLayout();
    }
    MixRouteWidget *first = m_pPage->Route(0);
    // Cell geometry is relative to the cells' parent, so it is moved into page coordinates before
    // being compared with the cover.
    const QRect top = first->Cell(firstCovered)->geometry().translated(first->Cell(0)->parentWidget()->mapTo(
        m_pPage.get(), QPoint(0, 0)));
    const QRect bottom = first->Cell(firstCovered + 1)->geometry().translated(
        first->Cell(0)->parentWidget()->mapTo(m_pPage.get(), QPoint(0, 0)));
    const QRect cover = m_pPage->MaskLabel()->geometry();
    QCOMPARE(cover.top(), top.top());
    QCOMPARE(cover.bottom(), bottom.bottom());
    // The cover spans the page with a 5-pixel margin on each side, and its height runs from the
    // top of the first covered row to the bottom of the next.
    QCOMPARE(cover.left(), 5);
    QCOMPARE(cover.width(), m_pPage->width() - 10);

    const QList<NumSpin *> spins = m_pPage->GetNumSpinList();
    // 12 channels times 16 uncovered rows. Both covered rows drop out of every channel.
    QCOMPARE(spins.size(), 192);
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        for (int row = 0; row < kMixRows; ++row) {
            const bool covered = row == firstCovered || row == firstCovered + 1;
            QCOMPARE(spins.contains(Cell(ch, row)->LevelSpin()), !covered);
        }
    }
    // Channel by channel, rows in order.
    QCOMPARE(spins.at(0), Cell(0, 0)->LevelSpin());
    // 16 spins per channel, so the second channel's first row is entry 16.
    QCOMPARE(spins.at(16), Cell(1, 0)->LevelSpin());

    // Each name sits on the centre of its row.
    for (int row = 0; row < kMixRows; ++row) {
        const NumLabel *label = m_pPage->InputLabel(row);
        const QRect cell = first->Cell(row)->geometry();
        const int cellCentre = first->Cell(0)->parentWidget()->mapTo(m_pPage.get(), cell.center()).y();
        const int labelCentre = label->parentWidget()->mapTo(m_pPage.get(), label->geometry().center()).y();
        QVERIFY2(qAbs(cellCentre - labelCentre) <= 1, qPrintable(QString::number(row)));
    }
}

void TestMixerPage::coverTakesTheClicks()
{
    SetHiNum(1);
    MakePage();
    MixControl *covered = Cell(4, 12);
    const QPoint centre = covered->LevelSpin()->mapTo(m_pPage.get(), covered->LevelSpin()->rect().center());
    // The cover lies above the covered spin and takes its clicks, while an uncovered spin, or a
    // child of it, gets its own.
    QCOMPARE(m_pPage->childAt(centre), static_cast<QWidget *>(m_pPage->MaskLabel()));
    MixControl *open = Cell(4, 10);
    const QPoint openCentre = open->LevelSpin()->mapTo(m_pPage.get(), open->LevelSpin()->rect().center());
    QWidget *hit = m_pPage->childAt(openCentre);
    QVERIFY(hit == open->LevelSpin() || open->LevelSpin()->isAncestorOf(hit));
}

void TestMixerPage::editOfAnotherChannelMakesItCurrent()
{
    EQFormStub eq;
    g_nCurRoute = 7;
    SetMixByte(2, 0, 10);
    MakePage();
    const QByteArray before = MixRows();
    TypeLevel(Cell(2, 0), 55);
    // Editing CH3 while the current route is 7 reports channel 2 to the EQ form once and makes it
    // current. Only the edited byte changes.
    QCOMPARE(eq.routes, QList<int>{2});
    QCOMPARE(g_nCurRoute, 2);
    QByteArray expected = before;
    expected[2 * kMixInputs] = char(55);
    QCOMPARE(MixRows(), expected);
    // A cell of the current channel asks for nothing.
    TypeLevel(Cell(2, 1), 5);
    ClickSwitch(Cell(2, 3));
    QCOMPARE(eq.routes, QList<int>{2});
    // A switch click in another channel, CH10, is reported as well.
    ClickSwitch(Cell(9, 3));
    QCOMPARE(eq.routes, (QList<int>{2, 9}));
}

void TestMixerPage::speakerTypeNames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("none") << 0 << QStringLiteral("空");
    QTest::newRow("front left tweeter") << 1 << QStringLiteral("前左高频");
    QTest::newRow("last code") << 31 << QStringLiteral("后右中低");
    // A code past the name table shows an empty name.
    QTest::newRow("code outside the table") << 40 << QString();
}

void TestMixerPage::speakerTypeNames()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    // The names are filled from the source table so that each row looks up a known name.
    for (int i = 0; i < kSpeakerTypeCount; ++i)
        g_strCHTypeName[i] = QString::fromUtf8(g_szCHTypeSourceName[i]);
    MakePage();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData.nCHType[6] = static_cast<quint8>(code);
    }
    m_pPage->InitMixData();
    QCOMPARE(m_pPage->Route(6)->TypeName(), name);
}

void TestMixerPage::languageChangeRetranslates()
{
    MakePage();
    QCOMPARE(m_pPage->InputLabel(12)->text(), QStringLiteral("低电平左"));
    QCOMPARE(m_pPage->InputLabel(9)->text(), QStringLiteral("高电平10"));
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/Language/QT_English.qm")));
    QCoreApplication::installTranslator(&english);
    // Speaker type names come from g_strCHTypeName rather than the translator, so the English name
    // is set there directly.
    g_strCHTypeName[ChannelSpeakerType(0)] = QStringLiteral("FL Tweeter");
    m_pPage->UpdateLanguage();
    const QString lowLeft = m_pPage->InputLabel(12)->text();
    const QString tip = Cell(0, 12)->toolTip();
    const QString highTen = m_pPage->InputLabel(9)->text();
    const QString typeName = m_pPage->Route(0)->TypeName();
    // The translator is removed before any QCOMPARE, because a failing compare returns at once and
    // would otherwise leave the stack translator installed.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(lowLeft, QStringLiteral("Low-level L"));
    QCOMPARE(tip, QStringLiteral("Low-level input left"));
    // The English label keeps the number but drops the Chinese word.
    QVERIFY(highTen.endsWith(QStringLiteral(" 10")));
    QVERIFY(!highTen.contains(QStringLiteral("高电平")));
    QCOMPARE(typeName, QStringLiteral("FL Tweeter"));
}

QTEST_MAIN(TestMixerPage)
#include "test_mixer_page.moc"
