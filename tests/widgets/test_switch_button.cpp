/*
 * Checks SwitchButton as a pair of checkable buttons: a click on either half checks it, unchecks
 * the other and emits changeType with 0 for the left or 1 for the right, even when that half is
 * already active. setState moves the check without a signal, setSwitchMode chooses the two button
 * texts, and painting marks the active half in kActive. HalfColour samples the rendered widget a
 * quarter of its width in from either side.
 */
#include "KitTestSupport.h"

#include "widgets/SwitchButton.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QColor kActive("#2c9afe");
// Size used for every rendered or clicked switch; HalfColour's sample points follow from its
// width.
const QSize kSize(148, 22);

QColor HalfColour(SwitchButton &sw, bool right)
{
    QImage image(sw.size(), QImage::Format_ARGB32);
    // Rendering onto opaque black means any pixel the switch leaves unpainted reads black, not
    // kActive.
    image.fill(Qt::black);
    sw.render(&image);
    // For a width of 148 this gives x 37 on the left and 111 on the right.
    const int x = right ? sw.width() * 3 / 4 : sw.width() / 4;
    // Between the button text and the edge, where only the switch paints.
    return image.pixelColor(x, 2);
}
} // namespace

class TestSwitchButton : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void clicksChooseAHalfAndReport_data();
    void clicksChooseAHalfAndReport();
    void setStateIsSilent();
    void modeTexts_data();
    void modeTexts();
    void activeHalfIsPainted_data();
    void activeHalfIsPainted();
};

void TestSwitchButton::init()
{
    InitKitTest();
}

void TestSwitchButton::clicksChooseAHalfAndReport_data()
{
    QTest::addColumn<QList<bool>>("clicks");   // true: the right button
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<bool>("rightActive");
    QTest::newRow("right") << QList<bool>{true} << QList<int>{1} << true;
    QTest::newRow("right, then left") << QList<bool>{true, false} << QList<int>{1, 0} << false;
    // Left is active from the start, yet clicking it still emits 0.
    QTest::newRow("the active left again still reports") << QList<bool>{false} << QList<int>{0} << false;
    QTest::newRow("right twice stays right") << QList<bool>{true, true} << QList<int>{1, 1} << true;
}

void TestSwitchButton::clicksChooseAHalfAndReport()
{
    QFETCH(QList<bool>, clicks);
    QFETCH(QList<int>, reported);
    QFETCH(bool, rightActive);
    SwitchButton sw;
    sw.resize(kSize);
    sw.show();
    QSignalSpy spy(&sw, &SwitchButton::changeType);
    for (bool right : clicks) {
        QPushButton *button = right ? sw.rightButton() : sw.leftButton();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QList<int> got;
    for (const QList<QVariant> &args : spy)
        got << args.at(0).toInt();
    QCOMPARE(got, reported);
    // state() reads true for the right half, matching the 1 it reports.
    QCOMPARE(sw.state(), rightActive);
    QCOMPARE(sw.rightButton()->isChecked(), rightActive);
    QCOMPARE(sw.leftButton()->isChecked(), !rightActive);
}

void TestSwitchButton::setStateIsSilent()
{
    SwitchButton sw;
    QSignalSpy spy(&sw, &SwitchButton::changeType);
    // A new switch starts with its left half checked.
    QVERIFY(sw.leftButton()->isChecked());
    sw.setState(true);
    QVERIFY(sw.state());
    QVERIFY(sw.rightButton()->isChecked());
    QVERIFY(!sw.leftButton()->isChecked());
    sw.setState(false);
    QVERIFY(sw.leftButton()->isChecked());
    // Neither setState call reaches changeType.
    QCOMPARE(spy.count(), 0);
}

void TestSwitchButton::modeTexts_data()
{
    QTest::addColumn<bool>("textMode");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::newRow("text mode") << true << QStringLiteral("调用") << QStringLiteral("保存");
    QTest::newRow("input mode") << false << QStringLiteral("被动输入") << QStringLiteral("主动输入");
}

void TestSwitchButton::modeTexts()
{
    QFETCH(bool, textMode);
    QFETCH(QString, left);
    QFETCH(QString, right);
    SwitchButton sw;
    // Switching to the other mode first means the texts checked come from setSwitchMode itself,
    // not from what the constructor set.
    sw.setSwitchMode(!textMode);
    sw.setSwitchMode(textMode);
    QCOMPARE(sw.leftButton()->text(), left);
    QCOMPARE(sw.rightButton()->text(), right);
}

void TestSwitchButton::activeHalfIsPainted_data()
{
    QTest::addColumn<bool>("textMode");
    QTest::addColumn<bool>("right");
    QTest::newRow("input mode, left") << false << false;
    QTest::newRow("input mode, right") << false << true;
    QTest::newRow("text mode, left") << true << false;
    QTest::newRow("text mode, right") << true << true;
}

void TestSwitchButton::activeHalfIsPainted()
{
    QFETCH(bool, textMode);
    QFETCH(bool, right);
    SwitchButton sw;
    sw.setSwitchMode(textMode);
    sw.resize(kSize);
    sw.setState(right);
    // The active half must be exactly kActive and the other half anything else, in both modes and
    // on either side.
    QCOMPARE(HalfColour(sw, right), kActive);
    QVERIFY(HalfColour(sw, !right) != kActive);
}

QTEST_MAIN(TestSwitchButton)
#include "test_switch_button.moc"
