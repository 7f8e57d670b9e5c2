/*
 * Checks three small indicator widgets: the EQ marker (Circlewidget), the level bar
 * (TempLightPack) and the clickable label (NumLabel). The marker reads its band's type from the
 * shared g_CurGroup, where band n lives in output[0].eq[n - 1]. Tests write a type there either
 * before or after building a marker, to see when the marker takes it up. Halo frames are stepped
 * by hand through the nextAnimationFrame slot, and each rendered frame is compared with a picture
 * drawn directly with QPainter. Before every test, init runs InitKitTest and selects route 0.
 */
#include "KitTestSupport.h"

#include "widgets/Circlewidget.h"
#include "widgets/NumLabel.h"
#include "widgets/TempLightPack.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

class TestIndicators : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void markerLabelAndCursor_data();
    void markerLabelAndCursor();
    void allPassBandTakesItsColourAtNextPaint();
    void haloGrowsAndFades();
    void markerLooksAsDrawnInPlace_data();
    void markerLooksAsDrawnInPlace();
    void levelBarClampsAndFills_data();
    void levelBarClampsAndFills();
    void labelClicksAndColours();
};

void TestIndicators::init()
{
    InitKitTest();
    g_nCurRoute = 0;
}

void TestIndicators::markerLabelAndCursor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fixedFreq");
    QTest::addColumn<bool>("allPass");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("cursor");
    // The label names the band: "3" is band 3, whose type sits in eq[2]. "H" and "L" are the
    // crossover handles, band 0, which drag only sideways whatever the other flags say.
    QTest::newRow("band drags both ways") << "3" << false << false << 3 << int(Qt::SizeAllCursor);
    QTest::newRow("fixed frequency: gain only") << "3" << true << false << 3 << int(Qt::SizeVerCursor);
    QTest::newRow("all-pass: frequency only") << "3" << false << true << 3 << int(Qt::SizeHorCursor);
    QTest::newRow("high-pass handle") << "H" << false << false << 0 << int(Qt::SizeHorCursor);
    QTest::newRow("low-pass handle") << "L" << true << false << 0 << int(Qt::SizeHorCursor);
}

void TestIndicators::markerLabelAndCursor()
{
    QFETCH(QString, text);
    QFETCH(bool, fixedFreq);
    QFETCH(bool, allPass);
    QFETCH(int, band);
    QFETCH(int, cursor);
    // Band 3's type is eq[2], the band number less one. It is written before setNumText, so the
    // cursor chosen there already sees it.
    g_CurGroup.output[0].eq[2].nType = allPass ? EQ_TYPE_ALLPASS : EQ_TYPE_PEAK;
    Circlewidget marker;
    marker.m_bFixedFreq = fixedFreq;
    marker.setNumText(text);
    QCOMPARE(marker.bandNumber(), band);
    QCOMPARE(int(marker.cursor().shape()), cursor);
    // Crossover handles keep the marker colour whatever the bands are.
    if (band == 0) {
        // eq[0] would be band 1; making it all-pass must not recolour a handle, whose band number
        // is 0.
        g_CurGroup.output[0].eq[0].nType = EQ_TYPE_ALLPASS;
        QCOMPARE(marker.fillColor(), QColor("#22e5d2"));
    }
}

void TestIndicators::allPassBandTakesItsColourAtNextPaint()
{
    Circlewidget marker;
    marker.setNumText(QStringLiteral("7"));
    // Band 7 reads eq[6]. The type changes after setNumText, yet fillColor follows at once, so the
    // colour is looked up when asked. The cursor, chosen at setNumText, stays the two-way one.
    QCOMPARE(marker.fillColor(), QColor("#22e5d2"));
    g_CurGroup.output[0].eq[6].nType = EQ_TYPE_ALLPASS;
    QCOMPARE(marker.fillColor(), QColor("#37f123"));
    QCOMPARE(marker.cursor().shape(), Qt::SizeAllCursor);
}

