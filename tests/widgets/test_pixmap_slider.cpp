/*
 * Tests PixmapSlider, a slider drawn from groove, filled and handle pictures, building each slider
 * from solid-colour PNGs written to a temporary directory. makeSlider fixes the geometry every
 * test relies on: a 210-pixel groove and a 10-pixel handle leave 200 pixels of travel, with the
 * handle centre between 5 and 205. press, move and release send mouse events straight to the
 * slider, so drags run without a shown window except in the focus test. The tests cover clamping
 * and signals, keyboard steps, the value-to-pixel mapping in both orientations, clicks on and
 * beside the handle, drags, mouse locking, focus hand-off, painting and an empty range.
 */
#include "KitTestSupport.h"

#include "widgets/PixmapSlider.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Solid colours for the groove, filled and handle pictures; the render test compares pixels
// against these exact values.
const QColor kGroove(Qt::red);
const QColor kFilled(Qt::green);
const QColor kHandle(Qt::blue);
}

class TestPixmapSlider : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void orientationAndSizeFollowTheGroove();
    void setValueClampsAndNotifies();
    void stepsByPageStep();
    void valuePixelMapping_data();
    void valuePixelMapping();
    void pressOnHandleKeepsValue();
    void pressBesideHandleStepsOnce_data();
    void pressBesideHandleStepsOnce();
    void dragStopsAtTheEnds();
    void dragOnWideRangeGivesMappedValues();
    void lockedMouseIgnoresPresses();
    void pressGivesFocusWidgetTheFocus();
    void filledPartIsRevealedUpToTheHandle_data();
    void filledPartIsRevealedUpToTheHandle();
    void degenerateRangeKeepsHandleAtStart();

private:
    QString picture(const QString &name, const QSize &size, const QColor &colour);
    void makeSlider(PixmapSlider &slider, bool vertical, int min, int max);
    void press(PixmapSlider &slider, const QPoint &at);
    void move(PixmapSlider &slider, const QPoint &to);
    void release(PixmapSlider &slider, const QPoint &at);

    // Holds the generated PNG files; it must be valid before any slider is built, which
    // initTestCase checks.
    QTemporaryDir m_dir;
};

void TestPixmapSlider::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestPixmapSlider::init()
{
    InitKitTest();
}

// Writes a PNG of one solid colour into the temporary directory and returns its path; reusing a
// name overwrites the earlier file, so each slider gets pictures of its own orientation.
QString TestPixmapSlider::picture(const QString &name, const QSize &size, const QColor &colour)
{
    const QString path = m_dir.filePath(name + QStringLiteral(".png"));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// Groove 210 x 20 (or 20 x 210), handle 10 pixels along the travel: a travel of 200.
void TestPixmapSlider::makeSlider(PixmapSlider &slider, bool vertical, int min, int max)
{
    const QSize groove = vertical ? QSize(20, 210) : QSize(210, 20);
    const QSize handle = vertical ? QSize(20, 10) : QSize(10, 20);
    slider.setGrooveImages(picture(QStringLiteral("groove"), groove, kGroove),
                           picture(QStringLiteral("filled"), groove, kFilled));
    slider.setThumbImages(picture(QStringLiteral("handle"), handle, kHandle), QString());
    slider.setRange(min, max);
}

void TestPixmapSlider::press(PixmapSlider &slider, const QPoint &at)
{
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, at);
}

void TestPixmapSlider::move(PixmapSlider &slider, const QPoint &to)
{
    // Built by hand so that buttons() reports the left button held during the move, as a drag
    // needs.
    QMouseEvent e(QEvent::MouseMove, to, slider.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &e);
}

void TestPixmapSlider::release(PixmapSlider &slider, const QPoint &at)
{
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, at);
}

void TestPixmapSlider::orientationAndSizeFollowTheGroove()
{
    PixmapSlider horizontal;
    makeSlider(horizontal, false, 0, 200);
    // The orientation comes from the groove's shape, and the widget takes the groove's size.
    QVERIFY(!horizontal.isVertical());
    QCOMPARE(horizontal.size(), QSize(210, 20));
    PixmapSlider vertical;
    makeSlider(vertical, true, 0, 200);
    QVERIFY(vertical.isVertical());
    QCOMPARE(vertical.size(), QSize(20, 210));
}

