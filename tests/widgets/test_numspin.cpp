/*
 * Exercises NumSpin, a spin box whose shown text and parsing depend on a type code, a range of raw
 * codes, a step and a display offset. Table-driven tests pass a SpinSetup row through configure()
 * into a fresh spin box and check formatting, parsing, round trips, stepping and validation.
 * Widget tests show a real window, give the field focus and drive it with keys, wheel events and
 * focus changes, while QSignalSpy counts spinValue_Changed. Load tests call setValueChecked with
 * codes outside the range and read back the questions recorded by a ScriptedMsgPresenter,
 * including the single question allowed per DataErrorQuestionOnce scope.
 */
#include "KitTestSupport.h"

#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {
// One configuration row. type picks the formatting rule, min and max bound the raw code, and step
// and offset shape the shown number. For the gain, level and scaled types the rows below show the
// text as (code - offset) / step. For example, band gain {2, 480, 720, 10, 600} shows code 615 as
// (615 - 600) / 10 = 1.5.
struct SpinSetup {
    int type;
    int min;
    int max;
    // A double because setDoubleStep takes one. The gain types use 10 codes per shown unit, and
    // the scaled type uses 40.
    double step;
    // For most types this is the code shown as zero, as with master level, where 60 shows 0dB. The
    // percent type counts down from it instead: offset 100 and code 30 give 70%.
    int offset;
};

// Every test builds its NumSpin through this helper, so rows differ only in data.
void configure(NumSpin &spin, const SpinSetup &s)
{
    spin.setNumType(s.type, false);
    spin.setValueRange(s.min, s.max);
    spin.setDoubleStep(s.step);
    spin.setDisplayOffset(s.offset);
}

// Key by key, as a keyboard types it; characters outside ASCII ("关闭", the
// degree sign) come as text of a key the toolkit has no code for.
void typeText(QWidget *widget, const QString &text)
{
    // Each character becomes its own key event, so the validator sees the text grow one keystroke
    // at a time, just as it does for a person typing.
    for (const QChar c : text) {
        // keyClick's char overload carries only a Latin-1 key, so anything at or above 0x80 is
        // sent as the event text of Key_unknown instead. QLineEdit inserts that text as typed.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
} // namespace
// Declared at global scope, outside the anonymous namespace's braces, so that
// QTest::addColumn<SpinSetup> and QFETCH can hold rows of this type in a QVariant.
Q_DECLARE_METATYPE(SpinSetup)

class TestNumSpin : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as a test function. initTestCase runs once before all of them
    // and init runs before each one. Each name_data slot fills the row table that the slot with
    // the matching name then runs once per row.
    void initTestCase();
    void init();
    void textFromValue_data();
    void textFromValue();
    void textToValue_data();
    void textToValue();
    void shownTextReadsBack_data();
    void shownTextReadsBack();
    void steps_data();
    void steps();
    void keysAndWheelStepWhenFocused();
    void wheelWithoutFocusIsLeftToTheParent();
    void typingReplacesTextAndFocusOutCommits();
    void typingIntoFieldWithSuffix();
    void readOnlyFieldIgnoresKeysAndWheel();
    void commitClampsToRange();
    void specialValueTextIsTheMinimum();
    void validatorKeepsEveryKeystroke_data();
    void validatorKeepsEveryKeystroke();
    void typedTextCommitsOnlyNumbersOfTheField_data();
    void typedTextCommitsOnlyNumbersOfTheField();
    void loadInRangeIsSilent();
    void loadOutOfRangeAsks_data();
    void loadOutOfRangeAsks();
    void reloadScopeAsksOnce();
    void displayOnlyFieldClampsSilently();
    void gainCodeToDB();
};

void TestNumSpin::initTestCase()
{
    // Registers the type at run time before any data slot builds a table column of it.
    qRegisterMetaType<SpinSetup>();
}

void TestNumSpin::init()
{
    // Runs before every test function, so global state changed by one test, such as the gain step
    // or the connection flag, cannot leak into the next.
    InitKitTest();
    g_nTemperature = 75;
    // The gain step that the step rows assume unless a row passes another. steps() overrides it
    // per row.
    g_nEQGainStep = 1;
    // Disconnected, with no reset requested. loadOutOfRangeAsks sets the connection per row and
    // then checks whether the reset flag was raised.
    g_bConnected = false;
    g_bReqFactoryReset = false;
}

