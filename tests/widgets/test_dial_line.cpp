/*
 * Tests the dial, the level line and the line button through their public calls and through events
 * sent straight to them. For the dial, they cover the angle read from a mouse position, the bounds
 * the angle setter accepts, the angle a value maps to, turning by a drag, and painting the needle
 * and pictures. For the line, they cover the fill rectangle in each mode and the colours painted.
 * For the button, they cover the colour of each state and where its marker and text go. init
 * resets the kit's globals before every test.
 */
#include "KitTestSupport.h"

#include "widgets/CustomDial.h"
#include "widgets/CustomLine.h"
#include "widgets/LineButton.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {
// Built by hand because QTest::mouseMove takes no held buttons. The drag tests need moves that
// carry, or do not carry, the pressed button. sendEvent delivers the event at once, without the
// event loop.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A point on a circle of radius 40 about the centre of a 100 x 100 dial, at a
// dial angle (0 down, 90 left, 180 up, 270 right).
QPoint dialPoint(int degrees)
{
    // Worked example: at 0 degrees the point is (50 - 0, 50 + 40) = (50, 90), straight below the
    // centre. At 90 degrees it is (10, 50), to the left.
    const double r = degrees * M_PI / 180.0;
    return QPoint(qRound(50 - 40 * std::sin(r)), qRound(50 + 40 * std::cos(r)));
}

// One drag: the button is pressed at the angle from, then the mouse moves in steps of stepDegrees
// toward to. If releaseFirst is set, the button is released before any move.
struct DialDrag {
    Qt::MouseButton button = Qt::LeftButton;
    int from = 0;
    int to = 0;
    int stepDegrees = 10;
    bool releaseFirst = false;
};
} // namespace

// Declared so that DialDrag can be a column of test data.
Q_DECLARE_METATYPE(DialDrag)

class TestDialLine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void angleFromPosition_data();
    void angleFromPosition();
    void angleRangeSetter_data();
    void angleRangeSetter();
    void dialSetValue_data();
    void dialSetValue();
    void dialDrag_data();
    void dialDrag();
    void dialNeedle_data();
    void dialNeedle();
    void dialPicturesFixTheSize();
    void lineFill_data();
    void lineFill();
    void buttonStateColour_data();
    void buttonStateColour();
    void buttonPaintsTextAndMarker();

private:
    // Used only by dialPicturesFixTheSize.
    QTemporaryDir m_dir;
};

void TestDialLine::init()
{
    InitKitTest();
}

void TestDialLine::angleFromPosition_data()
{
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("angle");
    const QSize square(100, 100);
    // Angles follow dialPoint: straight below reads 360, not 0. The centre itself, with no
    // direction, is expected to read 180.
    QTest::newRow("straight below") << QPointF(50, 90) << square << 360;
    QTest::newRow("straight above") << QPointF(50, 10) << square << 180;
    QTest::newRow("the centre itself") << QPointF(50, 50) << square << 180;
    QTest::newRow("left") << QPointF(10, 50) << square << 90;
    QTest::newRow("right") << QPointF(90, 50) << square << 270;
    QTest::newRow("upper left") << QPointF(10, 10) << square << 135;
    QTest::newRow("lower right") << QPointF(90, 90) << square << 315;
    // The rounded pi leaves 45-degree diagonals below the mark.
    QTest::newRow("lower left") << QPointF(10, 90) << square << 44;
    QTest::newRow("upper right") << QPointF(90, 10) << square << 224;
    // The position is rounded to whole pixels. 50.4 rounds to 50, onto the line below the centre,
    // and gives 360. 50.6 rounds to 51 and leans just off it, giving 358.
    QTest::newRow("rounded onto the centre line") << QPointF(50.4, 90) << square << 360;
    QTest::newRow("rounded just right of it") << QPointF(50.6, 90) << square << 358;
    // For a 101 x 101 dial the centre is whole pixel 50, so (50, 90) is still straight below.
    QTest::newRow("odd size: whole-pixel centre") << QPointF(50, 90) << QSize(101, 101) << 360;
}

void TestDialLine::angleFromPosition()
{
    QFETCH(QPointF, pos);
    QFETCH(QSize, size);
    QFETCH(int, angle);
    QCOMPARE(CustomDial::AngleFromPos(pos, size), angle);
}

void TestDialLine::angleRangeSetter_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("minAngle");
    QTest::addColumn<int>("maxAngle");
    // In every row, a bound that is refused ends up as 0 for the lower bound and 360 for the upper
    // one. When lower is above upper, neither bound is taken. Equal bounds are accepted.
    QTest::newRow("inside 0..360") << 30 << 330 << 30 << 330;
    QTest::newRow("negative lower refused") << -5 << 200 << 0 << 200;
    QTest::newRow("upper past 360 refused") << 100 << 400 << 100 << 360;
    QTest::newRow("crossed bounds refused") << 200 << 100 << 0 << 360;
    QTest::newRow("equal bounds taken") << 90 << 90 << 90 << 90;
}

