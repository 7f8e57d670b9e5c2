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

// The main dialog without a device: window size, frameless moves, pages and
// the application-wide keyboard and wheel routing.
class TestTovrinWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowSizeRule_data();
    void windowSizeRule();
    void pressZones_data();
    void pressZones();
    void maximiseAndRestore();
    void dragToTheTopMaximisesOnceAndADragRestores();
    void pageButtonsSwitchTheStack();
    void focusedSliderTakesUpDownAndWheel();
    void keysStepAndMoveTheFocusedEditor_data();
    void keysStepAndMoveTheFocusedEditor();
    void moveFollowsTheListAsItStoodWhenACommitRebuildsIt();
    void tabIsSwallowedOnTheEqualiserPage();
    void wheelStepsTheFocusedEditorWhereverThePointerIs();
    void wheelWithoutVerticalDeltaStepsNothing();
    void otherWindowsKeepTheirOwnKeys();
    void escapeNeverClosesTheMainWindow();
    void escapeDoesNotLiftTheLoadingShade();
    void lockLimitsTheKeyboardToTheMasterVolume();
    void dynamicBassAnd3DSwitchWriteTheirBits();
    void languageSwitchRetranslatesNamesAndRows();
    void navigationLabelsSitRightOfTheMark_data();
    void navigationLabelsSitRightOfTheMark();

private:
    QList<NumSpin *> ShowMixerKeys();
    NumSpin *MixerCell(int ch, int row) const;
    void SendMouse(QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons);

    std::unique_ptr<Tovrin> m_pDlg;
};

void TestTovrinWindow::initTestCase()
{
    g_fTimeScale = 0.01;
}

void TestTovrinWindow::init()
{
    InitParamMemory();
    m_pDlg.reset(new Tovrin(DeviceBackend::Simulator()));
    qApp->installEventFilter(m_pDlg.get());
    m_pDlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pDlg.get()));
    // The delay and mixer pages are made once the window has painted.
    QTRY_VERIFY(m_pDlg->findChild<MixerForm *>());
}

void TestTovrinWindow::cleanup()
{
    qApp->removeEventFilter(m_pDlg.get());
    m_pDlg.reset();
}

// The mixer page with every level at 50, and the main dialog's keyboard list
// on it: the master volume, then the usable cells channel by channel.
QList<NumSpin *> TestTovrinWindow::ShowMixerKeys()
{
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        for (OutputData &rec : g_CurGroup.output)
            std::fill(std::begin(rec.nMix), std::end(rec.nMix), quint8(50));
    }
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_mixer_gui")), Qt::LeftButton);
    m_pDlg->activateWindow();
    return m_pDlg->NumSpinList();
}

NumSpin *TestTovrinWindow::MixerCell(int ch, int row) const
{
    return m_pDlg->findChild<MixerForm *>()->Route(ch)->Cell(row)->LevelSpin();
}

void TestTovrinWindow::SendMouse(QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, m_pDlg->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(m_pDlg.get(), &event);
}

void TestTovrinWindow::windowSizeRule_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("window");
    const QSize small(1280, 690);
    const QSize large(1366, 820);
    QTest::newRow("1366 x 728 laptop") << QSize(1366, 728) << small;
    QTest::newRow("1920 x 1040 desktop") << QSize(1920, 1040) << large;
    QTest::newRow("width exactly 1366 counts as small") << QSize(1366, 1040) << small;
    QTest::newRow("height exactly 820 counts as small") << QSize(1920, 820) << small;
    QTest::newRow("just above both") << QSize(1367, 821) << large;
    QTest::newRow("1280 x 1024") << QSize(1280, 1024) << small;
}

void TestTovrinWindow::windowSizeRule()
{
    QFETCH(QSize, available);
    QFETCH(QSize, window);
    QCOMPARE(Tovrin::MainWindowSize(available), window);
    QCOMPARE(Tovrin::IsSmallScreen(available), window.width() == Tovrin::kSmallWidth);
}