void TestPixmapSlider::setValueClampsAndNotifies()
{
    PixmapSlider slider;
    makeSlider(slider, false, 0, 200);
    QSignalSpy changed(&slider, &PixmapSlider::valueChanged);
    // 500 is clamped to 200 and reported once, carrying the clamped value.
    slider.setValue(500, true);
    QCOMPARE(slider.value(), 200);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 200);
    // A notifying set reports even when the value does not change.
    slider.setValue(200, true);
    QCOMPARE(changed.count(), 2);
    // A quiet set clamps -5 to 0 without a signal.
    slider.setValue(-5, false);
    QCOMPARE(slider.value(), 0);
    QCOMPARE(changed.count(), 2);
    // A new range does not clamp until the next value.
    slider.setValue(150, false);
    slider.setRange(0, 100);
    QCOMPARE(slider.value(), 150);
}

void TestPixmapSlider::stepsByPageStep()
{
    PixmapSlider slider;
    makeSlider(slider, true, 0, 66);
    slider.setValue(65, false);
    QSignalSpy changed(&slider, &PixmapSlider::valueChanged);
    // The default step is one: 65 goes to 66, and the second step up is held at 66 but still
    // reports, so the count of three covers both steps up and the step down.
    slider.stepUp();
    slider.stepUp();
    QCOMPARE(slider.value(), 66);
    // With page step 10, 66 steps down to 56.
    slider.setPageStep(10);
    slider.stepDown();
    QCOMPARE(slider.value(), 56);
    QCOMPARE(changed.count(), 3);
}

void TestPixmapSlider::valuePixelMapping_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("pixel");
    // A travel of 200 over a range of 200 is one pixel per value, offset by half the 10-pixel
    // handle: value 0 sits at 5 and 200 at 205.
    QTest::newRow("horizontal min at left") << false << 0 << 5;
    QTest::newRow("horizontal max at right") << false << 200 << 205;
    QTest::newRow("horizontal middle") << false << 100 << 105;
    // Vertical runs the other way, max at the top, so 150 sits at 5 + (200 - 150) = 55.
    QTest::newRow("vertical max at top") << true << 200 << 5;
    QTest::newRow("vertical min at bottom") << true << 0 << 205;
    QTest::newRow("vertical middle") << true << 150 << 55;
}

void TestPixmapSlider::valuePixelMapping()
{
    QFETCH(bool, vertical);
    QFETCH(int, value);
    QFETCH(int, pixel);
    PixmapSlider slider;
    makeSlider(slider, vertical, 0, 200);
    // Both directions are checked, so the mapping must round-trip for every row.
    QCOMPARE(slider.valueToPixel(value), pixel);
    QCOMPARE(slider.pixelToValue(pixel), value);
}

void TestPixmapSlider::pressOnHandleKeepsValue()
{
    PixmapSlider slider;
    makeSlider(slider, false, 0, 200);
    slider.setValue(100, false);
    QSignalSpy clicked(&slider, &PixmapSlider::sliderClicked);
    QSignalSpy changed(&slider, &PixmapSlider::valueChanged);
    // Value 100 puts the handle centre at 105, spanning 100 to 110, so 107 is on the handle: a
    // click is reported but the value stays.
    press(slider, QPoint(107, 10));
    release(slider, QPoint(107, 10));
    QCOMPARE(slider.value(), 100);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(changed.count(), 0);
    QVERIFY(slider.isPressedLook());
}

void TestPixmapSlider::pressBesideHandleStepsOnce_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("expected");
    // With value 100 the handle is at 105; a press on the low side steps down by one and on the
    // high side up by one, and vertically the top is the high side.
    QTest::newRow("horizontal left of handle") << false << QPoint(30, 10) << 99;
    QTest::newRow("horizontal right of handle") << false << QPoint(180, 10) << 101;
    QTest::newRow("vertical above handle") << true << QPoint(10, 30) << 101;
    QTest::newRow("vertical below handle") << true << QPoint(10, 180) << 99;
}

void TestPixmapSlider::pressBesideHandleStepsOnce()
{
    QFETCH(bool, vertical);
    QFETCH(QPoint, at);
    QFETCH(int, expected);
    PixmapSlider slider;
    makeSlider(slider, vertical, 0, 200);
    slider.setValue(100, false);
    QSignalSpy changed(&slider, &PixmapSlider::valueChanged);
    press(slider, at);
    QCOMPARE(slider.value(), expected);
    // Holding the press for 20 ms must not repeat the step, and the release adds no change, so one
    // signal in all.
    QTest::qWait(20);
    QCOMPARE(slider.value(), expected);
    release(slider, at);
    QCOMPARE(changed.count(), 1);
}