void TestDialLine::angleRangeSetter()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(int, minAngle);
    QFETCH(int, maxAngle);
    CustomDial dial;
    dial.setAngleRange(lower, upper);
    QCOMPARE(dial.minimumAngle(), minAngle);
    QCOMPARE(dial.maximumAngle(), maxAngle);
}

void TestDialLine::dialSetValue_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("angle");
    // The expected angles fit lower + v * (upper - lower) / maxValue in integers. For example, 30
    // + 50 * 300 / 100 = 180, and 360 / 7 = 51.4 becomes 51.
    QTest::newRow("50 of 100 points up") << 0 << 360 << 100 << 50 << 50 << 180;
    QTest::newRow("25 of 100 points left") << 0 << 360 << 100 << 25 << 25 << 90;
    QTest::newRow("from a lower bound") << 30 << 330 << 100 << 50 << 50 << 180;
    QTest::newRow("integer arithmetic") << 0 << 360 << 7 << 1 << 1 << 51;
    // With a maximum of 0 the value is held at 0 and the angle stays 0.
    QTest::newRow("maximum value 0 changes nothing") << 0 << 360 << 0 << 50 << 0 << 0;
}

void TestDialLine::dialSetValue()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(int, maxValue);
    QFETCH(int, v);
    QFETCH(int, value);
    QFETCH(int, angle);
    CustomDial dial;
    dial.setAngleRange(lower, upper);
    dial.setRange(0, maxValue);
    QSignalSpy changed(&dial, &CustomDial::valueChanged);
    dial.setValue(v);
    QCOMPARE(dial.value(), value);
    QCOMPARE(dial.angle(), angle);
    // Setting the value from code must not emit valueChanged. Only a drag reports a change.
    QCOMPARE(changed.count(), 0);
}

void TestDialLine::dialDrag_data()
{
    QTest::addColumn<int>("minValue");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<DialDrag>("drag");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("lastSignal");
    DialDrag quarter;
    quarter.from = 90;
    quarter.to = 180;
    // The dial starts at angle 0 and turns by how far the mouse goes round, not by where it ends.
    // A quarter turn (90 degrees of 360) on 0..100 gives 25.
    QTest::newRow("a quarter turn from 0 gives 25") << 0 << 0 << 360 << quarter << 90 << 25 << 25;
    DialDrag jump = quarter;
    jump.stepDegrees = 90;
    // A single move of 90 degrees is too large a step to count, so nothing turns and no signal is
    // sent (-1).
    QTest::newRow("one step past 20 degrees does not turn") << 0 << 0 << 360 << jump << 0 << 0 << -1;
    DialDrag back;
    back.from = 180;
    back.to = 90;
    // Turning back from angle 0 would go below the lower bound, so the dial stays at 0.
    QTest::newRow("turning back stops at the lower angle") << 0 << 0 << 360 << back << 0 << 0 << -1;
    DialDrag right = quarter;
    right.button = Qt::RightButton;
    QTest::newRow("the right button does not turn") << 0 << 0 << 360 << right << 0 << 0 << -1;
    DialDrag released = quarter;
    released.releaseFirst = true;
    QTest::newRow("moves after the release do not turn") << 0 << 0 << 360 << released << 0 << 0 << -1;
    DialDrag small;
    small.from = 90;
    small.to = 100;
    // A 10-degree turn maps to a value below 10, so the value is raised to the minimum of 10. The
    // angle follows the mouse to 10.
    QTest::newRow("the value is raised to its minimum") << 10 << 0 << 360 << small << 10 << 10 << 10;
    QTest::newRow("an angle span of 0 does not turn") << 0 << 90 << 90 << quarter << 0 << 0 << -1;
}

