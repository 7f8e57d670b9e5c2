/*
 * Exercises three gauge widgets: SignalWidget's pulsing level and its opacity, RTA_ProgressBar's
 * clamping, peak hold, fall and painting, and RadiusProgressBar's percentage text, front width,
 * painting and showCurPos signal. Most tests drive the widgets' timer slots by name through tick,
 * so each fall or animation step happens exactly when the test asks for it. Only the second half
 * of signalDotPulses and meterFallsOnItsTimers wait on running timers with QTRY_*. Painting is
 * checked on single pixels of the image RenderOnTransparent returns.
 */
#include "KitTestSupport.h"

#include "widgets/RTA_ProgressBar.h"
#include "widgets/RadiusProgressBar.h"
#include "widgets/SignalWidget.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {
// Calls the named slot of object times times in a row; with the object on the test's own thread
// each call runs directly, so the state has settled when tick returns. A count of zero calls
// nothing.
void tick(QObject *object, const char *slot, int times)
{
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(object, slot);
}
} // namespace

class TestSpareGauges : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void signalDotPulses();
    void signalDotOpacity_data();
    void signalDotOpacity();
    void meterValueRules_data();
    void meterValueRules();
    void meterFallRates();
    void meterFallsOnItsTimers();
    void meterPaint_data();
    void meterPaint();
    void radiusBarShare_data();
    void radiusBarShare();
    void radiusBarPaintsPicturesAndReports();
};

void TestSpareGauges::init()
{
    // Qt runs init before every test function, so each one starts from a fresh kit setup.
    InitKitTest();
}

void TestSpareGauges::signalDotPulses()
{
    SignalWidget dot;
    QList<int> levels;
    // The first frame already yields 10, so the level is read after each step, not before it.
    for (int i = 0; i < 20; ++i) {
        QMetaObject::invokeMethod(&dot, "nextAnimationFrame");
        levels.append(dot.level());
    }
    // Down to 2 and back to 10, each end held for one frame.
    const QList<int> expected{10, 9, 8, 7, 6, 5, 4, 3, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 9};
    QCOMPARE(levels, expected);

    dot.setAnimation(true);
    QVERIFY(dot.isAnimating());
    const int start = dot.level();
    // QTRY_VERIFY keeps processing events until the level moves, which needs the animation to run
    // without tick.
    QTRY_VERIFY(dot.level() != start);
    dot.setAnimation(false);
    QVERIFY(!dot.isAnimating());
}

void TestSpareGauges::signalDotOpacity_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("alpha");
    QTest::newRow("full at start") << 0 << 255;
    // Nine frames bring the level to 2 of 10 (the ninth entry of the pulse above), and 255 * 2 /
    // 10 = 51; the check allows one unit either way for rounding.
    QTest::newRow("a fifth at the faint end") << 9 << 51;
}

void TestSpareGauges::signalDotOpacity()
{
    QFETCH(int, frames);
    QFETCH(int, alpha);
    SignalWidget dot;
    dot.resize(20, 20);
    tick(&dot, "nextAnimationFrame", frames);
    const QColor centre = RenderOnTransparent(dot).pixelColor(10, 10);
    QVERIFY2(qAbs(centre.alpha() - alpha) <= 1, qPrintable(QString::number(centre.alpha())));
    QCOMPARE(centre.green(), 255);
    // The corner stays fully transparent, so the dot paints only around the centre.
    QCOMPARE(RenderOnTransparent(dot).pixelColor(0, 0).alpha(), 0);
}

void TestSpareGauges::meterValueRules_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("falling");
    QTest::newRow("full scale") << 0 << 60 << QList<int>{60} << 60 << 60 << 60 << true;
    QTest::newRow("above the maximum is held there") << 0 << 60 << QList<int>{90} << 60 << 60 << 60 << true;
    QTest::newRow("below the minimum is raised to it") << 10 << 60 << QList<int>{-5} << 10 << 10 << 10 << true;
    QTest::newRow("zero starts nothing") << 0 << 60 << QList<int>{0} << 0 << 0 << 0 << false;
    // Peak hold: after 40 then 20 the value follows to 20, but the bar and line stay at 40 and
    // only start to fall.
    QTest::newRow("a lower value leaves both levels") << 0 << 60 << QList<int>{40, 20} << 20 << 40 << 40 << true;
    QTest::newRow("a higher value lifts both") << 0 << 60 << QList<int>{20, 45} << 45 << 45 << 45 << true;
}