// Expected texts are what Qt's own number formatting gives for the shown quantity.
void TestNumSpin::textFromValue_data()
{
    QTest::addColumn<SpinSetup>("setup");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    // The Q type reads a table rather than a formula. Code 0 holds the largest value and 295 the
    // smallest, so the text falls as the code rises.
    const SpinSetup q{0, 0, 295, 1, 0};
    QTest::newRow("Q min") << q << 0 << "28.852";
    QTest::newRow("Q max") << q << 295 << "0.404";
    QTest::newRow("Q middle") << q << 60 << "2.201";
    const SpinSetup freq{1, 20, 20000, 1, 0};
    QTest::newRow("int min") << freq << 20 << "20";
    QTest::newRow("int max") << freq << 20000 << "20000";
    QTest::newRow("int middle") << freq << 1000 << "1000";
    // Band gain keeps one decimal. Code 480 gives (480 - 600) / 10 = -12.0, and 720 gives +12.0
    // with no plus sign.
    const SpinSetup gain{2, 480, 720, 10, 600};
    QTest::newRow("gain min") << gain << 480 << "-12.0";
    QTest::newRow("gain max") << gain << 720 << "12.0";
    QTest::newRow("gain middle") << gain << 615 << "1.5";
    QTest::newRow("gain code 600") << gain << 600 << "0.0";
    // With step 4, code 601 is (601 - 600) / 4 = 0.25, shown as 0.3. A tie at one decimal
    // therefore rounds up.
    QTest::newRow("gain tie") << SpinSetup{2, 480, 720, 4, 600} << 601 << "0.3";
    // Channel gain appends dB with no space: (355 - 600) / 10 = -24.5dB. Type 32 formats the same
    // way.
    const SpinSetup chGain{3, 0, 600, 10, 600};
    QTest::newRow("dB min") << chGain << 0 << "-60.0dB";
    QTest::newRow("dB max") << chGain << 600 << "0.0dB";
    QTest::newRow("dB middle") << chGain << 355 << "-24.5dB";
    QTest::newRow("dB alt type") << SpinSetup{32, 0, 600, 10, 600} << 355 << "-24.5dB";
    // Here 96 codes make 1 ms, so 1920 / 96 = 20.000 ms. Code 6 is 0.0625 ms, a tie shown as
    // 0.063, and code 3 is 0.03125 ms, shown as 0.031.
    const SpinSetup ms{4, 0, 1920, 1, 0};
    QTest::newRow("ms min") << ms << 0 << "0.000 ms";
    QTest::newRow("ms max is 20") << ms << 1920 << "20.000 ms";
    QTest::newRow("ms middle") << ms << 96 << "1.000 ms";
    QTest::newRow("ms tie rounds up") << ms << 6 << "0.063 ms";
    QTest::newRow("ms below tie") << ms << 3 << "0.031 ms";
    // Centimetres use one decimal on the same codes. Code 96 (1 ms) is 34.6 cm, and 1920 (20 ms)
    // is 20 × 34.6 = 692.0 cm.
    const SpinSetup cm{5, 0, 1920, 1, 0};
    QTest::newRow("cm min") << cm << 0 << "0.0 cm";
    QTest::newRow("cm max") << cm << 1920 << "692.0 cm";
    QTest::newRow("cm middle") << cm << 96 << "34.6 cm";
    // Inches at the same codes: 96 is 13.6 inch and 1920 is 272.4 inch. The code just below the
    // maximum is one tenth lower, so the last digit tracks single codes.
    const SpinSetup inch{6, 0, 1920, 1, 0};
    QTest::newRow("inch min") << inch << 0 << "0.0 inch";
    QTest::newRow("inch max at 346 m/s") << inch << 1920 << "272.4 inch";
    QTest::newRow("inch below max") << inch << 1919 << "272.3 inch";
    QTest::newRow("inch middle") << inch << 96 << "13.6 inch";
    const SpinSetup xover{7, 20, 20000, 1, 0};
    QTest::newRow("xover min") << xover << 20 << "20Hz";
    QTest::newRow("xover max") << xover << 20000 << "20000Hz";
    // Master level is code - offset in whole dB: 0 gives -60dB and 66 gives 6dB. With step 2, code
    // 61 becomes (61 - 60) / 2 = 0.5dB, so a half value does show its decimal.
    const SpinSetup master{8, 0, 66, 1, 60};
    QTest::newRow("level min") << master << 0 << "-60dB";
    QTest::newRow("level max") << master << 66 << "6dB";
    QTest::newRow("level zero") << master << 60 << "0dB";
    QTest::newRow("level half step") << SpinSetup{8, 0, 66, 2, 60} << 61 << "0.5dB";
    // Attenuation runs backwards: offset - code, so code 0 is 100% and code 100 is 0%.
    const SpinSetup percent{9, 0, 100, 1, 100};
    QTest::newRow("percent min") << percent << 0 << "100%";
    QTest::newRow("percent max") << percent << 100 << "0%";
    QTest::newRow("percent middle") << percent << 30 << "70%";
    const SpinSetup intDb{10, 0, 20, 1, 10};
    QTest::newRow("int dB min") << intDb << 0 << "-10dB";
    QTest::newRow("int dB max") << intDb << 20 << "10dB";
    // Mix and seconds show the code itself with no unit.
    QTest::newRow("mix") << SpinSetup{11, 0, 100, 1, 0} << 100 << "100";
    QTest::newRow("seconds") << SpinSetup{12, 0, 255, 1, 0} << 255 << "255";
    // Angles are (code - 20) × 2 degrees: 65 gives 90° and 200 gives 360°.
    const SpinSetup angle{13, 20, 200, 1, 20};
    QTest::newRow("angle min") << angle << 20 << QString::fromUtf8("0\u00B0");
    QTest::newRow("angle max") << angle << 200 << QString::fromUtf8("360\u00B0");
    QTest::newRow("angle middle") << angle << 65 << QString::fromUtf8("90\u00B0");
    // dBu and the unitless level are both code - 120. The dBu range stops at 80, which is -40dBu.
    const SpinSetup dbu{14, 0, 80, 1, 120};
    QTest::newRow("dBu min") << dbu << 0 << "-120dBu";
    QTest::newRow("dBu max") << dbu << 80 << "-40dBu";
    const SpinSetup level{15, 0, 120, 1, 120};
    QTest::newRow("level no unit min") << level << 0 << "-120";
    QTest::newRow("level no unit max") << level << 120 << "0";
    QTest::newRow("seconds alt") << SpinSetup{16, 2, 30, 1, 1} << 30 << "30";
    // Scaled is code / 40. Code 600 gives 15, and code 20 shows 0.5 while whole values show no
    // decimal.
    const SpinSetup scaled{17, 0, 600, 40, 0};
    QTest::newRow("scaled min") << scaled << 0 << "0";
    QTest::newRow("scaled max") << scaled << 600 << "15";
    QTest::newRow("scaled half") << scaled << 20 << "0.5";
    const SpinSetup temp{18, 0, 150, 1, 0};
    QTest::newRow("temperature min") << temp << 0 << QString::fromUtf8("0\u00B0C");
    QTest::newRow("temperature max") << temp << 150 << QString::fromUtf8("150\u00B0C");
    // Codes 0 to 7 give -6 to -48 dB/Oct in steps of 6, that is -(code + 1) × 6. Code 8 shows the
    // off text instead of a number.
    const SpinSetup slope{19, 0, 8, 1, 0};
    QTest::newRow("slope min") << slope << 0 << "-6dB/Oct";
    QTest::newRow("slope 7") << slope << 7 << "-48dB/Oct";
    QTest::newRow("slope off") << slope << 8 << QString::fromUtf8("关闭");
    QTest::newRow("frequency") << SpinSetup{30, 20, 20000, 1, 0} << 440 << "440Hz";
    // Type codes with no formatting rule render "null". The rows probe 20, 31 and 33 on either
    // side of the valid types 30 and 32.
    QTest::newRow("type 20 has no meaning") << SpinSetup{20, 0, 10, 1, 0} << 5 << "null";
    QTest::newRow("type 31 has no meaning") << SpinSetup{31, 0, 10, 1, 0} << 5 << "null";
    QTest::newRow("type 33 has no meaning") << SpinSetup{33, 0, 10, 1, 0} << 5 << "null";
}

