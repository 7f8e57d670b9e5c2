/*
 * Tests four small widgets: IconHelper's font fallback, CPFMenuItem's mouse signals and hover
 * fill, CHGainSpin's stepped and offset value rules with its keyboard, wheel and ring painting,
 * and CustomSlider's press, steps and wheel. Data-driven rows carry inputs and expected results,
 * and each test builds fresh widgets. GainSpinWindow places a gain field beside a line edit so
 * focus can move in and out, which the focus-out commit and wheel tests need. wheelAccepted and
 * showActive are shared by the gain field and slider tests.
 */
#include "KitTestSupport.h"

#include "widgets/CHGainSpin.h"
#include "widgets/CPFMenuItem.h"
#include "widgets/CustomSlider.h"
#include "widgets/IconHelper.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Chooses which operation a gainSpinValueRules row applies before its results are checked.
enum SpinAction { SetQuiet, SetNotify, CommitText, StepUp, StepDown };

// Whether the widget kept the wheel event (an ignored one goes on to the parent).
bool wheelAccepted(QWidget *widget)
{
    // An angle delta of 120 is one notch of a standard wheel, sent at local point 5,5.
    QWheelEvent wheel(QPointF(5, 5), widget->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    return wheel.isAccepted();
}

// Shows the window and waits until it is active so focus changes in the tests can take effect.
void showActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// A gain field showing 300 in steps of 10 with offset 60 ("-30"), beside a
// line edit that holds the focus until the test moves it.
struct GainSpinWindow {
    QWidget window;
    CHGainSpin *spin = new CHGainSpin(&window);
    QLineEdit *other = new QLineEdit(&window);

    GainSpinWindow()
    {
        other->move(0, 40);
        // Range 0 to 600, step 10, offset 60: the text is (value - offset * step) / step, so 300
        // shows (300 - 600) / 10 = -30.
        spin->setValueRange(0, 600);
        spin->setStep(10);
        spin->setOffset(60);
        spin->setSpinValue(300, false);
    }
    // The window gives its first field the focus when it becomes active.
    bool showWithFocusElsewhere()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus();
        // Both waits must succeed for the caller's QVERIFY to pass, so each test starts with the
        // spin unfocused.
        return QTest::qWaitForWindowActive(&window) && QTest::qWaitFor([this] { return other->hasFocus(); });
    }
};
} // namespace

// Lets SpinAction be stored in a QVariant, which addColumn and QFETCH require.
Q_DECLARE_METATYPE(SpinAction)

class TestSpareControls : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void iconFallsBackToDefaultFont_data();
    void iconFallsBackToDefaultFont();
    void menuRowMouse_data();
    void menuRowMouse();
    void menuRowHoverFill();
    void gainSpinValueRules_data();
    void gainSpinValueRules();
    void gainSpinKeyboardAndFocus();
    void gainSpinWheelNeedsFocus();
    void gainSpinRing_data();
    void gainSpinRing();
    void sliderPress_data();
    void sliderPress();
    void sliderStepsAndWheel();
};

void TestSpareControls::init()
{
    InitKitTest();
}

void TestSpareControls::iconFallsBackToDefaultFont_data()
{
    QTest::addColumn<bool>("onButton");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QChar>("character");
    // Each row sets an icon on a label or a button at a given size; the target must take that
    // size, the default family and the character as its text.
    QTest::newRow("label, 12 pt") << false << 12 << QChar(0xf00d);
    QTest::newRow("button, 20 pt") << true << 20 << QChar('x');
}

void TestSpareControls::iconFallsBackToDefaultFont()
{
    QFETCH(bool, onButton);
    QFETCH(int, pointSize);
    QFETCH(QChar, character);
    IconHelper helper;
    // The helper parents itself to the application instance.
    QCOMPARE(helper.parent(), QCoreApplication::instance());
    // The font file is not shipped: the icon font is the default font, not a
    // family read from a failed registration.
    QCOMPARE(helper.iconFont().family(), QFont().family());
    QLabel label;
    QPushButton button;
    QWidget *target = onButton ? static_cast<QWidget *>(&button) : &label;
    if (onButton)
        helper.setIcon(&button, character, pointSize);
    else
        helper.setIcon(&label, character, pointSize);
    QCOMPARE(target->font().pointSize(), pointSize);
    QCOMPARE(target->font().family(), QFont().family());
    QCOMPARE(onButton ? button.text() : label.text(), QString(character));
}