void TestSpareGauges::meterValueRules()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QList<int>, values);
    QFETCH(int, value);
    QFETCH(int, bar);
    QFETCH(int, line);
    QFETCH(bool, falling);
    RTA_ProgressBar meter;
    meter.setRange(minimum, maximum);
    // Values are applied in order, so a row's later value sees the levels left by the earlier one.
    for (int v : values)
        meter.setValue(v);
    QCOMPARE(meter.value(), value);
    QCOMPARE(meter.barLevel(), bar);
    QCOMPARE(meter.lineLevel(), line);
    QCOMPARE(meter.isBarFalling(), falling);
    QCOMPARE(meter.isLineFalling(), falling);
}

void TestSpareGauges::meterFallRates()
{
    RTA_ProgressBar meter;
    meter.setValue(60);
    // The bar falls a unit every 20 ms and the peak line every 100 ms: empty
    // after 1.2 s and at the bottom after 6 s.
    QCOMPARE(meter.findChild<QTimer *>(QStringLiteral("RTA_BarTimer"))->interval(), ScaledMs(20));
    QCOMPARE(meter.findChild<QTimer *>(QStringLiteral("RTA_LineTimer"))->interval(), ScaledMs(100));
    // Ticking this slot lowers the bar by one unit per call: 59 calls take it from 60 to 1 while
    // the line stays put.
    tick(&meter, "RTALine_Buffer", 59);
    QCOMPARE(meter.barLevel(), 1);
    QVERIFY(meter.isBarFalling());
    tick(&meter, "RTALine_Buffer", 1);
    QCOMPARE(meter.barLevel(), 0);
    QVERIFY(!meter.isBarFalling());
    QCOMPARE(meter.lineLevel(), 60);
    // This slot lowers the line one unit per call; 60 calls bring it from 60 to 0 and end its
    // fall.
    tick(&meter, "RTA_Buffer", 60);
    QCOMPARE(meter.lineLevel(), 0);
    QVERIFY(!meter.isLineFalling());
}

void TestSpareGauges::meterFallsOnItsTimers()
{
    RTA_ProgressBar meter;
    meter.setValue(30);
    // Real timers here: QTRY_COMPARE keeps processing events until its timeout, so the levels
    // reach 0 only if the falls run on their own.
    QTRY_COMPARE(meter.barLevel(), 0);
    QTRY_COMPARE(meter.lineLevel(), 0);
    QVERIFY(!meter.isBarFalling());
    QVERIFY(!meter.isLineFalling());
}

void TestSpareGauges::meterPaint_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("barTicks");
    QTest::addColumn<int>("barTop");
    QTest::addColumn<int>("lineY");
    // On a meter 60 px tall one unit is one pixel: level 40 of 60 puts the bar top and the line at
    // 60 - 40 = 20.
    QTest::newRow("bar and line at 40 of 60") << 60 << 0 << 20 << 20;
    // Thirty bar ticks take the bar from 40 to 10, so its top drops to 60 - 10 = 50 while the line
    // stays at 20.
    QTest::newRow("bar fallen to 10, line still at 40") << 60 << 30 << 50 << 20;
    // With a range of 0 to 0 the value 40 is held at 0, and the column at x 5 must stay
    // transparent from top to bottom.
    QTest::newRow("maximum 0 draws nothing") << 0 << 0 << -1 << -1;
}