void TestNumSpin::textFromValue()
{
    QFETCH(SpinSetup, setup);
    QFETCH(int, value);
    QFETCH(QString, text);
    NumSpin spin;
    configure(spin, setup);
    // Checks the formatter on its own, and then the text the field really shows after a load, so
    // the two paths must agree.
    QCOMPARE(spin.textFromValue(value), text);
    // setValueChecked is the load path. It is in range for every row here, so no question is
    // asked.
    spin.setValueChecked(value);
    QCOMPARE(spin.text(), text);
}

void TestNumSpin::textToValue_data()
{
    QTest::addColumn<SpinSetup>("setup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    const SpinSetup q{0, 0, 295, 1, 0};
    // Parsing a Q value picks a table index and clamps to the ends. A value larger than the first
    // entry gives 0, and one smaller than the last gives 295.
    QTest::newRow("Q above table") << q << "100" << 0;
    QTest::newRow("Q below table") << q << "0.1" << 295;
    QTest::newRow("Q exact entry") << q << "2.201" << 60;
    const SpinSetup gain{2, 480, 720, 10, 600};
    QTest::newRow("gain positive") << gain << "1.5" << 615;
    QTest::newRow("gain negative") << gain << "-12" << 480;
    // Text with no digits parses as the display zero, code 600. The off text instead parses as the
    // minimum, 480.
    QTest::newRow("gain no digits") << gain << "abc" << 600;
    QTest::newRow("gain off text") << gain << QString::fromUtf8("关闭") << 480;
    QTest::newRow("dB with unit") << SpinSetup{3, 0, 600, 10, 600} << "-24.5dB" << 355;
    const SpinSetup ms{4, 0, 1920, 1, 0};
    // Delay parsing clamps at both ends: 25 ms and 20 ms both give 1920, and -1 gives 0. Half a
    // millisecond is 0.5 × 96 = 48.
    QTest::newRow("ms past 20") << ms << "25" << 1920;
    QTest::newRow("ms exactly 20") << ms << "20" << 1920;
    QTest::newRow("ms negative") << ms << "-1" << 0;
    QTest::newRow("ms half") << ms << "0.5" << 48;
    QTest::newRow("ms with unit") << ms << "1.000 ms" << 96;
    const SpinSetup cm{5, 0, 1920, 1, 0};
    // The inverse of the cm rule: 692 cm is 20 ms, or 1920 codes, and 34.6 cm is 1 ms, or 96
    // codes.
    QTest::newRow("cm full distance") << cm << "692" << 1920;
    QTest::newRow("cm past full") << cm << "1000" << 1920;
    QTest::newRow("cm one ms") << cm << "34.6" << 96;
    QTest::newRow("cm negative") << cm << "-5" << 0;
    const SpinSetup inch{6, 0, 1920, 1, 0};
    QTest::newRow("inch one ms") << inch << "13.6" << 96;
    QTest::newRow("inch past full") << inch << "300" << 1920;
    QTest::newRow("inch negative") << inch << "-1" << 0;
    QTest::newRow("xover") << SpinSetup{7, 20, 20000, 1, 0} << "1000Hz" << 1000;
    QTest::newRow("level dB") << SpinSetup{8, 0, 66, 1, 60} << "-6" << 54;
    const SpinSetup percent{9, 0, 100, 1, 100};
    // The inverse of offset - code: 100 - 70 = 30. The off text gives 0, the minimum.
    QTest::newRow("percent") << percent << "70" << 30;
    QTest::newRow("percent off text") << percent << QString::fromUtf8("关闭") << 0;
    const SpinSetup intDb{10, 0, 20, 1, 10};
    QTest::newRow("int dB") << intDb << "5dB" << 15;
    // A non-number falls back to the offset, 10, which is 0 dB. A decimal point is still read:
    // -2.0dB gives -2 + 10 = 8.
    QTest::newRow("int dB not a number") << intDb << "x" << 10;
    QTest::newRow("int dB with a point") << intDb << "-2.0dB" << 8;
    const SpinSetup angle{13, 20, 200, 1, 20};
    // Angles are stored at 2 degrees per code, so 91 lands on the same code as 90: 20 + 45 = 65.
    QTest::newRow("angle even") << angle << "90" << 65;
    QTest::newRow("angle odd") << angle << "91" << 65;
    QTest::newRow("dBu") << SpinSetup{14, 0, 80, 1, 120} << "-100" << 20;
    QTest::newRow("scaled") << SpinSetup{17, 0, 600, 40, 0} << "0.5" << 20;
    const SpinSetup slope{19, 0, 8, 1, 0};
    // The inverse of -(code + 1) × 6: -12dB/Oct is code 1. The off text parses as the minimum, 0.
    QTest::newRow("slope") << slope << "-12dB/Oct" << 1;
    QTest::newRow("slope off text") << slope << QString::fromUtf8("关闭") << 0;
    // A type with no rule parses any text to 0.
    QTest::newRow("no meaning") << SpinSetup{25, 0, 10, 1, 0} << "5" << 0;
}

void TestNumSpin::textToValue()
{
    QFETCH(SpinSetup, setup);
    QFETCH(QString, text);
    QFETCH(int, value);
    NumSpin spin;
    configure(spin, setup);
    // Only the parser is called here. Clamping on commit and refusal of bad text are tested
    // further down through the real field.
    QCOMPARE(spin.textToValue(text), value);
}

// Leaving a field commits its text, so every shown text must read back to the value it
// shows: a click into a field and out again must not move the value.
void TestNumSpin::shownTextReadsBack_data()
{
    QTest::addColumn<SpinSetup>("setup");
    QTest::newRow("band frequency") << SpinSetup{1, 20, 20000, 1, 0};
    QTest::newRow("band bandwidth") << SpinSetup{0, 0, 295, 1, 0};
    QTest::newRow("band gain") << SpinSetup{2, 480, 720, 10, 600};
    QTest::newRow("crossover frequency") << SpinSetup{7, 20, 20000, 1, 0};
    QTest::newRow("channel gain") << SpinSetup{3, 0, 600, 10, 600};
    QTest::newRow("delay ms") << SpinSetup{4, 0, 1920, 1, 0};
    QTest::newRow("delay cm") << SpinSetup{5, 0, 1920, 1, 0};
    QTest::newRow("delay inch") << SpinSetup{6, 0, 1920, 1, 0};
    QTest::newRow("master volume") << SpinSetup{8, 0, 66, 1, 60};
    QTest::newRow("mix level") << SpinSetup{11, 0, 100, 1, 0};
    QTest::newRow("attenuation") << SpinSetup{9, 0, 100, 1, 100};
    QTest::newRow("threshold dBu") << SpinSetup{14, 0, 80, 1, 120};
    QTest::newRow("level without unit") << SpinSetup{15, 0, 120, 1, 120};
    QTest::newRow("seconds") << SpinSetup{12, 0, 255, 1, 0};
    QTest::newRow("seconds from 2") << SpinSetup{16, 2, 30, 1, 1};
    QTest::newRow("temperature") << SpinSetup{18, 0, 150, 1, 0};
    // 8 ("关闭") is left out: by the off-text rule it reads back as the spin box minimum.
    QTest::newRow("slope") << SpinSetup{19, 0, 7, 1, 0};
}

void TestNumSpin::shownTextReadsBack()
{
    QFETCH(SpinSetup, setup);
    NumSpin spin;
    configure(spin, setup);
    // Walks every code in the range. setValueChecked shows v, commitText parses the shown text
    // back, and any code whose text reads back as another code fails. The failure message names
    // the code, its text and the read-back value.
    for (int v = setup.min; v <= setup.max; ++v) {
        spin.setValueChecked(v);
        spin.commitText();
        if (spin.value() != v)
            QFAIL(qPrintable(QStringLiteral("%1 shown as \"%2\" reads back as %3")
                                 .arg(v).arg(spin.textFromValue(v)).arg(spin.value())));
    }
}

void TestNumSpin::steps_data()
{
    QTest::addColumn<SpinSetup>("setup");
    QTest::addColumn<int>("gainStep");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("result");

    const SpinSetup xover{7, 20, 20000, 1, 0};
    // Crossover steps widen with frequency. From 50 and 51, up adds 1, but from 52 it adds 2.
    // Going down from 51 lands on 49, not 50.
    QTest::newRow("xover 50 up") << xover << 1 << 50 << true << 51;
    QTest::newRow("xover 51 up") << xover << 1 << 51 << true << 52;
    QTest::newRow("xover 52 up") << xover << 1 << 52 << true << 54;
    QTest::newRow("xover 50 down") << xover << 1 << 50 << false << 49;
    QTest::newRow("xover 51 down") << xover << 1 << 51 << false << 49;
    // At either end of the range, a step leaves the value where it is.
    QTest::newRow("xover max up stays") << xover << 1 << 20000 << true << 20000;
    QTest::newRow("xover min down stays") << xover << 1 << 20 << false << 20;
    const SpinSetup gain{2, 480, 720, 10, 600};
    // Gain steps use g_nEQGainStep, not the field's step of 10. A start off the grid snaps to the
    // next multiple in the step's direction: 603 up gives 605 and 603 down gives 600, while 601
    // down gives 600 and 604 up gives 605.
    QTest::newRow("gain step 1 up") << gain << 1 << 600 << true << 601;
    QTest::newRow("gain step 5 up") << gain << 5 << 600 << true << 605;
    QTest::newRow("gain step 5 up off grid") << gain << 5 << 603 << true << 605;
    QTest::newRow("gain step 5 down") << gain << 5 << 600 << false << 595;
    QTest::newRow("gain step 5 down off grid") << gain << 5 << 603 << false << 600;
    QTest::newRow("gain step 5 down just above grid") << gain << 5 << 601 << false << 600;
    QTest::newRow("gain step 5 up just below grid") << gain << 5 << 604 << true << 605;
    QTest::newRow("gain min down clamps") << gain << 5 << 480 << false << 480;
    QTest::newRow("gain max up clamps") << gain << 5 << 720 << true << 720;
    // A percent step moves the shown percentage. Up from code 30 (70%) goes to 29 (71%), and down
    // from 0 (100%) goes to 1.
    QTest::newRow("percent up lowers") << SpinSetup{9, 0, 100, 1, 100} << 1 << 30 << true << 29;
    QTest::newRow("percent down raises") << SpinSetup{9, 0, 100, 1, 100} << 1 << 0 << false << 1;
    // A scaled step moves one shown unit, which is 40 codes: 0 up gives 40 and 80 down gives 40.
    QTest::newRow("scaled up") << SpinSetup{17, 0, 600, 40, 0} << 1 << 0 << true << 40;
    QTest::newRow("scaled down") << SpinSetup{17, 0, 600, 40, 0} << 1 << 80 << false << 40;
    QTest::newRow("delay up") << SpinSetup{4, 0, 1920, 1, 0} << 1 << 96 << true << 97;
    QTest::newRow("int max up stays") << SpinSetup{1, 20, 20000, 1, 0} << 1 << 20000 << true << 20000;
}

void TestNumSpin::steps()
{
    QFETCH(SpinSetup, setup);
    QFETCH(int, gainStep);
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(int, result);
    // Set before the spin box is built and stepped, so the gain rows step by this amount.
    g_nEQGainStep = gainStep;
    NumSpin spin;
    configure(spin, setup);
    spin.setValueChecked(start);
    // The spy starts after the load, so it counts only the step. Even the rows at the range ends,
    // where the value stays put, must emit exactly once with the resulting value.
    QSignalSpy changed(&spin, &NumSpin::spinValue_Changed);
    if (up)
        spin.stepUpValue();
    else
        spin.stepDownValue();
    QCOMPARE(spin.value(), result);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), result);
}