void TestSpareControls::menuRowMouse_data()
{
    QTest::addColumn<bool>("onDeleteButton");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("deletes");
    // Only a left click on the row reports clicked; other buttons report nothing, and the delete
    // button reports delItem and not clicked.
    QTest::newRow("left click on the row") << false << int(Qt::LeftButton) << 1 << 0;
    QTest::newRow("right click on the row") << false << int(Qt::RightButton) << 0 << 0;
    QTest::newRow("middle click on the row") << false << int(Qt::MiddleButton) << 0 << 0;
    QTest::newRow("delete button") << true << int(Qt::LeftButton) << 0 << 1;
}

void TestSpareControls::menuRowMouse()
{
    QFETCH(bool, onDeleteButton);
    QFETCH(int, button);
    QFETCH(int, clicks);
    QFETCH(int, deletes);
    // A non-ASCII name checks that both signals carry the name unchanged.
    const QString name = QString::fromUtf8("场景 1");
    CPFMenuItem row(nullptr, name);
    row.resize(160, 30);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QSignalSpy clicked(&row, &CPFMenuItem::clicked);
    QSignalSpy deleted(&row, &CPFMenuItem::delItem);
    auto *del = row.findChild<QPushButton *>(QStringLiteral("CFP_MenuDelBtn"));
    QVERIFY(del);
    // The delete button is a 20-pixel square at the left edge, centred in the 30-pixel-tall row; x
    // 120 is well clear of it.
    QCOMPARE(del->geometry(), QRect(0, 5, 20, 20));
    if (onDeleteButton)
        QTest::mouseClick(del, Qt::MouseButton(button));
    else
        QTest::mouseClick(&row, Qt::MouseButton(button), Qt::NoModifier, QPoint(120, 15));
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(deleted.count(), deletes);
    // The two spies' argument lists are joined so one loop checks the name in every emitted
    // signal.
    for (const auto &args : clicked + deleted)
        QCOMPARE(args.at(0).toString(), name);
}

void TestSpareControls::menuRowHoverFill()
{
    CPFMenuItem row(nullptr, QStringLiteral("A"));
    row.resize(160, 30);
    // A point near the bottom-right corner, away from the text, stays clear until an Enter event
    // fills it and a Leave event clears it again.
    const QPoint empty(150, 28);
    QCOMPARE(RenderOnTransparent(row).pixelColor(empty).alpha(), 0);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&row, &enter);
    QVERIFY(row.isHovered());
    QCOMPARE(RenderOnTransparent(row).pixelColor(empty), QColor("#4fa5ff"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
    QVERIFY(!row.isHovered());
    QCOMPARE(RenderOnTransparent(row).pixelColor(empty).alpha(), 0);
}

void TestSpareControls::gainSpinValueRules_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");
    QTest::addColumn<SpinAction>("action");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("reports");
    // Rows trace value = typed * step + offset * step: typed 6 gives 60 + 600 = 660, -60 gives 0,
    // a lone sign reads as 0 and gives 600, and 9 gives 690, held at a maximum of 600 that shows
    // as 0.
    QTest::newRow("600 with step 10, offset 60 shows 0") << 10 << 60 << 1000 << 0 << SetQuiet << "600" << 600
                                                          << "0" << 0;
    QTest::newRow("a notified set reports") << 10 << 60 << 1000 << 0 << SetNotify << "600" << 600 << "0" << 1;
    QTest::newRow("typed 6 commits 660") << 10 << 60 << 1000 << 600 << CommitText << "6" << 660 << "6" << 1;
    QTest::newRow("typed -60 commits 0") << 10 << 60 << 1000 << 600 << CommitText << "-60" << 0 << "-60" << 1;
    QTest::newRow("a lone sign commits the offset") << 10 << 60 << 1000 << 0 << CommitText << "-" << 600 << "0"
                                                    << 1;
    QTest::newRow("typed past the maximum is held there") << 10 << 60 << 600 << 0 << CommitText << "9" << 600
                                                          << "0" << 1;
    // With offset 0 the text is value / step, so 310 shows 31; steps clamp at both ends and still
    // report once.
    QTest::newRow("step up") << 10 << 0 << 600 << 300 << StepUp << "" << 310 << "31" << 1;
    QTest::newRow("step up stops at the maximum") << 10 << 0 << 600 << 595 << StepUp << "" << 600 << "60" << 1;
    QTest::newRow("step down stops at the minimum") << 40 << 0 << 600 << 20 << StepDown << "" << 0 << "0" << 1;
    // With step 0 nothing is committed or stepped and nothing reports; typed text stays shown, and
    // an untouched spin shows empty text.
    QTest::newRow("step 0: commit changes nothing") << 0 << 0 << 600 << 0 << CommitText << "5" << 0 << "5" << 0;
    QTest::newRow("step 0: steps change nothing") << 0 << 0 << 600 << 0 << StepUp << "" << 0 << "" << 0;
}

