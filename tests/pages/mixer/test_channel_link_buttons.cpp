/*
 * Drives the four-group SetLinkButton and the six-group FreeLinkButton through their menus. It
 * checks the link state they write: the group table read by TableGroups, g_nLinkGroup, the output
 * flag bits and the button text. Each test starts from InitKitTest with every channel unlinked,
 * plus a ScriptedMsgPresenter whose requests() list holds every message box asked for. Data rows
 * choose the button kind by a string and apply a list of menu choices. They then compare the
 * resulting table, the mouseClicked count and any message box against the row's expectations.
 */
#include "MixerLinkTestSupport.h"
#include "pages/mixer/FreeLinkButton.h"
#include "pages/mixer/SetLinkButton.h"
#include "widgets/MsgPresenter.h"
#include "widgets/QMsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QWidgetAction>

#include <memory>

namespace {
using Types = QList<int>;
using Steps = QList<int>;

// Exact text of the warning the pairing row of FreeLinkButton must raise when the speaker types
// give no left/right pair; compared in full against the recorded request.
const QString kNoPairText = QStringLiteral("未发现匹配左右联调的通道类型");

// Writes one speaker type per output channel into g_SYSData.nCHType. QList::value returns 0 past
// the end, so a short list leaves every later channel at type 0. For example, Types{1, 7, 2, 8}
// sets CH1 to CH4 and zeroes CH5 to CH12, and an empty list zeroes all of them.
void SetTypes(const Types &types)
{
    for (int ch = 0; ch < kOutputChannels; ++ch)
        g_SYSData.nCHType[ch] = quint8(types.value(ch));
}

// Only "set" yields a SetLinkButton; every other string, "free" in the rows below, yields a
// FreeLinkButton.
std::unique_ptr<ChannelLinkButton> NewButton(const QString &kind)
{
    if (kind == QLatin1String("set"))
        return std::make_unique<SetLinkButton>();
    return std::make_unique<FreeLinkButton>();
}
} // namespace

class TestChannelLinkButtons : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void choices_data();
    void choices();
    void pairing_data();
    void pairing();
    void menuRows_data();
    void menuRows();
    void clickOpensTheMenuBesideTheButton_data();
    void clickOpensTheMenuBesideTheButton();
    void leftReleaseIsASingleClick();

private:
    // Created anew in init and released in cleanup, so each test function sees only the message
    // boxes it caused.
    std::unique_ptr<ScriptedMsgPresenter> m_pBoxes;
};

void TestChannelLinkButtons::init()
{
    InitKitTest();
    SetGroups(kNoGroups);
    // Created after the group reset so that only requests raised by the test body itself land in
    // requests().
    m_pBoxes = std::make_unique<ScriptedMsgPresenter>();
}

void TestChannelLinkButtons::cleanup()
{
    // Each presenter puts back the one it replaced.
    m_pBoxes.reset();
}