void TestNumSpin::keysAndWheelStepWhenFocused()
{
    QWidget window;
    auto *spin = new NumSpin(&window);
    configure(*spin, SpinSetup{9, 0, 100, 1, 100});
    spin->setValueChecked(30);
    window.show();
    // Key and wheel stepping needs real focus, so the window is shown and activated, and the focus
    // is waited for.
    QApplication::setActiveWindow(&window);
    spin->setFocus();
    QTRY_VERIFY(spin->hasFocus());
    QSignalSpy changed(spin, &NumSpin::spinValue_Changed);

    // On the percent field, Up lowers the code from 30 to 29 and each Down raises it. The three
    // steps give three emissions.
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(spin->value(), 29);
    QTest::keyClick(spin, Qt::Key_Down);
    QTest::keyClick(spin, Qt::Key_Down);
    QCOMPARE(spin->value(), 31);
    QCOMPARE(changed.count(), 3);

    // A forward wheel notch, with angle delta 120, acts as one step up. It takes 31 back to 30 as
    // the fourth emission.
    QWheelEvent wheel(QPointF(5, 5), spin->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(spin, &wheel);
    QCOMPARE(spin->value(), 30);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.last().at(0).toInt(), 30);

    // Down at the range end still reports, although the value cannot move.
    spin->setValueChecked(100);
    // Down at code 100, the range end, still emits a fifth time even though the value stays.
    QTest::keyClick(spin, Qt::Key_Down);
    QCOMPARE(spin->value(), 100);
    QCOMPARE(changed.count(), 5);
}

