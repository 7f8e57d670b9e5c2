/*
 * Exercises three delay-page controls against the globals they read and write: the per-channel
 * link button with its group menu, the delay value button, and the link-type selector form. init
 * runs InitDelayTest before every slot. The helpers then seed or read a channel's link group in
 * two places: the g_nDelayLinkGroup table and the group bits of each output record's nFlag. That
 * lets a test check that the two copies stay in step.
 */
#include "DelayTestSupport.h"

#include "pages/delay/DelayButton.h"
#include "pages/delay/DelayLinkButton.h"
#include "pages/delay/SetDelayLinkForm.h"
#include "widgets/LinkMenuItem.h"
#include "widgets/myPushButton.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QWidgetAction>
#include <QtTest>

#include <cstring>

namespace {
using Groups = QList<int>;
// Flag bits the delay link buttons never touch: an output group, solo, bit 7.
constexpr quint8 kForeignBits = 0x80 | kFlagSoloBit | 4;

// Gives every output channel a group in both the table and the flag bits, and QList::value
// supplies 0 past the list's end. Each flag also carries kForeignBits so that later stray writes
// show up. For {0, 0, 3}, channel 2 gets table entry 3 and flag kForeignBits | (3 <<
// kFlagDelayGroupShift).
void SetDelayGroups(const Groups &groups)
{
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        g_nDelayLinkGroup[ch] = groups.value(ch);
        g_CurGroup.output[ch].nFlag = quint8(kForeignBits | (groups.value(ch) << kFlagDelayGroupShift));
    }
}

Groups TableGroups()
{
    return Groups(std::begin(g_nDelayLinkGroup), std::end(g_nDelayLinkGroup));
}

Groups FlagGroups()
{
    Groups groups;
    for (const OutputData &record : g_CurGroup.output)
        groups << ((record.nFlag & kFlagDelayGroupMask) >> kFlagDelayGroupShift);
    return groups;
}

// Holds only while every record's non-group bits equal kForeignBits, so it means something only
// after SetDelayGroups has seeded the flags.
bool OtherFlagBitsKept()
{
    for (const OutputData &record : g_CurGroup.output) {
        if ((record.nFlag & ~kFlagDelayGroupMask) != kForeignBits)
            return false;
    }
    return true;
}

// Callers use the result without a null check, so the data value must be one of the menu's rows.
QAction *ActionWithData(QMenu *menu, int data)
{
    for (QAction *action : menu->actions()) {
        if (action->data().toInt() == data)
            return action;
    }
    return nullptr;
}

// Indexed by group number: entry 0 colours an unlinked channel, entries 1 to 6 the groups,
// matching the menu rows' data.
const QStringList kGroupColours{"#ffffff", "#57ee23", "#cef533", "#3adbe7", "#d667ff", "#fabd2a", "#3eb9ff"};
} // namespace

class TestDelayLinkButtons : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void linkChoices_data();
    void linkChoices();
    void linkMenuRows();
    void linkMenuOpensBelowTheButton();
    void channelShowsItsGroupColour();

    void delayText_data();
    void delayText();
    void lockedButtonShowsNoDelay();
    void hoverOutlineOnlyWhileEnabled();
    void rightClickReportsScreenPosition();

    void selectorStartsAtNone();
    void selectorChoice_data();
    void selectorChoice();
    void selectorShowsAClearedChoice();
    void selectorLabelSizeByLanguage_data();
    void selectorLabelSizeByLanguage();
};

void TestDelayLinkButtons::init()
{
    InitDelayTest();
}

// Channels are zero-based and short group lists are padded with zeros, so "CH3" is channel 2 and
// {0, 0, 3} puts only channel 2 in group 3.
void TestDelayLinkButtons::linkChoices_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<Groups>("start");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<Groups>("expected");

    QTest::newRow("CH3 into group C") << 2 << Groups{} << QList<int>{3} << Groups{0, 0, 3};
    QTest::newRow("CH12 into F, then A") << 11 << Groups{} << QList<int>{6, 1}
                                         << Groups{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // Channels 0 to 2 start in group 2; row 0 on channel 1 unlinks it alone, leaving {2, 0, 2}.
    QTest::newRow("unlinking takes out only its own channel")
        << 1 << Groups{2, 2, 2} << QList<int>{0} << Groups{2, 0, 2};
    QTest::newRow("joining a group others hold") << 7 << Groups{5, 0, 5} << QList<int>{5}
                                                 << Groups{5, 0, 5, 0, 0, 0, 0, 5};
}