void TestSpareControls::gainSpinValueRules()
{
    QFETCH(int, step);
    QFETCH(int, offset);
    QFETCH(int, maximum);
    QFETCH(int, start);
    QFETCH(SpinAction, action);
    QFETCH(QString, input);
    QFETCH(int, stored);
    QFETCH(QString, text);
    QFETCH(int, reports);
    CHGainSpin spin;
    spin.setValueRange(0, maximum);
    spin.setStep(step);
    spin.setOffset(offset);
    spin.setSpinValue(start, false);
    // The spy starts after setup, so only the action's signals are counted.
    QSignalSpy changed(&spin, &CHGainSpin::spinValue_Changed);
    switch (action) {
    case SetQuiet: spin.setSpinValue(input.toInt(), false); break;
    case SetNotify: spin.setSpinValue(input.toInt(), true); break;
    case CommitText:
        // Text goes into the spin's inner line edit, and commitText reads it back.
        spin.findChild<QLineEdit *>()->setText(input);
        spin.commitText();
        break;
    case StepUp: spin.stepUpValue(); break;
    case StepDown: spin.stepDownValue(); break;
    }
    QCOMPARE(spin.storedValue(), stored);
    // value() and storedValue() must agree after every action.
    QCOMPARE(spin.value(), stored);
    QCOMPARE(spin.text(), text);
    QCOMPARE(changed.count(), reports);
}

void TestSpareControls::gainSpinKeyboardAndFocus()
{
    GainSpinWindow w;
    CHGainSpin *spin = w.spin;
    QVERIFY(w.showWithFocusElsewhere());
    QSignalSpy clicked(spin, &CHGainSpin::spinClicked);
    QSignalSpy changed(spin, &CHGainSpin::spinValue_Changed);

    // Gaining focus for a mouse reason reports spinClicked once.
    spin->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(spin->hasFocus());
    QCOMPARE(clicked.count(), 1);
    // The arrow keys move by the field's step, not by one code.
    QTest::keyClick(spin, Qt::Key_Up);
    // 300 + 10 = 310 shows (310 - 600) / 10 = -29.
    QCOMPARE(spin->storedValue(), 310);
    QCOMPARE(spin->text(), QStringLiteral("-29"));
    // Return reads the typed text as focus out does.
    spin->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(spin, QStringLiteral("-5"));
    QTest::keyClick(spin, Qt::Key_Return);
    // -5 reads as -50 + 600 = 550.
    QCOMPARE(spin->value(), 550);
    QCOMPARE(spin->text(), QStringLiteral("-5"));
    spin->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(spin, QStringLiteral("-12"));
    // Moving focus away commits -12 as -120 + 600 = 480, with one more report.
    const int before = changed.count();
    w.other->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(!spin->hasFocus());
    QCOMPARE(spin->storedValue(), 480);
    QCOMPARE(spin->value(), 480);
    QCOMPARE(spin->text(), QStringLiteral("-12"));
    QCOMPARE(changed.count(), before + 1);
}

void TestSpareControls::gainSpinWheelNeedsFocus()
{
    GainSpinWindow w;
    QVERIFY(w.showWithFocusElsewhere());
    QSignalSpy changed(w.spin, &CHGainSpin::spinValue_Changed);
    // Unfocused, the wheel is ignored so it can reach a parent, and the value stays 300; once
    // focused, one notch steps by 10 to 310 with one report.
    QVERIFY(!wheelAccepted(w.spin));
    QCOMPARE(w.spin->value(), 300);
    w.spin->setFocus();
    QTRY_VERIFY(w.spin->hasFocus());
    QVERIFY(wheelAccepted(w.spin));
    QCOMPARE(w.spin->storedValue(), 310);
    QCOMPARE(changed.count(), 1);
}