void TestChannelLinkButtons::choices_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<Groups>("start");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<Groups>("expected");
    QTest::addColumn<QString>("text");

    // Worked case for the next row: CH12 (index 11) starts in group 6 of the default pairs and
    // moves to group 1. That leaves group 6 with only CH11 and group 1 with three channels, and
    // the button shows "1".
    QTest::newRow("four groups: CH6 into group 3")
        << "set" << 5 << kNoGroups << Steps{3} << Groups{0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0} << "3";
    QTest::newRow("four groups: one channel through 1, 4, none")
        << "set" << 2 << kNoGroups << Steps{1, 4, 0} << kNoGroups << "";
    QTest::newRow("four groups: CH12 joins the pair of CH1 and CH2")
        << "set" << 11 << kDefaultPairs << Steps{1} << Groups{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 1} << "1";
    QTest::newRow("four groups: unlinking takes out only its own channel")
        << "set" << 4 << kDefaultPairs << Steps{0} << Groups{1, 1, 2, 2, 0, 3, 4, 4, 5, 5, 6, 6} << "";
    QTest::newRow("six groups: CH12 into group 6, then group 5")
        << "free" << 11 << kNoGroups << Steps{6, 5} << Groups{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5} << "5";
    QTest::newRow("six groups: unlinking takes out only its own channel")
        << "free" << 1 << kDefaultPairs << Steps{0} << Groups{1, 0, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6} << "";
    QTest::newRow("six groups: unlinking a channel in no group changes nothing")
        << "free" << 7 << Groups{3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << Steps{0}
        << Groups{3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << "";
    // With the default speaker types the pairing gives the six default pairs.
    QTest::newRow("six groups: the pairing, then CH4 into group 6")
        << "free" << 3 << kNoGroups << Steps{FreeLinkButton::kPairByTypes, 6}
        << Groups{1, 1, 2, 6, 3, 3, 4, 4, 5, 5, 6, 6} << "6";
    // CH6 (index 5) is first put in group 2. The pairing then rebuilds every group from the
    // speaker types, so CH6 ends in default pair 3 and the button shows "3".
    QTest::newRow("six groups: one channel in group 2, then the pairing renumbers it")
        << "free" << 5 << kNoGroups << Steps{2, FreeLinkButton::kPairByTypes} << kDefaultPairs << "3";
    QTest::newRow("six groups: the pairing, then its own channel unlinked")
        << "free" << 0 << kNoGroups << Steps{FreeLinkButton::kPairByTypes, 0}
        << Groups{0, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6} << "";
}

void TestChannelLinkButtons::choices()
{
    QFETCH(QString, kind);
    QFETCH(int, channel);
    QFETCH(Groups, start);
    QFETCH(Steps, steps);
    QFETCH(Groups, expected);
    QFETCH(QString, text);
    SetGroups(start);
    const std::unique_ptr<ChannelLinkButton> button = NewButton(kind);
    button->setChannelID(channel);
    // The button's text before any choice must already show the channel's starting group, or
    // nothing for group 0.
    QCOMPARE(button->text(), start.at(channel) == 0 ? QString() : QString::number(start.at(channel)));
    QSignalSpy clicked(button.get(), &ChannelLinkButton::mouseClicked);

    for (int step : steps) {
        // Choose presumably triggers the menu row whose data equals step. After every single step
        // the whole table must still satisfy the link invariant, not just at the end.
        Choose(button->Menu(), step);
        QVERIFY(LinkInvariantHolds());
        // g_nLinkGroup is indexed from 1, so channel + 1 is this button's channel. The pairing row
        // sets no fixed group for the channel, so its result is checked only through the final
        // table.
        if (step != FreeLinkButton::kPairByTypes)
            QCOMPARE(g_nLinkGroup[channel + 1], step);
    }

    QCOMPARE(TableGroups(), expected);
    QCOMPARE(button->text(), text);
    // Every choice, the pairing included, must emit mouseClicked exactly once.
    QCOMPARE(clicked.size(), steps.size());
    // None of these rows may raise a message box; only the pairing with no left/right pair does.
    QVERIFY(m_pBoxes->requests().isEmpty());
}

void TestChannelLinkButtons::pairing_data()
{
    QTest::addColumn<Types>("types");
    QTest::addColumn<Groups>("start");
    QTest::addColumn<Groups>("expected");
    QTest::addColumn<bool>("noPair");

    // Built from the table the app uses for default speaker types, so the first row tracks those
    // defaults.
    const Types defaults(std::begin(g_nDefCHTypes), std::end(g_nDefCHTypes));
    QTest::newRow("the default speaker types: the six default pairs")
        << defaults << kNoGroups << kDefaultPairs << false;
    QTest::newRow("front tweeters and mids on CH1 to CH4, the rest none")
        << Types{1, 7, 2, 8} << kNoGroups << Groups{1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0} << false;
    QTest::newRow("two left tweeters and one right: one group of three")
        << Types{1, 0, 1, 0, 0, 7} << kNoGroups << Groups{1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0} << false;
    // Channels are grouped by type partnership, then numbered by their lowest channel. CH1 (type
    // 2) pairs with CH3 (type 8) and gets group 1 because it is lowest. CH2 (type 1) pairs with
    // CH4 (type 7) as group 2.
    QTest::newRow("groups numbered by their lowest channel")
        << Types{2, 1, 8, 7} << kNoGroups << Groups{1, 2, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0} << false;
    QTest::newRow("a partial set: old groups go, partnerless channels stay unlinked")
        << Types{22, 3, 24, 23, 9, 19, 0, 30, 0, 0, 0, 31} << kDefaultPairs
        << Groups{1, 2, 0, 1, 2, 0, 0, 3, 0, 0, 0, 3} << false;
    QTest::newRow("no left/right pair: the message, every channel unlinked")
        << Types{1, 2, 3, 4, 5, 6, 13, 14, 15, 24, 0, 0} << kDefaultPairs << kNoGroups << true;
    // An empty list zeroes every channel's type through SetTypes, which must still end in the
    // warning and an all-unlinked table.
    QTest::newRow("no speaker types at all: the message") << Types{} << kDefaultPairs << kNoGroups << true;
}

void TestChannelLinkButtons::pairing()
{
    QFETCH(Types, types);
    QFETCH(Groups, start);
    QFETCH(Groups, expected);
    QFETCH(bool, noPair);
    SetTypes(types);
    SetGroups(start);
    // Every row starts from the same route list, so the expected tables depend only on the types
    // and the starting groups.
    g_lstFreeLinkRoute = {0, 1, 2};
    FreeLinkButton button;
    // The button sits on CH4 (index 3), so its text must follow whatever group the pairing gives
    // that channel.
    button.setChannelID(3);
    QSignalSpy clicked(&button, &FreeLinkButton::mouseClicked);

    Choose(button.Menu(), FreeLinkButton::kPairByTypes);

    QCOMPARE(TableGroups(), expected);
    QVERIFY(LinkInvariantHolds());
    QCOMPARE(button.text(), expected.at(3) == 0 ? QString() : QString::number(expected.at(3)));
    QCOMPARE(clicked.size(), 1);
    // Exactly one box when no pair exists, none otherwise. It must be a warning with only an OK
    // button that closes after 2200 ms.
    QCOMPARE(m_pBoxes->requests().size(), noPair ? 1 : 0);
    if (noPair) {
        const MsgRequest &box = m_pBoxes->requests().first();
        QCOMPARE(box.text, kNoPairText);
        QCOMPARE(box.icon, int(MSG_WARN));
        QCOMPARE(box.buttons, int(MSG_BTN_OK));
        QCOMPARE(box.ms, 2200);
    }
}

void TestChannelLinkButtons::menuRows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("data");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("firstRule");
    QTest::addColumn<QString>("lastRule");

    // Border rule expected on every row of the four-group menu after the first. The first row's
    // rule has no top border.
    const QString setRule = "{color:#010001;background:#c7cdd1;border-top:1px solid #8b969d;}";
    QTest::newRow("four groups")
        << "set" << QStringList{"联调 1", "联调 2", "联调 3", "联调 4", "取消联调"} << QList<int>{1, 2, 3, 4, 0}
        << QSize(80, 30) << "{color:#010001;background:#c7cdd1;}" << setRule;
    const QString freeRule = "{color:#ced1d1;background:#3d3d3d;padding:0 10px;}";
    // The six-group menu puts the pairing row first and uses one rule, with side padding, on every
    // row.
    QTest::newRow("six groups and the pairing")
        << "free"
        << QStringList{"L/R联调", "联调 1", "联调 2", "联调 3", "联调 4", "联调 5", "联调 6", "取消联调"}
        << QList<int>{7, 1, 2, 3, 4, 5, 6, 0} << QSize(100, 30) << freeRule << freeRule;
}