void TestTovrinWindow::pressZones_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("resizesTop");
    QTest::newRow("y 1: inside the top border resizes") << 1 << false << true;
    QTest::newRow("y 20: title strip drags") << 20 << true << false;
    QTest::newRow("y 45: below the strip does neither") << 45 << false << false;
}

void TestTovrinWindow::pressZones()
{
    QFETCH(int, pressY);
    QFETCH(bool, moves);
    QFETCH(bool, resizesTop);
    m_pDlg->move(100, 100);
    const QRect before = m_pDlg->geometry();
    const QPoint press(600, pressY);
    // Upward, so the top border can grow the window: shrinking it would stop
    // at the minimum size.
    const QPoint delta(-30, -10);
    SendMouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, press + delta, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, press + delta, Qt::NoButton);
    const QRect after = m_pDlg->geometry();
    if (moves) {
        QCOMPARE(after.topLeft(), before.topLeft() + delta);
        QCOMPARE(after.size(), before.size());
    } else if (resizesTop) {
        QCOMPARE(after.bottom(), before.bottom());
        // The top edge follows the pointer itself, which sat one pixel inside.
        QCOMPARE(after.top(), before.top() + press.y() + delta.y());
    } else {
        QCOMPARE(after, before);
    }
}

void TestTovrinWindow::maximiseAndRestore()
{
    m_pDlg->move(100, 100);
    const QRect normal = m_pDlg->geometry();
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    auto *maxBtn = m_pDlg->findChild<myPushButton *>(QStringLiteral("btnMenu_Max"));
    QTest::mouseDClick(m_pDlg.get(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 20));
    QVERIFY(maxBtn->isCheckedState());
    // The offscreen screen is smaller than the minimum size, which wins.
    QCOMPARE(m_pDlg->geometry().topLeft(), screen.topLeft());
    const QRect maximised = m_pDlg->geometry();

    // Maximised, the borders do not resize.
    SendMouse(QEvent::MouseButtonPress, QPoint(600, 1), Qt::LeftButton);
    SendMouse(QEvent::MouseMove, QPoint(600, 30), Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, QPoint(600, 30), Qt::NoButton);
    QCOMPARE(m_pDlg->geometry(), maximised);

    QTest::mouseClick(maxBtn, Qt::LeftButton);
    QCOMPARE(m_pDlg->geometry(), normal);
    QVERIFY(!maxBtn->isCheckedState());
}

void TestTovrinWindow::dragToTheTopMaximisesOnceAndADragRestores()
{
    auto *maxBtn = m_pDlg->findChild<myPushButton *>(QStringLiteral("btnMenu_Max"));
    m_pDlg->move(100, 100);
    const QPoint grab(600, 20);
    SendMouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    // To global y 2: inside the top three pixels of the screen.
    SendMouse(QEvent::MouseMove, QPoint(600, 2 - 100), Qt::LeftButton);
    QVERIFY(maxBtn->isCheckedState());
    SendMouse(QEvent::MouseMove, QPoint(600, 1 - m_pDlg->y()), Qt::LeftButton);
    QVERIFY(maxBtn->isCheckedState());
    SendMouse(QEvent::MouseButtonRelease, QPoint(600, 1 - m_pDlg->y()), Qt::NoButton);

    // A new drag of the maximised window restores the minimum size under the pointer.
    const QPoint press(400, 20);
    const QPoint pressGlobal = m_pDlg->mapToGlobal(press);
    SendMouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, press + QPoint(40, 60), Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, press + QPoint(40, 60), Qt::NoButton);
    QVERIFY(!maxBtn->isCheckedState());
    QCOMPARE(m_pDlg->size(), m_pDlg->minimumSize());
    const int screenWidth = QApplication::primaryScreen()->availableGeometry().width();
    const int offset = int(m_pDlg->minimumWidth() * (double(pressGlobal.x()) / screenWidth));
    QCOMPARE(m_pDlg->pos(), QPoint(pressGlobal.x() - offset, pressGlobal.y() - 2));
}

