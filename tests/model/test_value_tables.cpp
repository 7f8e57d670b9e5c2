/*
 * Checks the model's lookup tables and unit conversions at their edges through Qt Test data-driven
 * slots: each _data slot lists rows of input and expected result, and its partner fetches one row
 * and calls the lookup. Every test starts from InitParamMemory, so what delayToUnit and flatness
 * write into g_CurGroup and g_EQBypassGroup never carries over. The rows fix clamping at both ends
 * of each table, which neighbour wins a tie, and a zero or false result for out-of-range channels,
 * units or geometry.
 */
#include "model/Model.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Table lookups and unit conversions, at the edges of each table. Every
// lookup that takes a byte from the device or a file must stay in bounds.
class TestValueTables : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function, so every test reads the same freshly reset
    // parameter memory.
    void init() { InitParamMemory(); }

    void tableShapes();
    void findFreqIndex_data();
    void findFreqIndex();
    void findCrossFreqIndex_data();
    void findCrossFreqIndex();
    void qTable_data();
    void qTable();
    void qValueToBWIndex_data();
    void qValueToBWIndex();
    void bwIndexRoundTrip();
    void bwIndexToQIsBounded();
    void gainCode_data();
    void gainCode();
    void roundToDecimals_data();
    void roundToDecimals();
    void textToDouble_data();
    void textToDouble();
    void infinityAndNaN();
    void delayToUnit_data();
    void delayToUnit();
    void coordinateMaps();
    void xPosToFreq_data();
    void xPosToFreq();
    void degenerateGeometry();
    void flatness();
};

void TestValueTables::tableShapes()
{
    // The frequency grid runs from 19.7 Hz at index 0 to 20 kHz at index 240, with 1 kHz at 136;
    // the loop requires each entry to exceed the one before and reports the first index that does
    // not.
    QCOMPARE(g_dFreqTable.front(), 19.7);
    QCOMPARE(g_dFreqTable[136], 1000.0);
    QCOMPARE(g_dFreqTable.back(), 20000.0);
    for (size_t i = 1; i < g_dFreqTable.size(); ++i)
        QVERIFY2(g_dFreqTable[i] > g_dFreqTable[i - 1], qPrintable(QString::number(i)));
    QCOMPARE(g_nCrossFreqTable.front(), 20);
    QCOMPARE(g_nCrossFreqTable.back(), 20000);
    // One delay step is 1/96 ms, so 96 steps are 1 ms and 1920 steps are 20 ms.
    QCOMPARE(g_dDelayStep * 96, 1.0);
}

void TestValueTables::findFreqIndex_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("index");
    // Inputs below or above the grid, zero included, clamp to index 0 or 240; rows named as ties
    // expect the higher of the two indices.
    QTest::newRow("first entry") << 19.7 << 0;
    QTest::newRow("below the grid") << 5.0 << 0;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("last entry") << 20000.0 << 240;
    QTest::newRow("past the grid") << 25000.0 << 240;
    QTest::newRow("tie 20 goes up") << 20.0 << 1;
    QTest::newRow("tie 1015 goes up") << 1015.0 << 137;
    QTest::newRow("999 nearer 1000") << 999.0 << 136;
    QTest::newRow("19585") << 19585.0 << 239;
}

void TestValueTables::findFreqIndex()
{
    QFETCH(double, hz);
    QFETCH(int, index);
    QCOMPARE(FindFreqIndex(hz), index);
}

void TestValueTables::findCrossFreqIndex_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("index");
    // Anything past the last crossover entry, up to 65535, still returns its index 53.
    QTest::newRow("20") << 20 << 0;
    QTest::newRow("21") << 21 << 1;
    QTest::newRow("below") << 0 << 0;
    QTest::newRow("20000") << 20000 << 53;
    QTest::newRow("past the list finds its last entry") << 20001 << 53;
    QTest::newRow("65535") << 65535 << 53;
}

void TestValueTables::findCrossFreqIndex()
{
    QFETCH(int, hz);
    QFETCH(int, index);
    QCOMPARE(FindCrossFreqIndex(hz), index);
}

void TestValueTables::qTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("q");
    QTest::newRow("0.05 octave") << 0 << 28.852;
    QTest::newRow("one octave") << 95 << 1.414;
    QTest::newRow("three octaves") << 295 << 0.404;
}

void TestValueTables::qTable()
{
    QFETCH(int, index);
    QFETCH(double, q);
    QCOMPARE(g_dQTable[size_t(index)], q);
}