void TestChannelLinkButtons::menuRows()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, data);
    QFETCH(QSize, size);
    QFETCH(QString, firstRule);
    QFETCH(QString, lastRule);
    const std::unique_ptr<ChannelLinkButton> button = NewButton(kind);
    // Both button kinds give their menu the same object name, which the style sheets below select
    // on.
    QCOMPARE(button->Menu()->objectName(), QStringLiteral("QMenu_LinkBtn"));
    const QList<QAction *> actions = button->Menu()->actions();
    QCOMPARE(actions.size(), texts.size());
    for (int row = 0; row < actions.size(); ++row) {
        // Each menu row must be a QWidgetAction whose default widget is a QLabel. The label is
        // numbered from 1 in its object name.
        auto *label = qobject_cast<QLabel *>(qobject_cast<QWidgetAction *>(actions.at(row))->defaultWidget());
        QVERIFY(label);
        const QString name = QStringLiteral("LinkActLabel%1").arg(row + 1);
        QCOMPARE(label->objectName(), name);
        QCOMPARE(label->text(), texts.at(row));
        QCOMPARE(actions.at(row)->data().toInt(), data.at(row));
        QCOMPARE(label->size(), size);
        const QString rule = row == 0 ? firstRule : lastRule;
        // Only the start of the sheet is compared: the normal rule for this label, directly
        // followed by the opening of its hover rule.
        QVERIFY2(label->styleSheet().startsWith("QLabel#" + name + rule + "QLabel#" + name + ":hover{"),
                 qPrintable(label->styleSheet()));
    }
}