void TestDelayLinkButtons::linkChoices()
{
    QFETCH(int, channel);
    QFETCH(Groups, start);
    QFETCH(QList<int>, steps);
    QFETCH(Groups, expected);
    SetDelayGroups(start);
    DelayLinkButton button;
    button.setObjectName(QStringLiteral("QBtn_CH_DelayBTN"));
    button.setChannelID(channel);
    QSignalSpy clicked(&button, &DelayLinkButton::mouseClicked);
    // The table, the flags and the untouched bits are checked after every single step, not only at
    // the end.
    for (int step : steps) {
        ActionWithData(button.Menu(), step)->trigger();
        QCOMPARE(TableGroups(), FlagGroups());
        QVERIFY(OtherFlagBitsKept());
    }
    while (expected.size() < kOutputChannels)
        expected << 0;
    QCOMPARE(TableGroups(), expected);
    // Each triggered row emits exactly one mouseClicked.
    QCOMPARE(clicked.count(), steps.size());
    // The checked style follows the last choice only: steps {6, 1} leave colour index 1.
    const QString colour = kGroupColours.at(steps.last());
    QCOMPARE(button.styleSheet(), QStringLiteral("QPushButton#QBtn_CH_DelayBTN:checked{border:1px solid %1;color:%1;}")
                                      .arg(colour));
}

// Row r carries data r and an 80 by 28 LinkMenuItem whose label shows group r's text and colour.
void TestDelayLinkButtons::linkMenuRows()
{
    DelayLinkButton button;
    const QList<QAction *> actions = button.Menu()->actions();
    QCOMPARE(actions.size(), int(DelayLinkButton::kMenuRows));
    const QStringList texts{"取消联调", "联调1", "联调2", "联调3", "联调4", "联调5", "联调6"};
    for (int row = 0; row < actions.size(); ++row) {
        QCOMPARE(actions.at(row)->data().toInt(), row);
        auto *item = qobject_cast<LinkMenuItem *>(qobject_cast<QWidgetAction *>(actions.at(row))->defaultWidget());
        QVERIFY(item);
        QCOMPARE(item->size(), QSize(80, 28));
        auto *label = item->findChild<QLabel *>();
        QCOMPARE(label->text(), texts.at(row));
        QCOMPARE(label->styleSheet(), QStringLiteral("padding-top:-2px;color:") + kGroupColours.at(row));
    }
}

void TestDelayLinkButtons::linkMenuOpensBelowTheButton()
{
    DelayLinkButton button;
    button.setChannelID(4);
    button.resize(50, 22);
    button.move(120, 90);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QPoint menuAt;
    // The menu work waits for a zero timer started from aboutToShow, so it runs from the event
    // loop once the menu is showing.
    connect(button.Menu(), &QMenu::aboutToShow, this, [&] {
        QTimer::singleShot(0, this, [&] {
            QMenu *menu = button.Menu();
            menuAt = menu->pos();
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(ActionWithData(menu, 2)).center());
        });
    });
    QSignalSpy clicked(&button, &DelayLinkButton::mouseClicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTRY_COMPARE(clicked.count(), 1);
    // The menu opens 2 pixels left of the button and 2 below its bottom edge; with height 22 that
    // is local (-2, 24), mapped to the screen.
    QCOMPARE(menuAt, button.mapToGlobal(QPoint(-2, button.height() + 2)));
    QCOMPARE(g_nDelayLinkGroup[4], 2);
    QCOMPARE((g_CurGroup.output[4].nFlag & kFlagDelayGroupMask) >> kFlagDelayGroupShift, 2);
}