void TestValueTables::qValueToBWIndex_data()
{
    QTest::addColumn<double>("q");
    QTest::addColumn<int>("index");
    // Q falls as the index rises, so any Q above the first entry gives 0 and any Q at or below the
    // last, zero included, gives 295; 1.4139 does not match the one-octave entry and lands on 96.
    QTest::newRow("above the first entry") << 40.0 << 0;
    QTest::newRow("first entry") << 28.852 << 0;
    QTest::newRow("one octave") << 1.414 << 95;
    QTest::newRow("just below 1.414") << 1.4139 << 96;
    QTest::newRow("last entry") << 0.404 << 295;
    QTest::newRow("below the last entry") << 0.1 << 295;
    QTest::newRow("zero") << 0.0 << 295;
}

void TestValueTables::qValueToBWIndex()
{
    QFETCH(double, q);
    QFETCH(int, index);
    QCOMPARE(QValueToBWIndex(q), index);
}

void TestValueTables::bwIndexRoundTrip()
{
    for (int i = 0; i < kQEntries; ++i) {
        // Neighbouring entries can round to the same three decimals; the
        // lookup then finds the first of them.
        const int back = QValueToBWIndex(g_dQTable[size_t(i)]);
        QVERIFY2(g_dQTable[size_t(back)] == g_dQTable[size_t(i)], qPrintable(QString::number(i)));
    }
}

void TestValueTables::bwIndexToQIsBounded()
{
    // Indices past either end clamp: 296 and 65535 give the last Q, -1 the first.
    QCOMPARE(BWIndexToQ(295), 0.404);
    QCOMPARE(BWIndexToQ(296), 0.404);
    QCOMPARE(BWIndexToQ(65535), 0.404);
    QCOMPARE(BWIndexToQ(-1), 28.852);
}

void TestValueTables::gainCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("dB");
    // The rows fit 0.1 dB per code around 600: 720 gives (720 - 600) / 10 = 12 dB, 605 gives 0.5
    // dB and 0 gives -60 dB.
    QTest::newRow("gain code 600") << 600 << 0.0;
    QTest::newRow("720") << 720 << 12.0;
    QTest::newRow("480") << 480 << -12.0;
    QTest::newRow("0") << 0 << -60.0;
    QTest::newRow("605") << 605 << 0.5;
}

void TestValueTables::gainCode()
{
    QFETCH(int, code);
    QFETCH(double, dB);
    QCOMPARE(GainCodeToDB(code), dB);
}

void TestValueTables::roundToDecimals_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("expected");
    // Half rounds up, 1/96 = 0.0104 becomes 0.010, a negative count acts as zero decimals (2.56
    // gives 3) and a negative input is cut toward zero, so -1.2346 gives -1.234.
    QTest::newRow("half up") << 1.2345 << 3 << 1.235;
    QTest::newRow("down") << 1.2344 << 3 << 1.234;
    QTest::newRow("zero") << 0.0 << 3 << 0.0;
    QTest::newRow("20 ms") << 20.0 << 3 << 20.0;
    QTest::newRow("one step") << 1.0 / 96 << 3 << 0.010;
    QTest::newRow("negative count") << 2.56 << -1 << 3.0;
    QTest::newRow("negative cuts toward zero") << -1.2346 << 3 << -1.234;
}

void TestValueTables::roundToDecimals()
{
    QFETCH(double, x);
    QFETCH(int, count);
    QFETCH(double, expected);
    QVERIFY2(std::fabs(RoundToDecimals(x, count) - expected) < 1e-12,
             qPrintable(QString::number(RoundToDecimals(x, count), 'g', 17)));
}

void TestValueTables::textToDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // A trailing unit or a space after the sign is skipped; a second sign, a second point, an
    // empty string or text without digits all give 0.
    QTest::newRow("unit suffix") << QStringLiteral("12.5ms") << 12.5;
    QTest::newRow("spaced sign") << QStringLiteral("-3 dB") << -3.0;
    QTest::newRow("two signs") << QStringLiteral("1-2") << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("no digits") << QStringLiteral("关闭") << 0.0;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << 0.0;
}

void TestValueTables::textToDouble()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(TextToDouble(text), value);
}