void TestNumSpin::wheelWithoutFocusIsLeftToTheParent()
{
    NumSpin spin;
    configure(spin, SpinSetup{1, 0, 100, 1, 0});
    spin.setValueChecked(50);
    QSignalSpy changed(&spin, &NumSpin::spinValue_Changed);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The event is pre-accepted so that the check below proves the unfocused spin box ignored it.
    // Qt passes an ignored wheel event on to the parent, so scrolling over an unfocused field
    // still scrolls the page.
    wheel.setAccepted(true);
    QApplication::sendEvent(&spin, &wheel);
    QVERIFY(!wheel.isAccepted());
    QCOMPARE(spin.value(), 50);
    QCOMPARE(changed.count(), 0);
}

void TestNumSpin::typingReplacesTextAndFocusOutCommits()
{
    QWidget window;
    auto *spin = new NumSpin(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    configure(*spin, SpinSetup{2, 480, 720, 10, 600});
    spin->setValueChecked(600);
    window.show();
    QApplication::setActiveWindow(&window);
    QSignalSpy clicked(spin, &NumSpin::spinClicked);
    QSignalSpy changed(spin, &NumSpin::spinValue_Changed);
    QSignalSpy focusOut(spin, &NumSpin::spinFocusOut);

    // Focus gained with the mouse reason counts as a click, so spinClicked fires once.
    spin->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(spin->hasFocus());
    QCOMPARE(clicked.count(), 1);
    // The delayed select-all makes typing replace the whole text.
    QTRY_COMPARE(spin->findChild<QLineEdit *>()->selectedText(), QStringLiteral("0.0"));
    // The typed text stays text only. Nothing is committed until focus leaves.
    QTest::keyClicks(spin, QStringLiteral("-3.5"));
    QCOMPARE(spin->text(), QStringLiteral("-3.5"));

    // Moving focus to the other line edit commits the text: 600 + (-3.5 × 10) = 565. The text
    // stays -3.5 because that is also how 565 is shown.
    other->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(!spin->hasFocus());
    QCOMPARE(spin->value(), 565);
    QCOMPARE(spin->text(), QStringLiteral("-3.5"));
    // The test allows more than one emission here but pins the last value to 565. spinFocusOut
    // itself must fire exactly once.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(changed.last().at(0).toInt(), 565);
    QCOMPARE(focusOut.count(), 1);
}

void TestNumSpin::typingIntoFieldWithSuffix()
{
    QWidget window;
    auto *spin = new NumSpin(&window);
    configure(*spin, SpinSetup{12, 0, 255, 1, 0});
    // The suffix is set by the caller on a type that otherwise shows a bare number.
    spin->setSuffix(QStringLiteral("s"));
    spin->setValueChecked(30);
    window.show();
    QApplication::setActiveWindow(&window);
    spin->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(spin->hasFocus());
    // The toolkit's select-all leaves the suffix out of the selection.
    QTRY_COMPARE(spin->findChild<QLineEdit *>()->selectedText(), QStringLiteral("30"));
    // Only the selected number is replaced, so the suffix survives and the text reads 45s.
    QTest::keyClicks(spin, QStringLiteral("45"));
    QCOMPARE(spin->text(), QStringLiteral("45s"));
    // The field's own Return reads the typed number instead of restoring the old one.
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(spin->value(), 45);
    QCOMPARE(spin->text(), QStringLiteral("45s"));
}

void TestNumSpin::readOnlyFieldIgnoresKeysAndWheel()
{
    QWidget window;
    auto *spin = new NumSpin(&window);
    configure(*spin, SpinSetup{1, 0, 100, 1, 0});
    // Read-only is set before focus is given. Neither Up nor the wheel may move the value or emit
    // a signal.
    spin->setReadOnly(true);
    spin->setValueChecked(50);
    window.show();
    QApplication::setActiveWindow(&window);
    spin->setFocus();
    QTRY_VERIFY(spin->hasFocus());
    QSignalSpy changed(spin, &NumSpin::spinValue_Changed);
    QTest::keyClick(spin, Qt::Key_Up);
    QWheelEvent wheel(QPointF(5, 5), spin->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(spin, &wheel);
    QCOMPARE(spin->value(), 50);
    QCOMPARE(changed.count(), 0);
}

void TestNumSpin::commitClampsToRange()
{
    NumSpin spin;
    configure(spin, SpinSetup{2, 480, 720, 10, 600});
    spin.setValueChecked(600);
    QSignalSpy changed(&spin, &NumSpin::spinValue_Changed);
    // The text is set straight into the inner line edit, without key events. As band gain, 30
    // would be 600 + 300 = 900, so the commit clamps it to the maximum, 720, and reports 720.
    spin.findChild<QLineEdit *>()->setText(QStringLiteral("30"));
    spin.commitText();
    QCOMPARE(spin.value(), 720);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 720);
    // A commit of an unchanged text still reports.
    spin.commitText();
    QCOMPARE(changed.count(), 2);
}

void TestNumSpin::specialValueTextIsTheMinimum()
{
    NumSpin spin;
    configure(spin, SpinSetup{3, 0, 600, 10, 600});
    // With special-value text set, the minimum code shows that text, parses back to 0 and
    // validates as Acceptable.
    spin.setSpecialValueText(QString::fromUtf8("关闭"));
    spin.setValueChecked(0);
    QCOMPARE(spin.text(), QString::fromUtf8("关闭"));
    QCOMPARE(spin.valueFromText(QString::fromUtf8("关闭")), 0);
    int pos = 0;
    QString text = QString::fromUtf8("关闭");
    QCOMPARE(spin.validate(text, pos), QValidator::Acceptable);

    // Committing the special text from another value moves the field to the minimum.
    spin.setValueChecked(300);
    spin.findChild<QLineEdit *>()->setText(QString::fromUtf8("关闭"));
    spin.commitText();
    QCOMPARE(spin.value(), 0);

    // A suffix set by a page is not part of the number.
    NumSpin seconds;
    configure(seconds, SpinSetup{12, 0, 255, 1, 0});
    seconds.setSuffix(QStringLiteral("s"));
    seconds.setValueChecked(30);
    QCOMPARE(seconds.text(), QStringLiteral("30s"));
    // The suffix is stripped before parsing, so 45s reads as 45.
    QCOMPARE(seconds.valueFromText(QStringLiteral("45s")), 45);
}

void TestNumSpin::validatorKeepsEveryKeystroke_data()
{
    QTest::addColumn<SpinSetup>("setup");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    const SpinSetup freq{1, 20, 20000, 1, 0};
    const SpinSetup xover{7, 20, 20000, 1, 0};
    const SpinSetup chGain{3, 0, 600, 10, 600};
    // Plain integers, negative decimals, the field's own text and its unit in another letter case
    // are all Acceptable.
    QTest::newRow("integer") << freq << "12" << int(QValidator::Acceptable);
    QTest::newRow("negative decimal") << chGain << "-3.5" << int(QValidator::Acceptable);
    QTest::newRow("the field's own text") << xover << "4000Hz" << int(QValidator::Acceptable);
    QTest::newRow("the field's unit in lower case") << chGain << "-10db" << int(QValidator::Acceptable);
    // Kept, so that the commit sees the letter and refuses the text, instead
    // of the field dropping it and committing the "4" that is left.
    QTest::newRow("a letter after the number") << xover << "4k" << int(QValidator::Intermediate);
    QTest::newRow("a letter in a field without unit") << freq << "4k" << int(QValidator::Intermediate);
    // A unit the field does not show, a second decimal point and an empty field are kept as
    // Intermediate rather than rejected, so each keystroke stays in the field.
    QTest::newRow("another field's unit") << freq << "12dB" << int(QValidator::Intermediate);
    QTest::newRow("two points") << freq << "1.2.3" << int(QValidator::Intermediate);
    QTest::newRow("nothing yet") << freq << "" << int(QValidator::Intermediate);
}

void TestNumSpin::validatorKeepsEveryKeystroke()
{
    QFETCH(SpinSetup, setup);
    QFETCH(QString, input);
    QFETCH(int, state);
    NumSpin spin;
    configure(spin, setup);
    // The cursor sits at the end, as after typing the last character.
    int pos = input.size();
    QCOMPARE(int(spin.validate(input, pos)), state);
}

// Every number type, typed into the real field as the installer types it
// over the selected text: only a number of the field, with or without the
// field's own unit, or its special-value text is committed; any other text
// brings the shown value back and reports nothing, so nothing is sent.
void TestNumSpin::typedTextCommitsOnlyNumbersOfTheField_data()
{
    QTest::addColumn<SpinSetup>("setup");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("committed");   // -1: refused

    const int refused = -1;
    const SpinSetup q{0, 0, 295, 1, 0};
    // Q text maps back to a table index: 1.414 is index 95. A comma is not read as a decimal
    // point.
    QTest::newRow("Q: a number") << q << 60 << "1.414" << 95;
    QTest::newRow("Q: letters") << q << 60 << "abc" << refused;
    QTest::newRow("Q: a comma") << q << 60 << "1,4" << refused;
    const SpinSetup freq{1, 20, 20000, 1, 0};
    QTest::newRow("band frequency: a number") << freq << 1000 << "2000" << 2000;
    // Surrounding spaces are trimmed. Letters, a letter O in place of zero, and a unit the field
    // does not show are all refused.
    QTest::newRow("band frequency: spaces around") << freq << 1000 << " 2000 " << 2000;
    QTest::newRow("band frequency: 4k") << freq << 1000 << "4k" << refused;
    QTest::newRow("band frequency: letter O for zero") << freq << 1000 << "40OO" << refused;
    QTest::newRow("band frequency: a unit it does not show") << freq << 1000 << "2000Hz" << refused;
    const SpinSetup gain{2, 480, 720, 10, 600};
    QTest::newRow("band gain: a number") << gain << 600 << "-3.5" << 565;
    QTest::newRow("band gain: letters") << gain << 600 << "abc" << refused;
    // The off text commits the minimum, 480, even though band gain never shows it.
    QTest::newRow("band gain: the off text") << gain << 600 << QString::fromUtf8("关闭") << 480;
    const SpinSetup chGain{3, 0, 600, 10, 600};
    // The dB unit is optional, may be spaced and may be in any case: -10 dB is 600 - 100 = 500. A
    // second number after the unit is refused.
    QTest::newRow("channel gain: with its unit") << chGain << 600 << "-10dB" << 500;
    QTest::newRow("channel gain: unit in lower case, spaced") << chGain << 600 << "-10 db" << 500;
    QTest::newRow("channel gain: without its unit") << chGain << 600 << "-10" << 500;
    QTest::newRow("channel gain: letters") << chGain << 600 << "abc" << refused;
    QTest::newRow("channel gain: two numbers") << chGain << 600 << "-10dB-5" << refused;
    const SpinSetup ms{4, 0, 1920, 1, 0};
    QTest::newRow("delay ms: with its unit") << ms << 96 << "1.5 ms" << 144;
    QTest::newRow("delay ms: unit without space") << ms << 96 << "1.5ms" << 144;
    QTest::newRow("delay ms: a number") << ms << 96 << "1.5" << 144;
    // Out-of-range input clamps, as textToValue does: 25 ms gives 1920.
    QTest::newRow("delay ms: past the range, as before") << ms << 96 << "25" << 1920;
    QTest::newRow("delay ms: letters") << ms << 96 << "abc" << refused;
    QTest::newRow("delay ms: a decimal comma") << ms << 96 << "1,5" << refused;
    const SpinSetup cm{5, 0, 1920, 1, 0};
    QTest::newRow("delay cm: with its unit") << cm << 0 << "34.6 cm" << 96;
    QTest::newRow("delay cm: another unit") << cm << 0 << "34.6 in" << refused;
    const SpinSetup inch{6, 0, 1920, 1, 0};
    QTest::newRow("delay inch: with its unit") << inch << 0 << "13.6 inch" << 96;
    QTest::newRow("delay inch: letters") << inch << 0 << "abc" << refused;
    const SpinSetup xover{7, 20, 20000, 1, 0};
    // The Hz unit is optional in any case. The shown text itself commits the same value, while
    // kHz, a bare k or two numbers are refused.
    QTest::newRow("crossover: with its unit") << xover << 4000 << "5000Hz" << 5000;
    QTest::newRow("crossover: unit in lower case, spaced") << xover << 4000 << "5000 hz" << 5000;
    QTest::newRow("crossover: a number") << xover << 4000 << "5000" << 5000;
    QTest::newRow("crossover: its shown text") << xover << 4000 << "4000Hz" << 4000;
    QTest::newRow("crossover: 4k") << xover << 4000 << "4k" << refused;
    QTest::newRow("crossover: letters") << xover << 4000 << "abc" << refused;
    QTest::newRow("crossover: cleared") << xover << 4000 << "" << refused;
    QTest::newRow("crossover: letter O for zero") << xover << 4000 << "40OO" << refused;
    QTest::newRow("crossover: kHz") << xover << 4000 << "4kHz" << refused;
    QTest::newRow("crossover: two numbers") << xover << 4000 << "3 4" << refused;
    const SpinSetup master{8, 0, 66, 1, 60};
    QTest::newRow("master volume: with its unit") << master << 60 << "-10dB" << 50;
    QTest::newRow("master volume: letters") << master << 60 << "abc" << refused;
    // The off text on master level commits its minimum, code 0.
    QTest::newRow("master volume: the off text") << master << 60 << QString::fromUtf8("关闭") << 0;
    const SpinSetup percent{9, 0, 100, 1, 100};
    // Attenuation accepts its own % sign: 100 - 50 = 50.
    QTest::newRow("attenuation: with its unit") << percent << 30 << "50%" << 50;
    QTest::newRow("attenuation: letters") << percent << 30 << "half" << refused;
    const SpinSetup intDb{10, 0, 20, 1, 10};
    QTest::newRow("integer dB: with its unit") << intDb << 10 << "5dB" << 15;
    QTest::newRow("integer dB: a letter") << intDb << 10 << "x" << refused;
    // The fraction is cut, not rounded: 3.5 gives 10 + 3 = 13.
    QTest::newRow("integer dB: a fraction, cut as every integer field cuts it") << intDb << 10 << "3.5" << 13;
    QTest::newRow("integer dB: a point and its unit") << intDb << 10 << "-2.0dB" << 8;
    QTest::newRow("mix level: a number") << SpinSetup{11, 0, 100, 1, 0} << 0 << "50" << 50;
    QTest::newRow("mix level: letter o") << SpinSetup{11, 0, 100, 1, 0} << 0 << "5o" << refused;
    QTest::newRow("seconds: a number") << SpinSetup{12, 0, 255, 1, 0} << 30 << "12" << 12;
    QTest::newRow("seconds: a unit it does not show") << SpinSetup{12, 0, 255, 1, 0} << 30 << "12s" << refused;
    const SpinSetup angle{13, 20, 200, 1, 20};
    QTest::newRow("angle: with its unit") << angle << 20 << QString::fromUtf8("90\u00B0") << 65;
    QTest::newRow("angle: a word") << angle << 20 << "ninety" << refused;
    const SpinSetup dbu{14, 0, 80, 1, 120};
    QTest::newRow("threshold dBu: with its unit") << dbu << 0 << "-100dBu" << 20;
    QTest::newRow("threshold dBu: letters") << dbu << 0 << "low" << refused;
    const SpinSetup level{15, 0, 120, 1, 120};
    QTest::newRow("level: a number") << level << 0 << "-100" << 20;
    // Exponent notation is refused even though it spells a number in range.
    QTest::newRow("level: an exponent") << level << 0 << "-1e2" << refused;
    const SpinSetup secondsAlt{16, 2, 30, 1, 1};
    QTest::newRow("seconds from 2: a number") << secondsAlt << 2 << "10" << 10;
    QTest::newRow("seconds from 2: cleared") << secondsAlt << 2 << "" << refused;
    const SpinSetup scaled{17, 0, 600, 40, 0};
    QTest::newRow("scaled: a number") << scaled << 0 << "0.5" << 20;
    // A vulgar fraction sign is not a digit, so it is refused.
    QTest::newRow("scaled: a fraction sign") << scaled << 0 << QString::fromUtf8("\u00BD") << refused;
    const SpinSetup temp{18, 0, 150, 1, 0};
    QTest::newRow("temperature: with its unit") << temp << 0 << QString::fromUtf8("40\u00B0C") << 40;
    QTest::newRow("temperature: a word") << temp << 0 << "hot" << refused;
    const SpinSetup slope{19, 0, 8, 1, 0};
    // Slope accepts its unit spaced and in lower case: -24 dB/oct is code 3.
    QTest::newRow("slope: with its unit") << slope << 0 << "-24 dB/oct" << 3;
    QTest::newRow("slope: letters") << slope << 0 << "steep" << refused;
    const SpinSetup hz{30, 20, 20000, 1, 0};
    QTest::newRow("frequency: with its unit") << hz << 440 << "880Hz" << 880;
    QTest::newRow("frequency: 4k") << hz << 440 << "4k" << refused;
    const SpinSetup gainAlt{32, 0, 600, 10, 600};
    QTest::newRow("gain dB: with its unit") << gainAlt << 600 << "-24.5dB" << 355;
    QTest::newRow("gain dB: letters") << gainAlt << 600 << "abc" << refused;
    // A field that shows "null" holds no number to type.
    QTest::newRow("no meaning: a number") << SpinSetup{25, 0, 10, 1, 0} << 5 << "3" << refused;
}

void TestNumSpin::typedTextCommitsOnlyNumbersOfTheField()
{
    QFETCH(SpinSetup, setup);
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(int, committed);
    QWidget window;
    auto *spin = new NumSpin(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    configure(*spin, setup);
    spin->setValueChecked(start);
    // Remembers the shown text before focus, because a refused commit must restore exactly this
    // text.
    const QString shown = spin->text();
    window.show();
    QApplication::setActiveWindow(&window);
    QSignalSpy changed(spin, &NumSpin::spinValue_Changed);

    spin->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(spin->hasFocus());
    // Waits for the delayed select-all to cover the whole shown text, so the typing replaces it.
    QTRY_COMPARE(spin->findChild<QLineEdit *>()->selectedText(), shown);
    // An empty row deletes the selection with Backspace instead of typing.
    if (typed.isEmpty())
        QTest::keyClick(spin, Qt::Key_Backspace);
    else
        typeText(spin, typed);
    // The field must hold exactly what was typed. A keystroke the validator dropped would change
    // what gets committed.
    QCOMPARE(spin->text(), typed);
    // Nothing is taken while typing.
    QCOMPARE(spin->value(), start);
    other->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(!spin->hasFocus());

    // A refused commit leaves the value, restores the shown text and emits nothing. An accepted
    // one emits once with the committed value.
    if (committed < 0) {
        QCOMPARE(spin->value(), start);
        QCOMPARE(spin->text(), shown);
        QCOMPARE(changed.count(), 0);
    } else {
        QCOMPARE(spin->value(), committed);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toInt(), committed);
    }
}

void TestNumSpin::loadInRangeIsSilent()
{
    // The test reads from this presenter which questions the spin box asked. An in-range load asks
    // none, and a load emits no spinValue_Changed.
    ScriptedMsgPresenter presenter;
    NumSpin spin;
    configure(spin, SpinSetup{2, 480, 720, 10, 600});
    QSignalSpy changed(&spin, &NumSpin::spinValue_Changed);
    spin.setValueChecked(615);
    QCOMPARE(spin.value(), 615);
    QCOMPARE(changed.count(), 0);
    QVERIFY(presenter.requests().isEmpty());
}

void TestNumSpin::loadOutOfRangeAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("resetRequested");
    // Only the factory-reset answer given while connected raises g_bReqFactoryReset. The ignore
    // answer and a reset answer while disconnected leave it down.
    QTest::newRow("ignore") << int(DATA_ERROR_IGNORE) << true << false;
    QTest::newRow("factory reset while connected") << int(DATA_ERROR_FACTORY_RESET) << true << true;
    QTest::newRow("factory reset while disconnected") << int(DATA_ERROR_FACTORY_RESET) << false << false;
}

