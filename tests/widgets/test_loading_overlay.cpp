/*
 * Tests the LoadDisplayDlg loading overlay and the QCustomProgressbar ring it centres. The overlay
 * is given a range with setMaxRange, placed with setShowRect and fed values with setPersent. The
 * tests check how it shows, fades out at the maximum, clears the global g_bEditHold, hides by
 * watchdog after stalled progress and comes back at full opacity. A data-driven test checks the
 * ring's sweep angle, computed from value and maximum with integer division, and where the arc is
 * drawn. g_bEditHold is global and outlives each test, so tests that read it set it first.
 */
#include "KitTestSupport.h"

#include "widgets/LoadDisplayDlg.h"
#include "widgets/QCustomProgressbar.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

class TestLoadingOverlay : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void indicatorIsCentredInTheArea();
    void progressToTheEndFadesOutAndReleasesTheHold();
    void watchdogHidesAfterProgressStops();
    void progressWhileHiddenShowsAtFullOpacity();
    void loadOverOnlyWhenEnabled();
    void ringSweep_data();
    void ringSweep();
};

void TestLoadingOverlay::init()
{
    InitKitTest();
}

void TestLoadingOverlay::indicatorIsCentredInTheArea()
{
    LoadDisplayDlg overlay;
    overlay.setShowRect(QRect(0, 0, 1280, 690));
    QCOMPARE(overlay.size(), QSize(1280, 690));
    // The indicator is 228x228 and centred: (1280 - 228) / 2 = 526 and (690 - 228) / 2 = 231.
    QCOMPARE(overlay.progressBar()->geometry(), QRect(526, 231, 228, 228));
    QVERIFY(overlay.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(overlay.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(overlay.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(overlay.objectName(), QStringLiteral("LoadDisplayDlg"));
    QCOMPARE(overlay.progressBar()->objectName(), QStringLiteral("QLoading_widget"));
}

void TestLoadingOverlay::progressToTheEndFadesOutAndReleasesTheHold()
{
    // Set before the overlay exists because the global keeps its value from earlier tests.
    g_bEditHold = true;
    LoadDisplayDlg overlay;
    overlay.setMaxRange(5);
    overlay.setShowRect(QRect(0, 0, 400, 300));
    for (int step = 1; step < 5; ++step) {
        overlay.setPersent(step);
        QVERIFY(overlay.isVisible());
        // 360 / 5 = 72 degrees per step, so step 3 draws 216 degrees.
        QCOMPARE(overlay.progressBar()->sweepAngle(), 72 * step);
    }
    // The hold survives every step below the maximum.
    QVERIFY(g_bEditHold);
    overlay.setPersent(5);
    // Reaching the maximum clears the hold at once, before the fade has finished.
    QVERIFY(!g_bEditHold);
    QVERIFY(overlay.isFading());
    QCOMPARE(overlay.progressBar()->sweepAngle(), 360);
    QTRY_VERIFY_WITH_TIMEOUT(!overlay.isVisible(), 1000);
    // The full ring is shown briefly, then the indicator restarts from zero.
    QTRY_COMPARE_WITH_TIMEOUT(overlay.progressBar()->value(), 0, 1000);
}

void TestLoadingOverlay::watchdogHidesAfterProgressStops()
{
    g_bEditHold = true;
    LoadDisplayDlg overlay;
    overlay.setMaxRange(5);
    overlay.setShowRect(QRect(0, 0, 400, 300));
    QElapsedTimer stalled;
    stalled.start();
    overlay.setPersent(3);
    QVERIFY(overlay.isVisible());
    // Not before the watchdog's time; load can only make it look later.
    QTRY_VERIFY_WITH_TIMEOUT(!overlay.isVisible(), ScaledMs(3000) + 1000);
    // Allows 10 percent below the scaled 3000 ms, and prints the elapsed time on failure.
    QVERIFY2(stalled.elapsed() >= 0.9 * ScaledMs(3000), qPrintable(QString::number(stalled.elapsed())));
    // A stalled transfer does not release the edit hold.
    QVERIFY(g_bEditHold);
}

void TestLoadingOverlay::progressWhileHiddenShowsAtFullOpacity()
{
    LoadDisplayDlg overlay;
    overlay.setMaxRange(2);
    overlay.setShowRect(QRect(0, 0, 400, 300));
    overlay.setPersent(2);
    QTRY_VERIFY_WITH_TIMEOUT(!overlay.isVisible(), 1000);
    // The fade leaves the window mostly transparent when it hides.
    QVERIFY(overlay.windowOpacity() < 0.5);

    // A value below the maximum brings the overlay back and resets the opacity to 1.0.
    overlay.setPersent(1);
    QVERIFY(overlay.isVisible());
    QCOMPARE(overlay.windowOpacity(), 1.0);

    // Progress that arrives during a fade-out keeps the shade up.
    overlay.setPersent(2);
    QVERIFY(overlay.isFading());
    overlay.hide();
    overlay.setPersent(1);
    // Waits three times the scaled 200 ms to check the overlay is still up at full opacity
    // afterwards.
    QTest::qWait(ScaledMs(200) * 3);
    QVERIFY(overlay.isVisible());
    QCOMPARE(overlay.windowOpacity(), 1.0);
}

void TestLoadingOverlay::loadOverOnlyWhenEnabled()
{
    LoadDisplayDlg overlay;
    QSignalSpy over(&overlay, &LoadDisplayDlg::loadOver);
    overlay.setMaxRange(1);
    overlay.setPersent(1);
    // Full progress alone sends no loadOver until the signal is enabled.
    QCOMPARE(over.count(), 0);
    overlay.setLoadOverEnabled(true);
    // The same value sent again emits once after enabling.
    overlay.setPersent(1);
    QCOMPARE(over.count(), 1);
}

void TestLoadingOverlay::ringSweep_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("angle");
    QTest::newRow("empty") << 100 << 0 << 0;
    QTest::newRow("quarter") << 100 << 25 << 90;
    // 360 * 1 / 7 = 51.43, truncated to 51.
    QTest::newRow("integer division") << 7 << 1 << 51;
    QTest::newRow("full") << 100 << 100 << 360;
    // A zero maximum gives a zero angle instead of a division.
    QTest::newRow("maximum 0 draws no arc") << 0 << 5 << 0;
}

void TestLoadingOverlay::ringSweep()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, angle);
    QCustomProgressbar bar;
    bar.setMaxRange(maximum);
    bar.setPersent(value);
    QCOMPARE(bar.sweepAngle(), angle);
    bar.resize(228, 228);
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    bar.render(&image);
    // The filled ring starts at twelve o'clock and grows clockwise.
    const QColor topRightOfRing = image.pixelColor(114 + 30, 10);
    const QColor topLeftOfRing = image.pixelColor(114 - 30, 10);
    // From 90 up to 270 degrees, the arc covers the right sample but not the left, so the two must
    // differ; other rows check only the angle.
    if (angle >= 90 && angle < 270) {
        QVERIFY(topRightOfRing.alpha() > 0);
        QVERIFY(topRightOfRing != topLeftOfRing);
    }
}

QTEST_MAIN(TestLoadingOverlay)
#include "test_loading_overlay.moc"