void TestValueTables::infinityAndNaN()
{
    QVERIFY(IsInfinity(std::numeric_limits<double>::infinity()));
    QVERIFY(IsInfinity(-std::numeric_limits<double>::infinity()));
    QVERIFY(!IsInfinity(std::numeric_limits<double>::max()));
    QVERIFY(!IsInfinity(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(IsNaN(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!IsNaN(1.0));
}

void TestValueTables::delayToUnit_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("expected");
    // Units 4, 5 and 6 are ms, cm and inch. 1920 steps are 20 ms; at 346 m/s that is 692 cm, and
    // 692 / 2.54 expects 272. Six steps are 0.0625 ms, which rounds to 0.063.
    QTest::newRow("20 ms exactly") << 1920 << 4 << 20.0;
    QTest::newRow("one step ms") << 1 << 4 << 0.010;
    QTest::newRow("48 steps") << 48 << 4 << 0.5;
    QTest::newRow("6 steps: 0.0625 rounds half up") << 6 << 4 << 0.063;
    QTest::newRow("18 steps: 0.1875 rounds half up") << 18 << 4 << 0.188;
    QTest::newRow("20 ms in cm at 346 m/s") << 1920 << 5 << 692.0;
    QTest::newRow("20 ms in inch at 346 m/s") << 1920 << 6 << 272.0;
    QTest::newRow("zero inch") << 0 << 6 << 0.0;
    QTest::newRow("unknown unit") << 1920 << 7 << 0.0;
}

void TestValueTables::delayToUnit()
{
    QFETCH(int, code);
    QFETCH(int, unit);
    QFETCH(double, expected);
    // Each row writes channel 2's record; channel 12 lies outside the records and must give 0 in
    // every unit.
    g_CurGroup.output[2].nDelay = quint16(code);
    QCOMPARE(DelayToUnit(2, unit), expected);
    QCOMPARE(SpeedOfSound(), 346.0);
    QCOMPARE(DelayToUnit(12, unit), 0.0);
}

void TestValueTables::coordinateMaps()
{
    // Gain maps +12 dB to the top, 0 to the middle and -12 to the bottom, while the inverse spans
    // 12.5 dB each way: y 130 of 240 gives 12.5 - 130 / 240 × 25 ≈ -1.04, cut to -1.
    QCOMPARE(GainToYPos(12, 240), 0);
    QCOMPARE(GainToYPos(0, 240), 120);
    QCOMPARE(GainToYPos(-12, 240), 240);
    QCOMPARE(GainToYPosF(0, 240), 120.0f);
    QCOMPARE(YPosToGain(0, 240), 12.5);
    QCOMPARE(YPosToGain(240, 240), -12.5);
    QCOMPARE(int(YPosToGain(130, 240)), -1);
    // Three decades, 20 Hz to 20 kHz, fill the width on a log scale; 200 Hz is one decade in, 301
    // / 3 = 100.3, kept as 100.
    QCOMPARE(FreqToXPos(20, 300), 0);
    QCOMPARE(FreqToXPos(20000, 300), 300);
    QCOMPARE(FreqToXPos(200, 301), 100);   // width / 3 in whole numbers
    QCOMPARE(FreqToXPosF(20, 300), 2.0f);
}

void TestValueTables::xPosToFreq_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("hz");
    // Frequency is 20 × 10^(3x / width) in whole hertz: x 299 gives 20 × 10^2.99 ≈ 19544.7, kept
    // as 19544; x outside the plot clamps to 20 or 20000.
    QTest::newRow("left edge") << 0 << 20;
    QTest::newRow("one decade") << 100 << 200;
    QTest::newRow("last pixel") << 299 << 19544;
    QTest::newRow("right edge") << 300 << 20000;
    QTest::newRow("past the right") << 500 << 20000;
    QTest::newRow("left of the plot") << -10 << 20;
}

void TestValueTables::xPosToFreq()
{
    QFETCH(int, x);
    QFETCH(int, hz);
    QCOMPARE(XPosToFreq(x, 300), hz);
}

void TestValueTables::degenerateGeometry()
{
    // A frequency of 0 (a zeroed record) and an empty plot stay finite.
    QCOMPARE(FreqToXPos(0, 300), 0);
    // A zero width or height falls back to 20 Hz and 0 dB.
    QCOMPARE(XPosToFreq(5, 0), 20);
    QCOMPARE(YPosToGain(5, 0), 0.0);
}

void TestValueTables::flatness()
{
    // Gain code 600 is flat, so one band at 601 marks channel 3; channel 4 stays flat, kind 3
    // reads the music EQ, the backup check reads g_EQBypassGroup, and channel 12 reports flat.
    QVERIFY(!IsEQNotFlat(3, kEQKindOutput));
    g_CurGroup.output[3].eq[30].nGain = 601;
    QVERIFY(IsEQNotFlat(3, kEQKindOutput));
    QVERIFY(!IsEQNotFlat(4, kEQKindOutput));
    QVERIFY(!IsEQNotFlat(0, 3));
    g_CurGroup.music.eq[9].nGain = 580;
    QVERIFY(IsEQNotFlat(0, 3));
    QVERIFY(!IsBackupEQNotFlat(3, kEQKindOutput));
    g_EQBypassGroup.output[3].eq[0].nGain = 700;
    QVERIFY(IsBackupEQNotFlat(3, kEQKindOutput));
    QVERIFY(!IsEQNotFlat(12, kEQKindOutput));
}

QTEST_GUILESS_MAIN(TestValueTables)
#include "test_value_tables.moc"