void TestTovrinWindow::pageButtonsSwitchTheStack()
{
    auto *stack = m_pDlg->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"));
    QVERIFY(stack);
    QCOMPARE(stack->count(), int(Tovrin::PAGE_COUNT));
    const QStringList names = {QStringLiteral("QBtn_home_gui"), QStringLiteral("QBtn_delay_gui"),
                               QStringLiteral("QBtn_mixer_gui")};
    for (int page : {2, 1, 0}) {
        auto *btn = m_pDlg->findChild<myPushButton *>(names.at(page));
        QTest::mouseClick(btn, Qt::LeftButton);
        QCOMPARE(m_pDlg->CurrentPage(), page);
        QCOMPARE(stack->currentIndex(), page);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(m_pDlg->findChild<myPushButton *>(names.at(i))->isCheckedState(), i == page);
    }
}

void TestTovrinWindow::focusedSliderTakesUpDownAndWheel()
{
    QWidget *mixerPage = m_pDlg->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->widget(Tovrin::PAGE_MIXER);
    auto *slider = new PixmapSlider(mixerPage);
    slider->setRange(0, 66);
    slider->setValue(30, false);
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
    QWheelEvent wheel(QPointF(5, 5), slider->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_pDlg.get(), &wheel);
    QCOMPARE(slider->value(), 28);
}

void TestTovrinWindow::keysStepAndMoveTheFocusedEditor_data()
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

void TestTovrinWindow::keysStepAndMoveTheFocusedEditor()
{
    QFETCH(int, focused);
    QFETCH(int, key);
    QFETCH(int, focusAfter);
    QFETCH(int, valueAfter);
    const QList<NumSpin *> spins = ShowMixerKeys();
    QCOMPARE(spins.size(), 1 + 192);
    QCOMPARE(spins.first()->objectName(), QStringLiteral("QSP_Gain"));
    if (focused < 0)
        focused += spins.size();
    if (focusAfter < 0)
        focusAfter += spins.size();
    spins.at(focused)->setFocus();
    QTRY_VERIFY(spins.at(focused)->hasFocus());
    QSignalSpy changed(spins.at(focused), &NumSpin::spinValue_Changed);
    QTest::keyClick(spins.at(focused), Qt::Key(key));
    QTRY_VERIFY(spins.at(focusAfter)->hasFocus());
    QCOMPARE(spins.at(focused)->value(), valueAfter);
    // A focus move commits once more as the editor loses focus.
    QVERIFY(!changed.isEmpty());
}

void TestTovrinWindow::moveFollowsTheListAsItStoodWhenACommitRebuildsIt()
{
    const QList<NumSpin *> before = ShowMixerKeys();
    // With ten high-level inputs the cell after high-level 10 is low-level
    // left. The commit makes the page cover the low-level pair instead, so the
    // rebuilt list has high-level 11 next.
    NumSpin *focused = MixerCell(0, 9);
    NumSpin *oldNext = MixerCell(0, 12);
    QCOMPARE(before.at(before.indexOf(focused) + 1), oldNext);
    bool rebuilt = false;
    connect(focused, &NumSpin::spinValue_Changed, this, [&] {
        if (rebuilt)
            return;
        rebuilt = true;
        {
            std::lock_guard<std::mutex> lock(g_ImageMutex);
            g_SYSData.nHiNum = 1;
        }
        m_pDlg->UpdateSourceState();
    });

    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    QTest::keyClick(focused, Qt::Key_Right);
    QVERIFY(rebuilt);
    const QList<NumSpin *> after = m_pDlg->NumSpinList();
    QCOMPARE(after.at(after.indexOf(focused) + 1), MixerCell(0, 10));
    QVERIFY(!after.contains(oldNext));
    QTRY_VERIFY(oldNext->hasFocus());
}