void TestIndicators::haloGrowsAndFades()
{
    QWidget host;
    auto *marker = new Circlewidget(&host);
    marker->setGeometry(0, 0, 40, 40);
    QList<QPair<int, int>> frames;
    for (int i = 0; i < 16; ++i) {
        // Called by name through the meta-object, one frame per call, so the test steps the pulse
        // without a timer.
        QMetaObject::invokeMethod(marker, "nextAnimationFrame");
        frames.append({marker->haloRadius(), marker->haloOpacitySteps()});
    }
    // The radius starts at 6 and grows by 1 each frame. Opacity stays at 7 steps through frame 7
    // (radius 13), then loses a step per frame and reaches 0 at frame 14 (radius 20). Frame 15
    // starts over at radius 5.
    QCOMPARE(frames.first(), qMakePair(6, 7));
    QCOMPARE(frames.at(7), qMakePair(13, 7));
    QCOMPARE(frames.at(8), qMakePair(14, 6));
    QCOMPARE(frames.at(14), qMakePair(20, 0));
    QCOMPARE(frames.at(15).first, 5);

    marker->setAnimation(true);
    QVERIFY(marker->isAnimating());
    marker->setAnimation(false);
    QVERIFY(!marker->isAnimating());
    // A marker that was never placed stops its own animation.
    Circlewidget unplaced;
    unplaced.setGeometry(QRect());
    unplaced.setAnimation(true);
    // The unplaced marker stops on a later turn of the event loop, not inside setAnimation, so the
    // check retries.
    QTRY_VERIFY(!unplaced.isAnimating());
}

namespace {
// The marker as it is drawn in place: the halo, the 18-pixel circle over it
// and the label in the circle, on a backdrop.
QImage MarkerDrawnInPlace(const QSize &size, const QColor &backdrop, const QColor &fill, const QString &text,
                          int radius, int opacitySteps, const QFont &font)
{
    // RGB32 like the rendered widget, so the two are compared channel by channel with no alpha.
    QImage image(size, QImage::Format_RGB32);
    image.fill(backdrop);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing);
    // Origin at the centre: for 43×43, integer halving puts it at (21, 21), and the test requires
    // the marker to centre its drawing the same way.
    painter.translate(size.width() / 2, size.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // An opacity step is a tenth: 7 steps draw the halo at 0.7, and 0 steps leave it out.
    painter.setOpacity(opacitySteps * 0.1);
    painter.drawEllipse(QRect(-radius, -radius, 2 * radius, 2 * radius));
    painter.setOpacity(1.0);
    painter.setPen(fill);
    painter.drawEllipse(QRect(-9, -9, 18, 18));
    painter.setPen(QColor("#000"));
    painter.drawText(QRect(-9, -9, 18, 18), Qt::AlignCenter, text);
    return image;
}

// The largest difference in any one colour channel at any pixel. Both images must be the same
// size, as they are here (the host's size).
int LargestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}
} // namespace

// The marker copies pictures drawn once; what it shows is what drawing the
// halo, the circle and the label in place shows, in every frame of a pulse.
void TestIndicators::markerLooksAsDrawnInPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("backdrop");
    // Dark, grey and white backdrops, so the halo's blending is checked against each.
    QTest::newRow("a band on the dark plot") << "18" << QColor("#010100");
    QTest::newRow("the high-pass handle on the page") << "H" << QColor("#5D767F");
    QTest::newRow("a band on white") << "7" << QColor("#ffffff");
}

