/*
 * Tests the main dialog's application-wide key and wheel routing with no device attached. Each
 * test first initialises parameter memory, then opens the dialog with its pages through
 * MainDialogRig, and closes it again in cleanup. ShowMixerKeys sets every mix level to 50 under
 * the image mutex, switches to the mixer page and returns the dialog's editor list, which starts
 * with the master volume. The tests then focus an editor, send keys or wheel turns, and check
 * which editor holds focus and what values changed.
 */
#include "MainDialogRig.h"

#include "app/DeviceBackend.h"
#include "app/SetLanguage.h"
#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "app/Tovrin.h"
#include "model/Model.h"
#include "pages/mixer/MixControl.h"
#include "pages/mixer/MixRouteWidget.h"
#include "pages/mixer/MixerForm.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <mutex>

// The main dialog without a device: the application-wide keyboard and wheel
// routing to the focused editor, the keyboard list and what the lock leaves.
class TestTovrinKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void focusedSliderTakesUpDownAndWheel();
    void keysStepAndMoveTheFocusedEditor_data();
    void keysStepAndMoveTheFocusedEditor();
    void moveFollowsTheListAsItStoodWhenACommitRebuildsIt();
    void tabIsSwallowedOnTheEqualiserPage();
    void wheelStepsTheFocusedEditorWhereverThePointerIs();
    void wheelWithoutVerticalDeltaStepsNothing();
    void otherWindowsKeepTheirOwnKeys();
    void escapeDoesNotLiftTheLoadingShade();
    void lockLimitsTheKeyboardToTheMasterVolume();

private:
    QList<NumSpin *> ShowMixerKeys();
    NumSpin *MixerCell(int ch, int row) const;

    std::unique_ptr<Tovrin> m_pDlg;
};

void TestTovrinKeys::initTestCase()
{
    // Scales the program's delays down to a hundredth, so the QTRY waits below settle quickly.
    g_fTimeScale = 0.01;
}

void TestTovrinKeys::init()
{
    // Runs before the dialog is opened, so each test's dialog is built from freshly initialised
    // parameter memory.
    InitParamMemory();
    QVERIFY(MainDialogRig::OpenWithPages(m_pDlg));
}

void TestTovrinKeys::cleanup()
{
    MainDialogRig::Close(m_pDlg);
}

// The mixer page with every level at 50, and the main dialog's keyboard list
// on it: the master volume, then the usable cells channel by channel.
QList<NumSpin *> TestTovrinKeys::ShowMixerKeys()
{
    {
        // Writes to g_CurGroup happen under g_ImageMutex, as the other image writes in these tests
        // do.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        for (OutputData &rec : g_CurGroup.output)
            std::fill(std::begin(rec.nMix), std::end(rec.nMix), quint8(50));
    }
    // Clicking the navigation button shows the mixer page, and activating the window lets the
    // editors on it take keyboard focus.
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_mixer_gui")), Qt::LeftButton);
    m_pDlg->activateWindow();
    return m_pDlg->NumSpinList();
}

NumSpin *TestTovrinKeys::MixerCell(int ch, int row) const
{
    // Rows count from zero: row 9 is high-level 10 and row 12 is low-level left in the rebuild
    // test.
    return m_pDlg->findChild<MixerForm *>()->Route(ch)->Cell(row)->LevelSpin();
}

void TestTovrinKeys::focusedSliderTakesUpDownAndWheel()
{
    QWidget *mixerPage = m_pDlg->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->widget(Tovrin::PAGE_MIXER);
    auto *slider = new PixmapSlider(mixerPage);
    slider->setRange(0, 66);
    slider->setValue(30, false);
    // The slider is not in the dialog's editor list, so it needs a focus policy of its own to take
    // the setFocus below.
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->resize(30, 180);
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_mixer_gui")), Qt::LeftButton);
    slider->show();
    m_pDlg->activateWindow();
    slider->setFocus();
    QTRY_VERIFY(slider->hasFocus());
    QTest::keyClick(slider, Qt::Key_Up);
    QCOMPARE(slider->value(), 31);
    QTest::keyClick(slider, Qt::Key_Down);
    QTest::keyClick(slider, Qt::Key_Down);
    QCOMPARE(slider->value(), 29);
    // One notch down, sent to the dialog rather than the slider: the dialog passes it to the
    // focused slider, which goes from 29 to 28.
    QWheelEvent wheel(QPointF(5, 5), slider->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_pDlg.get(), &wheel);
    QCOMPARE(slider->value(), 28);
}