void TestChannelLinkButtons::clickOpensTheMenuBesideTheButton_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("data");
    QTest::newRow("four groups: group 2") << "set" << 2;
    QTest::newRow("six groups: group 6") << "free" << 6;
}

// The menu's top-left corner is the button's top-right one; a row clicked
// there applies to the button's channel.
void TestChannelLinkButtons::clickOpensTheMenuBesideTheButton()
{
    QFETCH(QString, kind);
    QFETCH(int, data);
    const std::unique_ptr<ChannelLinkButton> button = NewButton(kind);
    // CH10 (index 9). It is read back below through g_nLinkGroup[10] and output record 9.
    button->setChannelID(9);
    button->resize(40, 24);
    button->move(200, 150);
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button.get()));
    QPoint menuAt;
    // The click on a row is deferred with a zero timer from aboutToShow. It then runs from the
    // event loop once the menu is up and placed, and it records the menu's position before
    // clicking.
    connect(button->Menu(), &QMenu::aboutToShow, this, [&] {
        QTimer::singleShot(0, this, [&] {
            QMenu *menu = button->Menu();
            menuAt = menu->pos();
            for (QAction *action : menu->actions()) {
                if (action->data().toInt() == data)
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            }
        });
    });
    QSignalSpy clicked(button.get(), &ChannelLinkButton::mouseClicked);
    QTest::mouseClick(button.get(), Qt::LeftButton);
    // QTRY_COMPARE keeps processing events until the chosen row has emitted mouseClicked.
    QTRY_COMPARE(clicked.size(), 1);
    QCOMPARE(menuAt, button->mapToGlobal(QPoint(button->width(), 0)));
    QCOMPARE(g_nLinkGroup[10], data);
    // The same choice must also reach the current group's output flag byte, in the bits under
    // kFlagLinkGroupMask.
    QCOMPARE(g_CurGroup.output[9].nFlag & kFlagLinkGroupMask, data);
    // The button must not stay checked once the menu has closed.
    QVERIFY(!button->isChecked());
}

void TestChannelLinkButtons::leftReleaseIsASingleClick()
{
    FreeLinkButton button;
    QSignalSpy single(&button, &FreeLinkButton::singleclicked);
    QSignalSpy right(&button, &FreeLinkButton::rightButtonClicked);
    // A release with no press before it must count as one single click. The right click that
    // follows emits only rightButtonClicked, so single stays at 1.
    QTest::mouseRelease(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::RightButton);
    QCOMPARE(single.size(), 1);
    QCOMPARE(right.size(), 1);
}

QTEST_MAIN(TestChannelLinkButtons)
#include "test_channel_link_buttons.moc"
