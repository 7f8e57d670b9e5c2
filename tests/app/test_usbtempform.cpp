#include "app/USBTempForm.h"
#include "model/Model.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/WidgetKit.h"

#include <QElapsedTimer>
#include <QtTest>

// The temperature strip: colour threshold, the hold between updates and the
// silent clamp of readings outside the display range.
class TestUSBTempForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void colourThreshold_data();
    void colourThreshold();
    void holdDropsUpdatesUntilItEnds();
    void lastReadingOfAHoldShowsWhenItEnds();
    void resetToZeroIsSubjectToTheHold();
    void readingAboveRangeClampsWithoutAQuestion();

private:
    static QString ValueStyle(const USBTempForm &form);
    static int HoldMs() { return ScaledMs(USBTempForm::kHoldMs); }
    static qint64 MsUntilTaken(USBTempForm &form, int value, const QElapsedTimer &since);

    // Holds of 50 ms; and of 50 s, which no machine outlasts between two
    // lines of a test.
    static constexpr double kShortHoldScale = 0.01;
    static constexpr double kLongHoldScale = 10;
    // Timers may fire a little early, never much.
    static constexpr double kEarly = 0.9;
    static constexpr int kGiveUpMs = 5000;
};

void TestUSBTempForm::init()
{
    g_fTimeScale = kShortHoldScale;
}

QString TestUSBTempForm::ValueStyle(const USBTempForm &form)
{
    return form.findChild<NumSpin *>(QStringLiteral("spinBox_temp"))->styleSheet();
}

void TestUSBTempForm::colourThreshold_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("style");
    QTest::newRow("70 is green") << 70 << QStringLiteral("color:#09ff5b;");
    QTest::newRow("71 is red") << 71 << QStringLiteral("color:#f00;");
    QTest::newRow("0 is green") << 0 << QStringLiteral("color:#09ff5b;");
}

void TestUSBTempForm::colourThreshold()
{
    QFETCH(int, value);
    QFETCH(QString, style);
    USBTempForm form;
    form.setTemperature(value, false);
    QCOMPARE(form.temperature(), value);
    QCOMPARE(ValueStyle(form), style);
}

// Offers the reading until the strip takes it; returns how long that took
// from `since`. Load can only make the wait longer, so a hold that ends too
// early is caught without a real-clock margin.
qint64 TestUSBTempForm::MsUntilTaken(USBTempForm &form, int value, const QElapsedTimer &since)
{
    const auto taken = [&form, value] {
        form.setTemperature(value, false);
        return form.temperature() == value;
    };
    if (!QTest::qWaitFor(taken, kGiveUpMs))
        return -1;
    return since.elapsed();
}

void TestUSBTempForm::holdDropsUpdatesUntilItEnds()
{
    USBTempForm form;
    QElapsedTimer since;
    since.start();
    form.setTemperature(40, false);
    form.setTemperature(45, false);
    QCOMPARE(form.temperature(), 40);

    // A forced reading goes through the hold and starts it again.
    since.restart();
    form.setTemperature(46, true);
    QCOMPARE(form.temperature(), 46);
    form.setTemperature(45, false);
    QCOMPARE(form.temperature(), 46);
    const qint64 held = MsUntilTaken(form, 47, since);
    QVERIFY2(held >= kEarly * HoldMs(), qPrintable(QString::number(held)));
}

// The device reports a change once: the strip is told once, during its hold.
void TestUSBTempForm::lastReadingOfAHoldShowsWhenItEnds()
{
    USBTempForm form;
    QElapsedTimer since;
    since.start();
    form.setTemperature(40, false);
    form.setTemperature(44, false);
    form.setTemperature(45, false);
    QCOMPARE(form.temperature(), 40);
    // Shown, the last reading starts a hold of its own, at the program's
    // time scale as it stands then.
    const qint64 firstHoldMs = HoldMs();
    g_fTimeScale = kLongHoldScale;
    QTRY_COMPARE_WITH_TIMEOUT(form.temperature(), 45, kGiveUpMs);
    QVERIFY2(since.elapsed() >= kEarly * firstHoldMs, qPrintable(QString::number(since.elapsed())));
    form.setTemperature(46, false);
    QCOMPARE(form.temperature(), 45);
}

void TestUSBTempForm::resetToZeroIsSubjectToTheHold()
{
    USBTempForm form;
    QElapsedTimer since;
    since.start();
    form.setTemperature(52, false);
    form.setTemperature(0, false);
    QCOMPARE(form.temperature(), 52);
    const qint64 held = MsUntilTaken(form, 0, since);
    QVERIFY2(held >= kEarly * HoldMs(), qPrintable(QString::number(held)));
}

void TestUSBTempForm::readingAboveRangeClampsWithoutAQuestion()
{
    ScriptedMsgPresenter boxes;
    USBTempForm form;
    form.setTemperature(200, false);
    QVERIFY(boxes.requests().isEmpty());
    QCOMPARE(form.temperature(), USBTempForm::kTempMax);
    QCOMPARE(ValueStyle(form), QStringLiteral("color:#f00;"));
}

QTEST_MAIN(TestUSBTempForm)
#include "test_usbtempform.moc"
