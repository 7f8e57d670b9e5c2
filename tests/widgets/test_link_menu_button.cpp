/*
 * Tests LinkMenuButton through a small subclass that builds a two-row menu, counts each time the
 * menu is about to show and records the data of each row chosen. Each test makes a 30x20 button
 * and drives it with synthetic mouse events. The tests check that a single left click opens the
 * menu only after a delay and that a quick double click opens none. They also check that a right
 * click reports a global position and that a rebuilt menu still routes choices to
 * SLOT_Link_Changed. The aboutToShow handler closes the menu on the next event-loop turn, so every
 * opening ends without a choice.
 */
#include "KitTestSupport.h"

#include "widgets/LinkMenuButton.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {
// The smallest link button: two rows, each choice recorded, the menu below.
class TwoRowLinkButton : public LinkMenuButton
{
public:
    // Calling the override from this constructor is sure to reach it, because a virtual call made
    // from a base constructor would not dispatch to this class.
    TwoRowLinkButton() { BuildLinkMenu(); }

    // Data values of the triggered rows, in trigger order.
    QList<int> choices;
    // Incremented by the aboutToShow handler, so it counts openings and not choices.
    int menusOpened = 0;

protected:
    void BuildLinkMenu() override
    {
        QMenu *menu = NewLinkMenu();
        // The data set here is what SLOT_Link_Changed reads back into choices: 0 for the first
        // row, 1 for the second.
        menu->addAction(QStringLiteral("none"))->setData(0);
        menu->addAction(QStringLiteral("one"))->setData(1);
        connect(menu, &QMenu::aboutToShow, this, [this] {
            ++menusOpened;
            // Closed as soon as it runs, choosing nothing.
            QTimer::singleShot(0, Menu(), &QMenu::close);
        });
    }
    // Puts the menu's origin at the button's bottom-left corner, for example (0, 20) for the
    // 20-pixel-high buttons used here.
    QPoint MenuOrigin() const override { return QPoint(0, height()); }
    void SLOT_Link_Changed(QAction *mAct) override
    {
        // Emits mouseClicked after recording, which rebuiltMenuStillApplies spies on.
        choices << mAct->data().toInt();
        emit mouseClicked();
    }
};
} // namespace

class TestLinkMenuButton : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void clickOpensTheMenuAfterTheDelay();
    void quickDoubleClickOpensNoMenu();
    void slowDoubleClickOpensTheMenuAndReportsTheDoubleClick();
    void rightReleaseReportsScreenPosition();
    void rebuiltMenuStillApplies();
};

void TestLinkMenuButton::init()
{
    InitKitTest();
}

void TestLinkMenuButton::clickOpensTheMenuAfterTheDelay()
{
    TwoRowLinkButton button;
    button.resize(30, 20);
    QSignalSpy plain(&button, &QPushButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Zero right after the click shows the opening is deferred; QTRY then waits for it.
    QCOMPARE(button.menusOpened, 0);
    QTRY_COMPARE(button.menusOpened, 1);
    QCOMPARE(button.Menu()->objectName(), QStringLiteral("QMenu_LinkBtn"));
    // The press never reached the push button.
    QCOMPARE(plain.count(), 0);
    // The button is checkable, yet it is left unchecked after a menu that closed with no choice.
    QVERIFY(button.isCheckable() && !button.isChecked());
}

void TestLinkMenuButton::quickDoubleClickOpensNoMenu()
{
    TwoRowLinkButton button;
    button.resize(30, 20);
    QSignalSpy doubled(&button, &LinkMenuButton::doubleClicked);
    QTest::mouseDClick(&button, Qt::LeftButton);
    QCOMPARE(doubled.count(), 1);
    // Four times the scaled click delay, so any pending opening would already have fired.
    QTest::qWait(ScaledMs(LinkMenuButton::kClickDelayMs) * 4);
    QCOMPARE(button.menusOpened, 0);
}

void TestLinkMenuButton::slowDoubleClickOpensTheMenuAndReportsTheDoubleClick()
{
    TwoRowLinkButton button;
    button.resize(30, 20);
    QSignalSpy doubled(&button, &LinkMenuButton::doubleClicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTRY_COMPARE(button.menusOpened, 1);
    // The second press of a double click comes after the menu has run.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &second);
    // The double click is still reported once, even though the menu ran first.
    QCOMPARE(doubled.count(), 1);
    QTest::qWait(ScaledMs(LinkMenuButton::kClickDelayMs) * 4);
    // The late second press must not start another opening.
    QCOMPARE(button.menusOpened, 1);
}

void TestLinkMenuButton::rightReleaseReportsScreenPosition()
{
    TwoRowLinkButton button;
    button.resize(30, 20);
    button.move(40, 50);
    QSignalSpy right(&button, &LinkMenuButton::rightButtonClicked);
    QTest::mouseClick(&button, Qt::RightButton, Qt::NoModifier, QPoint(7, 9));
    QCOMPARE(right.count(), 1);
    // The signal's only argument is the release point mapped to global coordinates, not the local
    // (7, 9).
    QCOMPARE(right.first().first().toPoint(), button.mapToGlobal(QPoint(7, 9)));
    QTest::qWait(ScaledMs(LinkMenuButton::kClickDelayMs) * 4);
    // A right click never opens the menu.
    QCOMPARE(button.menusOpened, 0);
}

void TestLinkMenuButton::rebuiltMenuStillApplies()
{
    TwoRowLinkButton button;
    // QPointer turns null once the menu it tracks is destroyed.
    QPointer<QMenu> old = button.Menu();
    button.RebuildLinkMenu();
    // Rebuilding destroys the previous menu instead of keeping it alongside the new one.
    QVERIFY(!old);
    QCOMPARE(button.Menu()->actions().size(), 2);
    QSignalSpy clicked(&button, &LinkMenuButton::mouseClicked);
    // Triggers the second row directly, so no menu needs to open.
    button.Menu()->actions().at(1)->trigger();
    QCOMPARE(button.choices, QList<int>{1});
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(TestLinkMenuButton)
#include "test_link_menu_button.moc"