void TestSpareGauges::meterPaint()
{
    QFETCH(int, maximum);
    QFETCH(int, barTicks);
    QFETCH(int, barTop);
    QFETCH(int, lineY);
    RTA_ProgressBar meter;
    meter.resize(10, 60);
    meter.setRange(0, maximum);
    meter.setValue(40);
    tick(&meter, "RTALine_Buffer", barTicks);
    const QImage image = RenderOnTransparent(meter);
    if (barTop < 0) {
        for (int y = 0; y < 60; ++y)
            QCOMPARE(image.pixelColor(5, y).alpha(), 0);
        return;
    }
    // The peak line is two pixels high, at lineY and lineY + 1, with nothing just above it.
    QCOMPARE(image.pixelColor(5, lineY), QColor(Qt::white));
    QCOMPARE(image.pixelColor(5, lineY + 1), QColor(Qt::white));
    QCOMPARE(image.pixelColor(5, lineY - 1).alpha(), 0);
    // The gradient runs green at the bottom to red at the top, over the whole height.
    const QColor bottom = image.pixelColor(5, 59);
    QVERIFY(bottom.green() > 240 && bottom.red() < 20);
    // Two pixels below its top the bar is fully opaque; the pixel above the bar is checked only
    // when there is a gap to the line, 50 against 20 in the second row, because in the first row
    // the line covers it.
    QVERIFY(image.pixelColor(5, barTop + 2).alpha() == 255);
    if (barTop > lineY + 2)
        QCOMPARE(image.pixelColor(5, barTop - 1).alpha(), 0);
}

void TestSpareGauges::radiusBarShare_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("front");
    QTest::newRow("a quarter of 200") << 200 << 50 << "25.00%" << 50;
    QTest::newRow("all of 3") << 3 << 3 << "100.00%" << 200;
    // The front is the widget width times the share, cut down to a whole pixel: 200 * 1 / 3 =
    // 66.67 gives 66.
    QTest::newRow("a third") << 3 << 1 << "33.33%" << 66;
    // No setMaxValue: 50 shows as 50.00% and fills half of the 200 px width, which matches a
    // maximum of 100.
    QTest::newRow("the default maximum") << -1 << 50 << "50.00%" << 100;
    // The text reports the true share while the front width is held at the 200 px of the bar.
    QTest::newRow("past the maximum stays in the bar") << 100 << 150 << "150.00%" << 200;
    QTest::newRow("negative draws no front") << 100 << -10 << "-10.00%" << 0;
    // A maximum of 0 gives 0.00% and a front of 0.
    QTest::newRow("maximum 0") << 0 << 10 << "0.00%" << 0;
}

void TestSpareGauges::radiusBarShare()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(int, front);
    RadiusProgressBar bar;
    bar.resize(200, 14);
    if (maximum >= 0)
        bar.setMaxValue(maximum);
    bar.setCurValue(value);
    QCOMPARE(bar.percentText(), text);
    QCOMPARE(bar.frontWidth(), front);
}

void TestSpareGauges::radiusBarPaintsPicturesAndReports()
{
    RadiusProgressBar bar;
    bar.resize(200, 14);
    bar.setMaxValue(200);
    // The spy records one text argument per report.
    QSignalSpy shown(&bar, &RadiusProgressBar::showCurPos);
    bar.setCurValue(0);
    const QImage empty = RenderOnTransparent(bar);
    bar.setCurValue(100);
    const QImage half = RenderOnTransparent(bar);
    // Each setCurValue reports once, including the one for 0.
    QCOMPARE(shown.count(), 2);
    QCOMPARE(shown.last().at(0).toString(), QStringLiteral("50.00%"));
    // The back picture fills the bar; the front covers the left half only.
    QVERIFY(empty.pixelColor(100, 7).alpha() > 0);
    // x 50 lies inside the 100 px front at half, x 150 outside it.
    QVERIFY(half.pixelColor(50, 7) != empty.pixelColor(50, 7));
    QCOMPARE(half.pixelColor(150, 7), empty.pixelColor(150, 7));

    bar.setMaxValue(0);
    // Clearing after setMaxValue leaves only reports made while rendering; with maximum 0 there
    // are none and nothing is drawn.
    shown.clear();
    const QImage none = RenderOnTransparent(bar);
    QCOMPARE(shown.count(), 0);
    QCOMPARE(none.pixelColor(100, 7).alpha(), 0);
}

QTEST_MAIN(TestSpareGauges)
#include "test_spare_gauges.moc"