void TestDialLine::dialDrag()
{
    QFETCH(int, minValue);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(DialDrag, drag);
    QFETCH(int, angle);
    QFETCH(int, value);
    QFETCH(int, lastSignal);
    QWidget window;
    auto *dial = new CustomDial(&window);
    dial->resize(100, 100);
    dial->setAngleRange(lower, upper);
    dial->setRange(minValue, 100);
    window.show();
    // The window is made active so that the left press can give the dial focus. QTRY waits for
    // focus to arrive through events. A right press is not expected to take focus.
    QApplication::setActiveWindow(&window);
    QSignalSpy changed(dial, &CustomDial::valueChanged);
    sendMouse(dial, QEvent::MouseButtonPress, dialPoint(drag.from), drag.button, drag.button);
    if (drag.button == Qt::LeftButton)
        QTRY_VERIFY(dial->hasFocus());
    Qt::MouseButtons held = drag.button;
    if (drag.releaseFirst) {
        sendMouse(dial, QEvent::MouseButtonRelease, dialPoint(drag.from), drag.button, Qt::NoButton);
        held = Qt::NoButton;
    }
    const int direction = drag.to > drag.from ? 1 : -1;
    // The loop steps from from plus one step toward to and stops once it passes to. The quarter
    // turn sends 100, 110 ... 180, which is nine moves. The jump sends only 180.
    for (int a = drag.from + direction * drag.stepDegrees; direction * (drag.to - a) >= 0;
         a += direction * drag.stepDegrees)
        sendMouse(dial, QEvent::MouseMove, dialPoint(a), Qt::NoButton, held);
    QCOMPARE(dial->angle(), angle);
    QCOMPARE(dial->value(), value);
    // A lastSignal of -1 means no valueChanged at all. Otherwise the last emitted value must
    // match.
    if (lastSignal < 0) {
        QCOMPARE(changed.count(), 0);
    } else {
        QVERIFY(changed.count() > 0);
        QCOMPARE(changed.last().at(0).toInt(), lastSignal);
    }
}

void TestDialLine::dialNeedle_data()
{
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("v");
    QTest::addColumn<bool>("below");
    QTest::addColumn<bool>("above");
    QTest::newRow("angle 0 points down") << 360 << 0 << true << false;
    QTest::newRow("angle 180 points up") << 360 << 50 << false << true;
    QTest::newRow("a span of 0 draws nothing") << 0 << 0 << false << false;
}

void TestDialLine::dialNeedle()
{
    QFETCH(int, upper);
    QFETCH(int, v);
    QFETCH(bool, below);
    QFETCH(bool, above);
    CustomDial dial;
    dial.resize(40, 40);
    dial.setAngleRange(0, upper);
    dial.setValue(v);
    const QImage image = RenderOnTransparent(dial);
    // On a 40 x 40 dial the centre is (20, 20). (20, 30) lies below it and (20, 10) above it. An
    // opaque pixel at one of them shows which way the needle points.
    QCOMPARE(image.pixelColor(20, 30).alpha() == 255, below);
    QCOMPARE(image.pixelColor(20, 10).alpha() == 255, above);
    if (below)
        QCOMPARE(image.pixelColor(20, 30), QColor(Qt::white));
}

void TestDialLine::dialPicturesFixTheSize()
{
    QVERIFY(m_dir.isValid());
    const auto picture = [this](const char *name, const QSize &size) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::gray);
        const QString path = m_dir.filePath(QLatin1String(name));
        image.save(path, "PNG");
        return path;
    };
    CustomDial needleOnly;
    needleOnly.setNeedleImage(picture("needle.png", QSize(30, 30)));
    // A needle picture alone sets the dial to the picture's 30 x 30. With a background, the
    // background's 60 x 50 holds even though the needle is set after it.
    QCOMPARE(needleOnly.size(), QSize(30, 30));
    CustomDial both;
    both.setBackgroundImage(picture("back.png", QSize(60, 50)));
    both.setNeedleImage(picture("needle2.png", QSize(30, 30)));
    QCOMPARE(both.size(), QSize(60, 50));
    // A gray corner pixel shows that the background picture is painted.
    QCOMPARE(RenderOnTransparent(both).pixelColor(2, 2), QColor(Qt::gray));
}

void TestDialLine::lineFill_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QRect>("fill");
    // On a 300-wide line, levels fill 300 * value / (maximum - minimum) from the left. 25 gives 75
    // and 50 gives 150. 130 is held at the full 300.
    QTest::newRow("level 25 of 100") << 1200 << 0 << 100 << 25 << 0 << 0 << QRect(0, 0, 75, 6);
    QTest::newRow("second level mode") << 1400 << 0 << 100 << 50 << 0 << 0 << QRect(0, 0, 150, 6);
    QTest::newRow("level past the maximum is held there") << 1200 << 0 << 100 << 130 << 0 << 0
                                                          << QRect(0, 0, 300, 6);
    QTest::newRow("maximum 0 draws nothing") << 1200 << 0 << 0 << 10 << 0 << 0 << QRect();
    // The band is placed on a log scale from 20 to 20000, which spans three decades over 300
    // pixels. 200 is one decade in, at x 100. 2000 is two decades in, at x 200. 20000 reaches 300.
    QTest::newRow("band 200 to 2000 Hz") << 1300 << 20 << 20000 << 0 << 200 << 2000 << QRect(100, 0, 100, 6);
    QTest::newRow("band to the maximum runs to the edge") << 1300 << 20 << 20000 << 0 << 200 << 20000
                                                          << QRect(100, 0, 200, 6);
    // A start of 5 is below the minimum, so it is held at 20 and the band begins at x 0.
    QTest::newRow("band start held at the minimum") << 1300 << 20 << 20000 << 0 << 5 << 2000 << QRect(0, 0, 200, 6);
    QTest::newRow("any other mode fills all") << 0 << 0 << 100 << 0 << 0 << 0 << QRect(0, 0, 300, 6);
}