void TestNumSpin::loadOutOfRangeAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, connected);
    QFETCH(bool, resetRequested);
    g_bConnected = connected;
    ScriptedMsgPresenter presenter;
    // Queues the answer that the next question receives.
    presenter.queueAnswer(answer);
    NumSpin spin;
    configure(spin, SpinSetup{2, 480, 720, 10, 600});
    QSignalSpy changed(&spin, &NumSpin::spinValue_Changed);
    // Code 800 is past 720. One data-error question is asked, its informative text names the raw
    // code 800, and the field clamps to the maximum, shown as 12.0, with no change reported.
    spin.setValueChecked(800);

    QCOMPARE(presenter.requests().size(), 1);
    const MsgRequest &box = presenter.requests().first();
    QCOMPARE(box.kind, MsgRequest::DataErrorQuestion);
    QCOMPARE(box.text, QString::fromUtf8("检测到数据错误！"));
    QCOMPARE(box.informativeText, QString::fromUtf8("EQ增益Pos数据错误：800"));
    QCOMPARE(box.buttonTexts, (QStringList{QString::fromUtf8("忽略"), QString::fromUtf8("恢复出厂")}));
    QCOMPARE(spin.text(), QStringLiteral("12.0"));
    QCOMPARE(g_bReqFactoryReset, resetRequested);
    QCOMPARE(changed.count(), 0);

    // Every out-of-range load asks again.
    spin.setValueChecked(100);
    QCOMPARE(presenter.requests().size(), 2);
    QCOMPARE(spin.value(), 480);
}