void TestTovrinWindow::tabIsSwallowedOnTheEqualiserPage()
{
    QWidget *eqPage = m_pDlg->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"))->widget(Tovrin::PAGE_EQ);
    auto *edit = new QLineEdit(eqPage);
    auto *next = new QLineEdit(eqPage);
    edit->show();
    next->show();
    m_pDlg->activateWindow();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(edit->hasFocus());
}

void TestTovrinWindow::wheelStepsTheFocusedEditorWhereverThePointerIs()
{
    ShowMixerKeys();
    const QList<NumSpin *> spins{MixerCell(3, 0), MixerCell(3, 1)};
    spins.at(0)->setFocus();
    QTRY_VERIFY(spins.at(0)->hasFocus());

    // The wheel turns over another widget: the focused editor steps.
    QWidget *elsewhere = spins.at(1);
    QWheelEvent wheel(QPointF(5, 5), elsewhere->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(elsewhere, &wheel);
    QCOMPARE(spins.at(0)->value(), 51);
    QCOMPARE(spins.at(1)->value(), 50);
}

void TestTovrinWindow::wheelWithoutVerticalDeltaStepsNothing()
{
    ShowMixerKeys();
    const QList<NumSpin *> spins{MixerCell(3, 0)};
    spins.at(0)->setFocus();
    QTRY_VERIFY(spins.at(0)->hasFocus());
    QWheelEvent sideways(QPointF(5, 5), spins.at(0)->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(120, 0),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QVERIFY(!m_pDlg->eventFilter(spins.at(0), &sideways));
    QCOMPARE(spins.at(0)->value(), 50);
}

void TestTovrinWindow::otherWindowsKeepTheirOwnKeys()
{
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

void TestTovrinWindow::escapeNeverClosesTheMainWindow()
{
    m_pDlg->activateWindow();
    QTest::keyClick(m_pDlg.get(), Qt::Key_Escape);
    m_pDlg->reject();
    QCoreApplication::processEvents();
    QVERIFY(m_pDlg->isVisible());
    QVERIFY(!m_pDlg->IsClosing());
}

void TestTovrinWindow::escapeDoesNotLiftTheLoadingShade()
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
    QTest::keyClick(shade, Qt::Key_Escape);
    QTest::keyClick(shade, Qt::Key_Return);
    QVERIFY(shade->isVisible());
    // Nothing under the shade is edited meanwhile.
    QTest::keyClick(shade, Qt::Key_Up);
    QWheelEvent wheel(QPointF(5, 5), shade->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(shade, &wheel);
    QCOMPARE(spins.at(0)->value(), 50);
    shade->hide();
}

void TestTovrinWindow::lockLimitsTheKeyboardToTheMasterVolume()
{
    ShowMixerKeys();
    QCOMPARE(m_pDlg->NumSpinList().size(), 1 + 192);

    SetLockMarkers(true);
    m_pDlg->UpdateAllPages(false);
    QVERIFY(g_bDataLocked);
    QCOMPARE(m_pDlg->NumSpinList().size(), 1);
    QCOMPARE(m_pDlg->NumSpinList().first()->objectName(), QStringLiteral("QSP_Gain"));
    QCOMPARE(m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_Encry"))->text(), QStringLiteral("解密"));
    auto *cover = m_pDlg->findChild<QWidget *>(QStringLiteral("LabelEncryDlg"));
    QVERIFY(cover->isVisible());
    QCOMPARE(cover->geometry(), QRect(0, Tovrin::kTitleBandHeight, m_pDlg->width(),
                                      m_pDlg->height() - Tovrin::kTitleBandHeight));

    SetLockMarkers(false);
    m_pDlg->UpdateAllPages(false);
    QVERIFY(!cover->isVisible());
    QCOMPARE(m_pDlg->NumSpinList().size(), 1 + 192);
}

void TestTovrinWindow::dynamicBassAnd3DSwitchWriteTheirBits()
{
    g_SYSData.nEffectFlag = 0x80;
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_Dynamicbass")), Qt::LeftButton);
    QCOMPARE(int(g_SYSData.nEffectFlag), 0x81);
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_space3d")), Qt::LeftButton);
    QCOMPARE(int(g_SYSData.nEffectFlag), 0x83);
    QTest::mouseClick(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_Dynamicbass")), Qt::LeftButton);
    QCOMPARE(int(g_SYSData.nEffectFlag), 0x82);
    QVERIFY(m_pDlg->findChild<myPushButton *>(QStringLiteral("QBtn_space3d"))->isCheckedState());
}

void TestTovrinWindow::languageSwitchRetranslatesNamesAndRows()
{
    const QString chineseName = g_strCHTypeName[1];
    SetLanguage::instance()->setLanguage(LANG_EN);
    QVERIFY(g_strCHTypeName[1] != chineseName);
    QVERIFY(!g_strCHTypeName[1].isEmpty());
    QCOMPARE(m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_delay_gui"))->text(), QStringLiteral("Delay"));
    QCOMPARE(m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_Encry"))->text(), QStringLiteral("Lock"));
    SetLanguage::instance()->setLanguage(LANG_CN);
    QCOMPARE(g_strCHTypeName[1], chineseName);
    QCOMPARE(m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_delay_gui"))->text(), QStringLiteral("延时"));
}

void TestTovrinWindow::navigationLabelsSitRightOfTheMark_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("button");
    const struct {
        const char *tag;
        int code;
    } languages[] = {{"zh", LANG_CN}, {"en", LANG_EN}, {"ja", LANG_JP}};
    for (const auto &language : languages) {
        for (const char *button : {"QBtn_home_gui", "QBtn_delay_gui", "QBtn_mixer_gui"})
            QTest::addRow("%s %s", language.tag, button) << language.code << QString::fromLatin1(button);
    }
}

// The unselected picture carries its page mark in the strip at the left;
// the label, white on it, fits between that strip and the right edge and is
// centred in that space.
void TestTovrinWindow::navigationLabelsSitRightOfTheMark()
{
    QFETCH(int, language);
    QFETCH(QString, button);
    constexpr int kMarkStrip = 12;
    constexpr int kCentreSlack = 2;
    struct LanguageGuard {
        ~LanguageGuard() { SetLanguage::instance()->setLanguage(LANG_CN); }
    } languageGuard;
    SetLanguage::instance()->setLanguage(language);
    auto *btn = m_pDlg->findChild<myPushButton *>(button);
    QVERIFY(btn);
    btn->setCheckedState(false, false);
    const QImage shot = btn->grab().toImage();

    int first = shot.width();
    int last = -1;
    int mark = 0;
    for (int x = 0; x < shot.width(); ++x) {
        for (int y = 0; y < shot.height(); ++y) {
            const QColor c = shot.pixelColor(x, y);
            // The unselected mark is the light accent blue.
            if (x < ScaledLength(kMarkStrip) && c.blue() > 200 && c.red() < 170)
                ++mark;
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
        }
    }
    const QString where = QStringLiteral("label spans %1..%2 of %3").arg(first).arg(last).arg(shot.width());
    QVERIFY2(mark > 0, "no page mark in the strip at the left");
    QVERIFY2(last >= 0, qPrintable(where));
    QVERIFY2(first >= ScaledLength(kMarkStrip), qPrintable(where));
    QVERIFY2(last < shot.width() - 2, qPrintable(where));
    const double centre = (first + last + 1) / 2.0;
    const double space = (ScaledLength(kMarkStrip) + shot.width()) / 2.0;
    QVERIFY2(qAbs(centre - space) <= kCentreSlack, qPrintable(where));
}

int main(int argc, char **argv)
{
    qputenv("ZELK_DSP_SIM_DEVICES", "0");
    QApplication app(argc, argv);
    InstallFontSubstitutes();
    LoadThemeStyle(g_nThemeID);
    TestTovrinWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tovrin_window.moc"