void TestPixmapSlider::dragStopsAtTheEnds()
{
    PixmapSlider slider;
    makeSlider(slider, false, 0, 200);
    slider.setValue(100, false);
    // Grab the handle at its centre; moves past either end clamp to 200 and 0, and x 55 maps to 55
    // - 5 = 50.
    press(slider, QPoint(105, 10));
    move(slider, QPoint(400, 10));
    QCOMPARE(slider.value(), 200);
    move(slider, QPoint(-300, 10));
    QCOMPARE(slider.value(), 0);
    move(slider, QPoint(55, 10));
    QCOMPARE(slider.value(), 50);
    release(slider, QPoint(55, 10));
    // Without a grabbed handle, moves change nothing.
    move(slider, QPoint(150, 10));
    QCOMPARE(slider.value(), 50);
}

void TestPixmapSlider::dragOnWideRangeGivesMappedValues()
{
    PixmapSlider slider;
    // Range 600 over 200 pixels is three values per pixel, so every value reached by dragging is a
    // multiple of 3, ending at 600 at x 205.
    makeSlider(slider, false, 0, 600);
    slider.setValue(0, false);
    press(slider, QPoint(5, 10));
    QSet<int> values;
    for (int x = 5; x <= 205; ++x) {
        move(slider, QPoint(x, 10));
        values.insert(slider.value());
    }
    release(slider, QPoint(205, 10));
    for (int v : values)
        QVERIFY2(v % 3 == 0, qPrintable(QString::number(v)));
    QCOMPARE(slider.value(), 600);
    // Keyboard steps are still one value, not one pixel's worth: 600 goes to 599.
    slider.stepDown();
    QCOMPARE(slider.value(), 599);
}

void TestPixmapSlider::lockedMouseIgnoresPresses()
{
    PixmapSlider slider;
    makeSlider(slider, false, 0, 200);
    slider.setValue(100, false);
    // While locked, a press beside the handle neither steps nor reports a click.
    slider.setMouseLocked(true);
    QSignalSpy clicked(&slider, &PixmapSlider::sliderClicked);
    press(slider, QPoint(30, 10));
    release(slider, QPoint(30, 10));
    QCOMPARE(slider.value(), 100);
    QCOMPARE(clicked.count(), 0);
}

void TestPixmapSlider::pressGivesFocusWidgetTheFocus()
{
    QWidget window;
    auto *slider = new PixmapSlider(&window);
    auto *field = new QLineEdit(&window);
    // The line edit sits below the 210-pixel-tall vertical slider so the two do not overlap.
    field->move(0, 220);
    makeSlider(*slider, true, 0, 200);
    slider->setFocusWidget(field, true);
    window.show();
    QApplication::setActiveWindow(&window);
    // A press beside the handle passes focus to the line edit; QTRY_VERIFY lets the event loop
    // deliver the focus change.
    press(*slider, QPoint(10, 30));
    QTRY_VERIFY(field->hasFocus());
    release(*slider, QPoint(10, 30));
}

void TestPixmapSlider::filledPartIsRevealedUpToTheHandle_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QPoint>("filled");
    QTest::addColumn<QPoint>("empty");
    // Value 100 puts the handle at pixel 105 in both orientations; the filled picture shows on one
    // side of it and the plain groove on the other.
    QTest::newRow("horizontal from the left") << false << QPoint(20, 10) << QPoint(190, 10);
    QTest::newRow("vertical from the top") << true << QPoint(10, 20) << QPoint(10, 190);
}

void TestPixmapSlider::filledPartIsRevealedUpToTheHandle()
{
    QFETCH(bool, vertical);
    QFETCH(QPoint, filled);
    QFETCH(QPoint, empty);
    PixmapSlider slider;
    makeSlider(slider, vertical, 0, 200);
    slider.setValue(100, false);
    // A black background shows through wherever the pictures leave a pixel uncovered.
    QImage image(slider.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    slider.render(&image);
    QCOMPARE(image.pixelColor(filled), kFilled);
    QCOMPARE(image.pixelColor(empty), kGroove);
    QCOMPARE(image.pixelColor(vertical ? QPoint(10, 105) : QPoint(105, 10)), kHandle);
}

void TestPixmapSlider::degenerateRangeKeepsHandleAtStart()
{
    PixmapSlider slider;
    makeSlider(slider, false, 5, 5);
    slider.setValue(5, false);
    // An empty range maps its one value to the start position 5 instead of dividing by a zero
    // span, and dragging leaves the value at 5.
    QCOMPARE(slider.valueToPixel(5), 5);
    press(slider, QPoint(150, 10));
    move(slider, QPoint(160, 10));
    QCOMPARE(slider.value(), 5);
}

// Creates the application and runs each private slot as a test, with init before every one.
QTEST_MAIN(TestPixmapSlider)
#include "test_pixmap_slider.moc"