void TestDialLine::lineFill()
{
    QFETCH(int, mode);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QRect, fill);
    CustomLine line;
    line.resize(300, 6);
    line.setRange(minimum, maximum);
    line.setMode(mode);
    line.setValue(value);
    line.setStartFreq(start);
    line.setEndFreq(end);
    line.setFillColor(QStringLiteral("#ff0000"));
    QCOMPARE(line.fillRect(), fill);
    const QImage image = RenderOnTransparent(line);
    if (fill.isEmpty()) {
        // An empty fill paints nothing at all, not even the background, so the middle pixel stays
        // transparent.
        QCOMPARE(image.pixelColor(150, 3).alpha(), 0);
        return;
    }
    // The first and last columns of the fill must be red. The column just past the fill, if one
    // exists, must show the #2d2d2d background.
    QCOMPARE(image.pixelColor(fill.left(), 3), QColor(Qt::red));
    QCOMPARE(image.pixelColor(fill.right(), 3), QColor(Qt::red));
    if (fill.right() < 299)
        QCOMPARE(image.pixelColor(fill.right() + 1, 3), QColor("#2d2d2d"));
    // Without a fill colour only the background shows.
    CustomLine plain;
    plain.resize(300, 6);
    plain.setMode(mode);
    QCOMPARE(RenderOnTransparent(plain).pixelColor(fill.left(), 3), QColor("#2d2d2d"));
}

void TestDialLine::buttonStateColour_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("entered");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("ownColours");
    QTest::addColumn<QColor>("colour");
    // Default colours: #9aa3b3 normal, #3798f2 hover, white when selected. Selected wins over
    // hover. A disabled button ignores Enter.
    QTest::newRow("normal") << false << false << true << false << QColor("#9aa3b3");
    QTest::newRow("hover") << false << true << true << false << QColor("#3798f2");
    QTest::newRow("selected") << true << false << true << false << QColor("#fff");
    QTest::newRow("selected, hover, default colours") << true << true << true << false << QColor("#fff");
    QTest::newRow("disabled: no hover colour") << false << true << false << false << QColor("#9aa3b3");
    // With setColors, hover shows the second colour, and selected wins over hover with the third.
    QTest::newRow("own colours: hover") << false << true << true << true << QColor(Qt::green);
    QTest::newRow("own colours: selected and hovered") << true << true << true << true << QColor(Qt::blue);
}

void TestDialLine::buttonStateColour()
{
    QFETCH(bool, selected);
    QFETCH(bool, entered);
    QFETCH(bool, enabled);
    QFETCH(bool, ownColours);
    QFETCH(QColor, colour);
    LineButton button;
    if (ownColours)
        button.setColors(Qt::red, Qt::green, Qt::blue);
    button.setEnabled(enabled);
    button.setSelected(selected);
    QCOMPARE(button.isSelected(), selected);
    if (entered) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&button, &enter);
    }
    QCOMPARE(button.stateColor(), colour);
    QEvent leave(QEvent::Leave);
    // Leave is sent in every row, including rows that never entered, and must always clear the
    // hover state.
    QApplication::sendEvent(&button, &leave);
    QVERIFY(!button.isHovered());
}

void TestDialLine::buttonPaintsTextAndMarker()
{
    LineButton button;
    button.resize(100, 20);
    button.setText(QStringLiteral("HHHH"));
    button.setTextLeftOffset(14);
    button.setFontPixelSize(14);
    const QImage image = RenderOnTransparent(button);
    // The marker at the left edge, centred, in the state colour.
    QCOMPARE(image.pixelColor(4, 10), QColor("#9aa3b3"));
    // The button's own text is drawn once, from the left offset, in the same
    // colour (its fully covered pixels; the edges blend).
    int textPixels = 0;
    // Column 12 and beyond, past the marker, is where the text should be. Only fully opaque pixels
    // are counted and compared.
    for (int x = 12; x < 100; ++x) {
        for (int y = 0; y < 20; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 255)
                continue;
            ++textPixels;
            QCOMPARE(c, QColor("#9aa3b3"));
        }
    }
    // More than ten covered pixels proves that the text was drawn at all.
    QVERIFY(textPixels > 10);
    for (int y = 0; y < 20; ++y) {
        // Column 11 must stay clear, between the marker and the text at offset 14. Column 80 must
        // stay clear past where four 14-pixel letters end.
        QCOMPARE(image.pixelColor(11, y).alpha(), 0);
        QCOMPARE(image.pixelColor(80, y).alpha(), 0);
    }
}

QTEST_MAIN(TestDialLine)
#include "test_dial_line.moc"