void TestNumSpin::reloadScopeAsksOnce()
{
    ScriptedMsgPresenter presenter;
    NumSpin a;
    NumSpin b;
    configure(a, SpinSetup{4, 0, 1920, 1, 0});
    configure(b, SpinSetup{4, 0, 1920, 1, 0});
    {
        // While a DataErrorQuestionOnce is alive, only the first bad load asks. Later bad loads in
        // the same or a nested scope clamp silently, so 4000 becomes 1920 and -3 becomes 0.
        DataErrorQuestionOnce reload;
        a.setValueChecked(5000);
        {
            // A strip's own reload inside the page's: still the page's one question.
            DataErrorQuestionOnce strip;
            b.setValueChecked(-3);
        }
        a.setValueChecked(4000);
    }
    QCOMPARE(presenter.requests().size(), 1);
    // The one question names the first bad code, 5000, with the delay field's label.
    QCOMPARE(presenter.requests().first().informativeText, QString::fromUtf8("延时Pos数据错误：5000"));
    QCOMPARE(a.value(), 1920);
    QCOMPARE(b.value(), 0);

    // The next reload may ask again.
    {
        // A new scope after the old one has ended may ask again, so a bad load raises the count to
        // 2.
        DataErrorQuestionOnce reload;
        b.setValueChecked(3000);
    }
    QCOMPARE(presenter.requests().size(), 2);
}