void TestIndicators::markerLooksAsDrawnInPlace()
{
    QFETCH(QString, text);
    QFETCH(QColor, backdrop);
    const QColor fill("#FAAA43");
    QWidget host;
    // The host fills its own background, so render() yields the backdrop behind the marker, just
    // as image.fill does in the drawn picture.
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, backdrop);
    host.setPalette(palette);
    auto *marker = new Circlewidget(&host);
    marker->setColor(fill);
    marker->setNumText(text);
    marker->setGeometry(0, 0, 43, 43);
    host.resize(marker->size());
    // 20 frames go past the restart at frame 15, so the wrap is compared too.
    for (int frame = 0; frame < 20; ++frame) {
        QMetaObject::invokeMethod(marker, "nextAnimationFrame");
        QImage shown(host.size(), QImage::Format_RGB32);
        host.render(&shown);
        // The radius and opacity are read after the frame advances, and the marker's own font is
        // used so the label glyphs match.
        const QImage drawn = MarkerDrawnInPlace(host.size(), backdrop, fill, text, marker->haloRadius(),
                                                marker->haloOpacitySteps(), marker->font());
        // Copied pictures may round a level apart from drawing in place.
        QVERIFY2(LargestDifference(shown, drawn) <= 2,
                 qPrintable(QStringLiteral("frame %1: %2").arg(frame).arg(LargestDifference(shown, drawn))));
    }
}

void TestIndicators::levelBarClampsAndFills_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("filled");
    // Range 0..150 on a 150-pixel bar is one pixel per unit, so the filled width equals the
    // clamped value: 200 clamps to 150 and -10 to 0.
    QTest::newRow("empty") << 0 << 0 << 0;
    QTest::newRow("half") << 75 << 75 << 75;
    QTest::newRow("above range is full") << 200 << 150 << 150;
    QTest::newRow("negative is empty") << -10 << 0 << 0;
}

void TestIndicators::levelBarClampsAndFills()
{
    QFETCH(int, value);
    QFETCH(int, stored);
    QFETCH(int, filled);
    TempLightPack bar;
    bar.resize(150, 10);
    bar.setRange(0, 150);
    bar.setValue(value);
    QCOMPARE(bar.value(), stored);
    QCOMPARE(bar.filledWidth(), filled);
    QImage image(bar.size(), QImage::Format_ARGB32);
    bar.render(&image);
    // Odd columns between the stripes show the fill or the background.
    const QColor background("#313A3D");
    // Column 149 stays background unless the bar is full, and column 1 is background only when it
    // is empty. For 75, columns below 75 are filled, so 149 is background and 1 is not.
    QCOMPARE(image.pixelColor(149, 5) == background, filled < 150);
    QCOMPARE(image.pixelColor(1, 5) == background, filled == 0);

    TempLightPack zero;
    // An empty range fills nothing, whatever the value.
    zero.setRange(0, 0);
    zero.resize(50, 10);
    zero.setValue(5);
    QCOMPARE(zero.filledWidth(), 0);
}

void TestIndicators::labelClicksAndColours()
{
    NumLabel label;
    QSignalSpy clicked(&label, &NumLabel::clicked);
    QSignalSpy doubled(&label, &NumLabel::doubleClicked);
    label.m_nClickNumber = 4;
    // Not clickable yet: a single click emits nothing, while a double click is reported
    // regardless.
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseDClick(&label, Qt::LeftButton);
    QCOMPARE(doubled.count(), 1);
    label.setClickable(true);
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 4);
    // With a channel set, one click emits twice: first the channel (2), then the click number (4),
    // so the count jumps from 1 to 3.
    label.setChannel(2, Qt::red);
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 3);
    QCOMPARE(clicked.at(1).at(0).toInt(), 2);
    QCOMPARE(clicked.at(2).at(0).toInt(), 4);

    label.setTextColor(QStringLiteral("#FAAA43"));
    QCOMPARE(label.styleSheet(), QStringLiteral("color:#FAAA43"));
    // showSignal flashes orange and then settles on white, not on the colour set before; QTRY
    // waits for the flash to end.
    label.showSignal();
    QCOMPARE(label.styleSheet(), QStringLiteral("color:#ffa000"));
    QTRY_COMPARE(label.styleSheet(), QStringLiteral("color:#fff"));
}

QTEST_MAIN(TestIndicators)
#include "test_indicators.moc"
