#include "app/USBTempForm.h"
#include "model/Model.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/WidgetKit.h"

#include <QtTest>

// The temperature strip: colour threshold, the hold between updates and the
// silent clamp of readings outside the display range.
class TestUSBTempForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void colourThreshold_data();
    void colourThreshold();
    void holdDropsUpdatesUntilItEnds();
    void resetToZeroIsSubjectToTheHold();
    void readingAboveRangeClampsWithoutAQuestion();

private:
    static QString ValueStyle(const USBTempForm &form);
    static int HoldMs() { return ScaledMs(USBTempForm::kHoldMs); }
};

void TestUSBTempForm::initTestCase()
{
    g_fTimeScale = 0.01;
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

void TestUSBTempForm::holdDropsUpdatesUntilItEnds()
{
    USBTempForm form;
    form.setTemperature(40, false);
    form.setTemperature(45, false);
    QCOMPARE(form.temperature(), 40);
    form.setTemperature(46, true);
    QCOMPARE(form.temperature(), 46);
    QTest::qWait(HoldMs() + 20);
    form.setTemperature(47, false);
    QCOMPARE(form.temperature(), 47);
}

void TestUSBTempForm::resetToZeroIsSubjectToTheHold()
{
    USBTempForm form;
    form.setTemperature(52, false);
    form.setTemperature(0, false);
    QCOMPARE(form.temperature(), 52);
    QTest::qWait(HoldMs() + 20);
    form.setTemperature(0, false);
    QCOMPARE(form.temperature(), 0);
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