void TestNumSpin::displayOnlyFieldClampsSilently()
{
    ScriptedMsgPresenter presenter;
    NumSpin temperature;
    configure(temperature, SpinSetup{18, 0, 150, 1, 0});
    // Disabled and read-only fields clamp out-of-range loads without asking: 200 becomes 150 and
    // -5 becomes 0.
    temperature.setEnabled(false);
    temperature.setValueChecked(200);
    QCOMPARE(temperature.value(), 150);
    NumSpin readOnly;
    configure(readOnly, SpinSetup{1, 0, 100, 1, 0});
    readOnly.setReadOnly(true);
    readOnly.setValueChecked(-5);
    QCOMPARE(readOnly.value(), 0);
    QVERIFY(presenter.requests().isEmpty());
}

void TestNumSpin::gainCodeToDB()
{
    // A free helper that agrees with the band gain rows: (code - 600) / 10 dB at the minimum, the
    // zero and the maximum.
    QCOMPARE(GainCodeToDB(480), -12.0);
    QCOMPARE(GainCodeToDB(600), 0.0);
    QCOMPARE(GainCodeToDB(720), 12.0);
}

// QTEST_MAIN creates the application object the widgets need and runs the test slots. The moc
// include compiles the meta-object for this Q_OBJECT class, which is defined in a .cpp file.
QTEST_MAIN(TestNumSpin)
#include "test_numspin.moc"
