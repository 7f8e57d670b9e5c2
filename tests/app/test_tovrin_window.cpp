/*
 * Drives the device-less main dialog and checks its window behaviour: the rule that picks one of
 * two window sizes from the available screen, the press zones of the frameless window, maximising
 * and restoring, page switching, the escape key, two effect switches, language switching and where
 * the page buttons draw their labels. Before each test, init rebuilds the parameter memory and
 * opens a fresh dialog with its pages, and cleanup closes it, so no geometry, page or checked
 * state carries over. Mouse input goes through SendMouse, which sends events straight to the
 * dialog. main installs the fonts and theme before any test, so the grabbed pictures and text
 * widths are the program's own.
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

// The main dialog without a device: window size, frameless moves, pages,
// switches and languages. Its keyboard and wheel routing: test_tovrin_keys.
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
    void escapeNeverClosesTheMainWindow();
    void dynamicBassAnd3DSwitchWriteTheirBits();
    void languageSwitchRetranslatesNamesAndRows();
    void navigationLabelsSitRightOfTheMark_data();
    void navigationLabelsSitRightOfTheMark();

private:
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
    // If the dialog and its pages fail to open, the test fails here before its body runs.
    QVERIFY(MainDialogRig::OpenWithPages(m_pDlg));
}

void TestTovrinWindow::cleanup()
{
    // Closing after every test lets the next init start from a new dialog.
    MainDialogRig::Close(m_pDlg);
}

void TestTovrinWindow::SendMouse(QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons)
{
    // Press and release carry the left button as the event's button, while a move carries none;
    // the held buttons go separately, so the dialog sees a drag only while buttons holds
    // LeftButton.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The global point is worked out when the event is sent, so after the window has moved, the
    // same local point maps to a new global one.
    QMouseEvent event(type, local, m_pDlg->mapToGlobal(local), button, buttons, Qt::NoModifier);
    // sendEvent delivers at once, so the geometry can be read straight after the call.
    QApplication::sendEvent(m_pDlg.get(), &event);
}

void TestTovrinWindow::windowSizeRule_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("window");
    const QSize small(1280, 690);
    const QSize large(1366, 820);
    // A screen counts as large only when its width is above 1366 and its height is above 820; a
    // value exactly at either limit stays small, as the rows below show.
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
    // IsSmallScreen has to agree with the size chosen: it is true exactly when that size has the
    // small width.
    QCOMPARE(Tovrin::IsSmallScreen(available), window.width() == Tovrin::kSmallWidth);
}

void TestTovrinWindow::pressZones_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("resizesTop");
    // At y 1 the press is inside the top border, at y 20 it is in the title strip, and at y 45 it
    // is below both.
    QTest::newRow("y 1: inside the top border resizes") << 1 << false << true;
    QTest::newRow("y 20: title strip drags") << 20 << true << false;
    QTest::newRow("y 45: below the strip does neither") << 45 << false << false;
}

void TestTovrinWindow::pressZones()
{
    QFETCH(int, pressY);
    QFETCH(bool, moves);
    QFETCH(bool, resizesTop);
    // Placing the window at a known point lets the before and after geometries be compared from
    // the same start.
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
        // In the title strip the window follows the pointer: from (100, 100), a move of (-30, -10)
        // ends at (70, 90) with the size unchanged.
        QCOMPARE(after.topLeft(), before.topLeft() + delta);
        QCOMPARE(after.size(), before.size());
    } else if (resizesTop) {
        // Only the top edge moves: with the window at y 100, pressed at local y 1 and dragged up
        // 10, the top becomes 91.
        QCOMPARE(after.bottom(), before.bottom());
        // The top edge follows the pointer itself, which sat one pixel inside.
        QCOMPARE(after.top(), before.top() + press.y() + delta.y());
    } else {
        // A press below the strip changes nothing.
        QCOMPARE(after, before);
    }
}

void TestTovrinWindow::maximiseAndRestore()
{
    m_pDlg->move(100, 100);
    // The normal geometry is kept so the restore can be checked against it.
    const QRect normal = m_pDlg->geometry();
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    auto *maxBtn = m_pDlg->findChild<myPushButton *>(QStringLiteral("btnMenu_Max"));
    // A double click in the title strip maximises, which the max button's checked state shows.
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

    // Clicking the max button while maximised brings back the geometry recorded before.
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
    // Entering the top zone maximises during the drag, before any release.
    QVERIFY(maxBtn->isCheckedState());
    // The local point is worked out again from the window's new y, so this is a second move into
    // the zone, and it must not toggle the window back.
    SendMouse(QEvent::MouseMove, QPoint(600, 1 - m_pDlg->y()), Qt::LeftButton);
    QVERIFY(maxBtn->isCheckedState());
    SendMouse(QEvent::MouseButtonRelease, QPoint(600, 1 - m_pDlg->y()), Qt::NoButton);

    // A new drag of the maximised window restores the minimum size under the pointer.
    const QPoint press(400, 20);
    // The press point is taken in global coordinates before the drag, because the window moves
    // under it.
    const QPoint pressGlobal = m_pDlg->mapToGlobal(press);
    SendMouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, press + QPoint(40, 60), Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, press + QPoint(40, 60), Qt::NoButton);
    QVERIFY(!maxBtn->isCheckedState());
    QCOMPARE(m_pDlg->size(), m_pDlg->minimumSize());
    const int screenWidth = QApplication::primaryScreen()->availableGeometry().width();
    // The restored window keeps the pointer at the same fraction of its width that the pointer had
    // of the screen: with the pointer at global x 500 on a 1000 px screen and a minimum width of
    // 1280, the offset is 640.
    const int offset = int(m_pDlg->minimumWidth() * (double(pressGlobal.x()) / screenWidth));
    // The position is measured from the press point, not from where the pointer moved to.
    QCOMPARE(m_pDlg->pos(), QPoint(pressGlobal.x() - offset, pressGlobal.y() - 2));
}

void TestTovrinWindow::pageButtonsSwitchTheStack()
{
    auto *stack = m_pDlg->findChild<QTabWidget *>(QStringLiteral("mainTabWidget"));
    QVERIFY(stack);
    QCOMPARE(stack->count(), int(Tovrin::PAGE_COUNT));
    const QStringList names = {QStringLiteral("QBtn_home_gui"), QStringLiteral("QBtn_delay_gui"),
                               QStringLiteral("QBtn_mixer_gui")};
    // Going from the last page back to the first makes each click a change from the page before
    // it.
    for (int page : {2, 1, 0}) {
        auto *btn = m_pDlg->findChild<myPushButton *>(names.at(page));
        QTest::mouseClick(btn, Qt::LeftButton);
        QCOMPARE(m_pDlg->CurrentPage(), page);
        QCOMPARE(stack->currentIndex(), page);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(m_pDlg->findChild<myPushButton *>(names.at(i))->isCheckedState(), i == page);
    }
}

void TestTovrinWindow::escapeNeverClosesTheMainWindow()
{
    m_pDlg->activateWindow();
    // Both escape and reject are tried; after the queued events run, the window must still be
    // shown and not closing.
    QTest::keyClick(m_pDlg.get(), Qt::Key_Escape);
    m_pDlg->reject();
    QCoreApplication::processEvents();
    QVERIFY(m_pDlg->isVisible());
    QVERIFY(!m_pDlg->IsClosing());
}

void TestTovrinWindow::dynamicBassAnd3DSwitchWriteTheirBits()
{
    // Starting with only 0x80 set shows each switch's own bit: dynamic bass sets bit 0 (0x81), 3D
    // sets bit 1 (0x83), and bass again clears bit 0 (0x82), leaving 0x80 and 3D alone.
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
    // The Chinese name is kept so the switch back can be checked to restore it exactly.
    const QString chineseName = g_strCHTypeName[1];
    SetLanguage::instance()->setLanguage(LANG_EN);
    QVERIFY(g_strCHTypeName[1] != chineseName);
    QVERIFY(!g_strCHTypeName[1].isEmpty());
    QCOMPARE(m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_delay_gui"))->text(), QStringLiteral("Delay"));
    QCOMPARE(m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_Encry"))->text(), QStringLiteral("Lock"));
    // Returning to Chinese must restore both the global type names and the button texts.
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
    // Each of the three languages is paired with each of the three page buttons, giving nine rows.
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
    // The guard puts Chinese back even when a failed check returns early, so later tests start in
    // Chinese.
    struct LanguageGuard {
        ~LanguageGuard() { SetLanguage::instance()->setLanguage(LANG_CN); }
    } languageGuard;
    SetLanguage::instance()->setLanguage(language);
    auto *btn = m_pDlg->findChild<myPushButton *>(button);
    QVERIFY(btn);
    // Only the unselected picture carries the mark checked here, so the button is unchecked first.
    btn->setCheckedState(false, false);
    const QImage shot = btn->grab().toImage();

    // first starts past the right edge and last at -1, so an image with no white pixel leaves last
    // negative.
    int first = shot.width();
    int last = -1;
    int mark = 0;
    for (int x = 0; x < shot.width(); ++x) {
        for (int y = 0; y < shot.height(); ++y) {
            const QColor c = shot.pixelColor(x, y);
            // The unselected mark is the light accent blue.
            if (x < ScaledLength(kMarkStrip) && c.blue() > 200 && c.red() < 170)
                ++mark;
            // Near-white pixels are taken as the label's text.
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
    // At scale one, a label spanning columns 20 to 79 has its centre at 50; with a 12 px strip and
    // a 100 px button the free space centres at 56, which is more than the 2 px allowed.
    const double centre = (first + last + 1) / 2.0;
    const double space = (ScaledLength(kMarkStrip) + shot.width()) / 2.0;
    QVERIFY2(qAbs(centre - space) <= kCentreSlack, qPrintable(where));
}

int main(int argc, char **argv)
{
    qputenv("ZELK_DSP_SIM_DEVICES", "0");
    QApplication app(argc, argv);
    // Fonts and theme are set before the tests so that grabbed images and text metrics match the
    // program's look.
    InstallFontSubstitutes();
    LoadThemeStyle(g_nThemeID);
    TestTovrinWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tovrin_window.moc"