// The colour follows the channel's table group. Channel 9, in group 4, shows colour 4. Switching
// the same button to channel 3, in group 0, restyles it with colour 0.
void TestDelayLinkButtons::channelShowsItsGroupColour()
{
    SetDelayGroups(Groups{0, 0, 0, 0, 0, 0, 0, 0, 0, 4});
    DelayLinkButton button;
    button.setChannelID(9);
    QVERIFY(button.styleSheet().contains(kGroupColours.at(4)));
    button.setChannelID(3);
    QVERIFY(button.styleSheet().contains(kGroupColours.at(0)));
}

// Unit 4 shows ms, 5 whole cm and 6 whole inches, and 1920 steps are 20 ms, so 96 steps make 1 ms.
// Then 100 steps are 1.0417, shown as "1.042", and 692 cm scaled by 100/1920 shows as 36. Unit 7
// leaves "0.000" and "ms" whatever the delay.
void TestDelayLinkButtons::delayText_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("delay");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("unitText");

    QTest::newRow("20 ms") << 4 << 1920 << "20.000" << "ms";
    QTest::newRow("no delay") << 4 << 0 << "0.000" << "ms";
    QTest::newRow("100 steps in ms") << 4 << 100 << "1.042" << "ms";
    QTest::newRow("20 ms in whole cm") << 5 << 1920 << "692" << "cm";
    QTest::newRow("100 steps in cm") << 5 << 100 << "36" << "cm";
    QTest::newRow("20 ms in whole inches") << 6 << 1920 << "272" << "inch";
    QTest::newRow("an unknown unit leaves the texts") << 7 << 1920 << "0.000" << "ms";
}

void TestDelayLinkButtons::delayText()
{
    QFETCH(int, unit);
    QFETCH(int, delay);
    QFETCH(QString, value);
    QFETCH(QString, unitText);
    g_nDelayUnit = unit;
    g_CurGroup.output[6].nDelay = quint16(delay);
    DelayButton button;
    button.setChannelID(6);
    QCOMPARE(button.ValueText(), value);
    QCOMPARE(button.UnitText(), unitText);
    // The unit is global, so it goes back to milliseconds for later slots.
    g_nDelayUnit = DELAY_UNIT_MS;
}

// Locked, a button with a delay looks exactly like one without.
void TestDelayLinkButtons::lockedButtonShowsNoDelay()
{
    g_CurGroup.output[1].nDelay = 1920;
    DelayButton delayed;
    delayed.setChannelID(1);
    delayed.resize(70, 22);
    DelayButton none;
    none.setChannelID(0);
    none.resize(70, 22);
    // The unlocked images must differ first, or equal images under the lock would prove nothing.
    QVERIFY(delayed.grab().toImage() != none.grab().toImage());
    g_bDataLocked = true;
    QCOMPARE(delayed.grab().toImage(), none.grab().toImage());
    g_bDataLocked = false;
}