void TestSpareControls::gainSpinRing_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("angle");
    QTest::addColumn<QColor>("leftRing");
    QTest::addColumn<QColor>("rightRing");
    const QColor disc("#26333b");
    const QColor sweep(49, 154, 244);
    const QColor none(0, 0, 0, 0);
    // The sweep angle is value * 360 / maximum: 300 of 600 gives 180, and a maximum of 0 gives 0
    // with nothing painted.
    QTest::newRow("empty") << 600 << 0 << true << 0 << disc << disc;
    // From six o'clock clockwise: the left side fills first.
    QTest::newRow("half, left side swept") << 600 << 300 << true << 180 << sweep << disc;
    QTest::newRow("full") << 600 << 600 << true << 360 << sweep << sweep;
    QTest::newRow("disabled sweep") << 600 << 300 << false << 180 << QColor("#32414c") << disc;
    QTest::newRow("maximum 0 draws nothing") << 0 << 0 << true << 0 << none << none;
}

void TestSpareControls::gainSpinRing()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(bool, enabled);
    QFETCH(int, angle);
    QFETCH(QColor, leftRing);
    QFETCH(QColor, rightRing);
    CHGainSpin spin;
    spin.setValueRange(0, maximum);
    spin.setSpinValue(value, false);
    spin.setEnabled(enabled);
    // A transparent style and a hidden line edit leave only the painted ring and disc in the
    // rendered image.
    spin.setStyleSheet(QStringLiteral("CHGainSpin{background:transparent;border:none;}"));
    spin.findChild<QLineEdit *>()->hide();
    spin.resize(60, 60);
    QCOMPARE(spin.sweepAngle(), angle);
    const QImage image = RenderOnTransparent(spin);
    // Pixels 1 and 58 lie on the ring at the left and right edges of the 60-pixel square; 30,30 is
    // on the centre disc.
    QCOMPARE(image.pixelColor(1, 30), leftRing);
    QCOMPARE(image.pixelColor(58, 30), rightRing);
    if (maximum != 0)
        QCOMPARE(image.pixelColor(30, 30), QColor(26, 33, 39));
}

void TestSpareControls::sliderPress_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("redirect");
    QTest::addColumn<bool>("focusOnOther");
    QTest::addColumn<int>("clicks");
    QTest::newRow("left press, no redirect") << int(Qt::LeftButton) << false << false << 1;
    QTest::newRow("left press hands focus on") << int(Qt::LeftButton) << true << true << 1;
    // The right press keeps redirect on yet reports nothing, and focus is not checked for it.
    QTest::newRow("right press reports nothing") << int(Qt::RightButton) << true << false << 0;
}

void TestSpareControls::sliderPress()
{
    QFETCH(int, button);
    QFETCH(bool, redirect);
    QFETCH(bool, focusOnOther);
    QFETCH(int, clicks);
    QWidget window;
    auto *slider = new CustomSlider(&window);
    slider->setOrientation(Qt::Horizontal);
    slider->resize(120, 20);
    auto *field = new QLineEdit(&window);
    field->move(0, 40);
    slider->setFocusWidget(field, redirect);
    showActive(window);
    // The slider shows a pointing-hand cursor once created.
    QCOMPARE(slider->cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy pressed(slider, &CustomSlider::sliderClicked);
    QTest::mousePress(slider, Qt::MouseButton(button), Qt::NoModifier, QPoint(60, 10));
    QCOMPARE(pressed.count(), clicks);
    // After a left press, focus lands on the field when redirecting, otherwise on the slider.
    if (button == Qt::LeftButton)
        QTRY_VERIFY(focusOnOther ? field->hasFocus() : slider->hasFocus());
    QTest::mouseRelease(slider, Qt::MouseButton(button), Qt::NoModifier, QPoint(60, 10));
}

void TestSpareControls::sliderStepsAndWheel()
{
    QWidget window;
    auto *slider = new CustomSlider(&window);
    slider->setOrientation(Qt::Horizontal);
    slider->setSliderRange(0, 10);
    slider->setSliderValue(9);
    // Steps clamp at the ends: 9 goes to 10 and stays there, 1 goes to 0 and stays there.
    slider->stepUp();
    slider->stepUp();
    QCOMPARE(slider->value(), 10);
    slider->setSliderValue(1);
    slider->stepDown();
    slider->stepDown();
    QCOMPARE(slider->value(), 0);

    showActive(window);
    slider->setSliderValue(5);
    // As with the gain field, the wheel is ignored without focus and changes the value once
    // focused; only a change is checked, not its direction.
    QVERIFY(!wheelAccepted(slider));
    QCOMPARE(slider->value(), 5);
    slider->setFocus();
    QTRY_VERIFY(slider->hasFocus());
    QVERIFY(wheelAccepted(slider));
    QVERIFY(slider->value() != 5);
}

QTEST_MAIN(TestSpareControls)
#include "test_spare_controls.moc"