void TestTovrinKeys::keysStepAndMoveTheFocusedEditor_data()
{
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("focusAfter");
    QTest::addColumn<int>("valueAfter");
    // Positions in the list; -1 is the last cell, 0 the master volume at 60.
    QTest::newRow("Up steps up") << 2 << int(Qt::Key_Up) << 2 << 51;
    QTest::newRow("Down steps down") << 2 << int(Qt::Key_Down) << 2 << 49;
    QTest::newRow("Tab moves on") << 1 << int(Qt::Key_Tab) << 2 << 50;
    QTest::newRow("Right after the last wraps to the master volume") << -1 << int(Qt::Key_Right) << 0 << 50;
    QTest::newRow("Left from the first cell to the master volume") << 1 << int(Qt::Key_Left) << 0 << 50;
    QTest::newRow("Left from the master volume wraps") << 0 << int(Qt::Key_Left) << -1 << 60;
    QTest::newRow("Return commits in place") << 2 << int(Qt::Key_Return) << 2 << 50;
}

void TestTovrinKeys::keysStepAndMoveTheFocusedEditor()
{
    QFETCH(int, focused);
    QFETCH(int, key);
    QFETCH(int, focusAfter);
    QFETCH(int, valueAfter);
    const QList<NumSpin *> spins = ShowMixerKeys();
    // One master volume plus 192 mixer cells, each level set to 50 by ShowMixerKeys.
    QCOMPARE(spins.size(), 1 + 192);
    QCOMPARE(spins.first()->objectName(), QStringLiteral("QSP_Gain"));
    // A negative position counts from the end, so -1 becomes 192, the last cell.
    if (focused < 0)
        focused += spins.size();
    if (focusAfter < 0)
        focusAfter += spins.size();
    spins.at(focused)->setFocus();
    QTRY_VERIFY(spins.at(focused)->hasFocus());
    // The spy is attached before the key, so it also sees the commit made as the editor loses
    // focus.
    QSignalSpy changed(spins.at(focused), &NumSpin::spinValue_Changed);
    QTest::keyClick(spins.at(focused), Qt::Key(key));
    QTRY_VERIFY(spins.at(focusAfter)->hasFocus());
    QCOMPARE(spins.at(focused)->value(), valueAfter);
    // A focus move commits once more as the editor loses focus.
    QVERIFY(!changed.isEmpty());
}

void TestTovrinKeys::moveFollowsTheListAsItStoodWhenACommitRebuildsIt()
{
    const QList<NumSpin *> before = ShowMixerKeys();
    // With ten high-level inputs the cell after high-level 10 is low-level
    // left. The commit makes the page cover the low-level pair instead, so the
    // rebuilt list has high-level 11 next.
    NumSpin *focused = MixerCell(0, 9);
    NumSpin *oldNext = MixerCell(0, 12);
    // Before the rebuild, row 12 directly follows row 9 in the list.
    QCOMPARE(before.at(before.indexOf(focused) + 1), oldNext);
    bool rebuilt = false;
    // Only the first commit rebuilds, because the focus move that follows commits the same editor
    // again.
    connect(focused, &NumSpin::spinValue_Changed, this, [&] {
        if (rebuilt)
            return;
        rebuilt = true;
        {
            std::lock_guard<std::mutex> lock(g_ImageMutex);
            g_SYSData.nHiNum = 1;
        }
        // Rebuilds the keyboard list from the changed source state while the Right key is still
        // being handled.
        m_pDlg->UpdateSourceState();
    });

    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    // Right commits row 9, and the commit rebuilds the list before focus moves.
    QTest::keyClick(focused, Qt::Key_Right);
    QVERIFY(rebuilt);
    const QList<NumSpin *> after = m_pDlg->NumSpinList();
    QCOMPARE(after.at(after.indexOf(focused) + 1), MixerCell(0, 10));
    QVERIFY(!after.contains(oldNext));
    // Focus still goes to the cell that came next in the list before the rebuild, even though the
    // rebuilt list no longer holds it.
    QTRY_VERIFY(oldNext->hasFocus());
}

void TestTovrinKeys::tabIsSwallowedOnTheEqualiserPage()
{
    QWidget *eqPage = m_pDlg->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->widget(Tovrin::PAGE_EQ);
    auto *edit = new QLineEdit(eqPage);
    auto *next = new QLineEdit(eqPage);
    edit->show();
    next->show();
    m_pDlg->activateWindow();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // On the equaliser page the dialog consumes Tab, so focus stays on the first line edit instead
    // of moving to the second.
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(edit->hasFocus());
}