void TestDelayLinkButtons::hoverOutlineOnlyWhileEnabled()
{
    DelayButton button;
    button.resize(70, 22);
    // Samples the left edge halfway down the 70 by 22 button as its outline colour. Enter switches
    // it to the hover colour and Leave restores it. A disabled button keeps the normal outline on
    // Enter.
    const auto outline = [&button] { return button.grab().toImage().pixelColor(0, 10).name(); };
    QCOMPARE(outline(), QStringLiteral("#485e6e"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QCOMPARE(outline(), QStringLiteral("#3599ff"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    button.setEnabled(false);
    QApplication::sendEvent(&button, &enter);
    QCOMPARE(outline(), QStringLiteral("#485e6e"));
}

void TestDelayLinkButtons::rightClickReportsScreenPosition()
{
    DelayButton button;
    button.resize(70, 22);
    button.move(30, 40);
    QSignalSpy right(&button, &DelayButton::rightButtonClicked);
    // The signal must carry the event's local point (6, 8) mapped to global screen coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(6, 8));
    QApplication::sendEvent(&button, &event);
    QCOMPARE(right.count(), 1);
    QCOMPARE(right.first().first().toPoint(), button.mapToGlobal(QPoint(6, 8)));
}

// Each button draws its caption through shownText while its own text stays empty, and a new form
// checks only LINK_NONE.
void TestDelayLinkButtons::selectorStartsAtNone()
{
    SetDelayLinkForm form;
    const QStringList names{"Qbtn_FrontDelayLink", "Qbtn_RearDelayLink", "Qbtn_AllDelayLink", "Qbtn_NoDelayLink",
                            "Qbtn_SubLink"};
    const QStringList texts{"前声场", "后声场", "全声场", "无", "超低音"};
    QCOMPARE(form.Buttons().size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        myPushButton *button = form.Buttons().at(i);
        QCOMPARE(button->objectName(), names.at(i));
        QCOMPARE(button->shownText(), texts.at(i));
        QVERIFY(button->text().isEmpty());
        QCOMPARE(button->isCheckedState(), i == SetDelayLinkForm::LINK_NONE);
    }
}

// type is the clicked button's index in Buttons(). A second click on the chosen button keeps it
// chosen, and a later click replaces an earlier one.
void TestDelayLinkButtons::selectorChoice_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("type");
    QTest::newRow("全声场") << QStringList{"Qbtn_AllDelayLink"} << 2;
    QTest::newRow("全声场 twice stays chosen") << QStringList{"Qbtn_AllDelayLink", "Qbtn_AllDelayLink"} << 2;
    QTest::newRow("超低音 after 前声场") << QStringList{"Qbtn_FrontDelayLink", "Qbtn_SubLink"} << 4;
    QTest::newRow("后声场") << QStringList{"Qbtn_RearDelayLink"} << 1;
}

void TestDelayLinkButtons::selectorChoice()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, type);
    SetDelayGroups(Groups{1, 1, 0, 3});
    const GroupData before = g_CurGroup;
    const SYSData sysBefore = g_SYSData;
    const Groups groupsBefore = TableGroups();
    SetDelayLinkForm form;
    for (const QString &name : clicks)
        QTest::mouseClick(form.findChild<myPushButton *>(name), Qt::LeftButton);
    QCOMPARE(g_nDelayLinkType, type);
    for (int i = 0; i < form.Buttons().size(); ++i)
        QCOMPARE(form.Buttons().at(i)->isCheckedState(), i == type);
    // A choice is the panel's alone: nothing in the image moves, so nothing is sent.
    QVERIFY(std::memcmp(&before, &g_CurGroup, sizeof before) == 0);
    QVERIFY(std::memcmp(&sysBefore, &g_SYSData, sizeof sysBefore) == 0);
    QCOMPARE(TableGroups(), groupsBefore);
}

void TestDelayLinkButtons::selectorShowsAClearedChoice()
{
    SetDelayLinkForm form;
    QTest::mouseClick(form.findChild<myPushButton *>(QStringLiteral("Qbtn_FrontDelayLink")), Qt::LeftButton);
    QCOMPARE(g_nDelayLinkType, 0);
    // What the equaliser page's link reset does to the choice.
    g_nDelayLinkType = 3;
    // The form picks up the changed global only on UpdateDelayLinkState; type 3 then shows
    // LINK_NONE checked.
    form.UpdateDelayLinkState();
    for (int i = 0; i < form.Buttons().size(); ++i)
        QCOMPARE(form.Buttons().at(i)->isCheckedState(), i == SetDelayLinkForm::LINK_NONE);
}

// Japanese gets a 10px label, the others 12px; the sheet is read just after construction.
void TestDelayLinkButtons::selectorLabelSizeByLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("Chinese") << int(LANG_CN) << "font-size:12px";
    QTest::newRow("English") << int(LANG_EN) << "font-size:12px";
    QTest::newRow("Japanese") << int(LANG_JP) << "font-size:10px";
}

void TestDelayLinkButtons::selectorLabelSizeByLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, sheet);
    g_nLanguage = language;
    SetDelayLinkForm form;
    auto *label = form.findChild<QLabel *>(QStringLiteral("label_SetDelayLink"));
    QCOMPARE(label->styleSheet(), sheet);
    // UpdateLanguage must reapply the sheet and caption on the existing label.
    g_nLanguage = LANG_CN;
    form.UpdateLanguage();
    QCOMPARE(label->styleSheet(), QStringLiteral("font-size:12px"));
    QCOMPARE(label->text(), QStringLiteral("延时群组"));
}

QTEST_MAIN(TestDelayLinkButtons)
#include "test_delay_link_buttons.moc"