void TestTovrinKeys::wheelStepsTheFocusedEditorWhereverThePointerIs()
{
    ShowMixerKeys();
    const QList<NumSpin *> spins{MixerCell(3, 0), MixerCell(3, 1)};
    spins.at(0)->setFocus();
    QTRY_VERIFY(spins.at(0)->hasFocus());

    // The wheel turns over another widget: the focused editor steps.
    QWidget *elsewhere = spins.at(1);
    QWheelEvent wheel(QPointF(5, 5), elsewhere->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // The wheel is sent to the unfocused cell, yet the focused cell goes from 50 to 51 and the one
    // under the pointer keeps 50.
    QApplication::sendEvent(elsewhere, &wheel);
    QCOMPARE(spins.at(0)->value(), 51);
    QCOMPARE(spins.at(1)->value(), 50);
}

void TestTovrinKeys::wheelWithoutVerticalDeltaStepsNothing()
{
    ShowMixerKeys();
    const QList<NumSpin *> spins{MixerCell(3, 0)};
    spins.at(0)->setFocus();
    QTRY_VERIFY(spins.at(0)->hasFocus());
    QWheelEvent sideways(QPointF(5, 5), spins.at(0)->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(120, 0),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Calls the filter directly: with only a horizontal delta it returns false and leaves the
    // event to its target.
    QVERIFY(!m_pDlg->eventFilter(spins.at(0), &sideways));
    QCOMPARE(spins.at(0)->value(), 50);
}

void TestTovrinKeys::otherWindowsKeepTheirOwnKeys()
{
    // A dialog other than the main one keeps Qt's own handling: Tab moves focus, Return reaches
    // the line edit, and Escape finishes the dialog once.
    QDialog other;
    auto *layout = new QVBoxLayout(&other);
    auto *first = new QLineEdit(&other);
    auto *second = new QLineEdit(&other);
    layout->addWidget(first);
    layout->addWidget(second);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());

    QTest::keyClick(first, Qt::Key_Tab);
    QTRY_VERIFY(second->hasFocus());

    QSignalSpy finished(&other, &QDialog::finished);
    QSignalSpy returned(second, &QLineEdit::returnPressed);
    QTest::keyClick(second, Qt::Key_Return);
    QCOMPARE(returned.count(), 1);
    QTest::keyClick(second, Qt::Key_Escape);
    QCOMPARE(finished.count(), 1);
}

void TestTovrinKeys::escapeDoesNotLiftTheLoadingShade()
{
    ShowMixerKeys();
    const QList<NumSpin *> spins{MixerCell(5, 2)};
    spins.at(0)->setFocus();
    QTRY_VERIFY(spins.at(0)->hasFocus());

    LoadDisplayDlg *shade = m_pDlg->LoadOverlay();
    shade->setShowRect(m_pDlg->geometry());
    shade->show();
    QVERIFY(QTest::qWaitForWindowExposed(shade));
    shade->activateWindow();
    QTRY_VERIFY(shade->isActiveWindow());
    // Neither Escape nor Return closes the shade while it is the active window.
    QTest::keyClick(shade, Qt::Key_Escape);
    QTest::keyClick(shade, Qt::Key_Return);
    QVERIFY(shade->isVisible());
    // Nothing under the shade is edited meanwhile.
    QTest::keyClick(shade, Qt::Key_Up);
    QWheelEvent wheel(QPointF(5, 5), shade->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(shade, &wheel);
    // Neither the Up key nor the wheel sent to the shade reached the cell focused beneath it,
    // which still holds 50.
    QCOMPARE(spins.at(0)->value(), 50);
    // The shade is hidden again before cleanup closes the dialog.
    shade->hide();
}

void TestTovrinKeys::lockLimitsTheKeyboardToTheMasterVolume()
{
    ShowMixerKeys();
    QCOMPARE(m_pDlg->NumSpinList().size(), 1 + 192);

    SetLockMarkers(true);
    // The lock markers take effect only once UpdateAllPages has run.
    m_pDlg->UpdateAllPages(false);
    QVERIFY(g_bDataLocked);
    // While locked, the keyboard list holds only the master volume.
    QCOMPARE(m_pDlg->NumSpinList().size(), 1);
    QCOMPARE(m_pDlg->NumSpinList().first()->objectName(), QStringLiteral("QSP_Gain"));
    QCOMPARE(m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_Encry"))->text(), QStringLiteral("解密"));
    auto *cover = m_pDlg->findChild<QWidget *>(QStringLiteral("LabelEncryDlg"));
    QVERIFY(cover->isVisible());
    // The cover spans the full width of the dialog and everything below the title band.
    QCOMPARE(cover->geometry(), QRect(0, Tovrin::kTitleBandHeight, m_pDlg->width(),
                                      m_pDlg->height() - Tovrin::kTitleBandHeight));

    // Unlocking hides the cover and brings back all 193 editors.
    SetLockMarkers(false);
    m_pDlg->UpdateAllPages(false);
    QVERIFY(!cover->isVisible());
    QCOMPARE(m_pDlg->NumSpinList().size(), 1 + 192);
}

int main(int argc, char **argv)
{
    // Set before the QApplication is built, so the program reads it from its start.
    qputenv("ZELK_DSP_SIM_DEVICES", "0");
    QApplication app(argc, argv);
    InstallFontSubstitutes();
    // Fonts and theme are loaded before any dialog is made, so every widget the tests open is
    // built with them.
    LoadThemeStyle(g_nThemeID);
    TestTovrinKeys test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tovrin_keys.moc"
