/*
 * Tests the button that sets an output channel's speaker type. Each test resets the shared output
 * globals, fills the type names from the source-name table and selects Chinese, then builds a
 * CH_Map_Button for one channel with SetRouteID. The checks read the button's menu tree and
 * per-code actions, and the globals g_SYSData.nCHType and g_CurGroup. They cover the menu layout,
 * disabling of types held by other channels, what a choice writes, how codes the menu does not
 * offer are shown, the font size per language, the linked state and the rebuild on a language
 * change.
 */
#include "OutputTestSupport.h"
#include "pages/output/CH_Map_Button.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWidgetAction>
#include <QtTest>

#include <algorithm>
#include <cstring>

namespace {
using Codes = QList<int>;
// Marks a side-title entry in code lists. It is negative so it cannot equal a type code, which
// starts at 0.
constexpr int kTitle = -1;

// Sets the display name of each code from the source-name table, so the texts compared below are
// the ones the button builds from g_strCHTypeName.
void NameTypesInChinese()
{
    for (int code = 0; code < kSpeakerTypeCount; ++code)
        g_strCHTypeName[code] = QString::fromUtf8(g_szCHTypeSourceName[code]);
}

// Writes one code per output channel, and channels past the list get 0. For example, {1, 7} sets
// channel 0 to 1, channel 1 to 7 and the rest to 0. A value such as 40 fits in quint8 and is kept.
void SetTypes(const Codes &types)
{
    for (int ch = 0; ch < kOutputChannels; ++ch)
        g_SYSData.nCHType[ch] = quint8(types.value(ch, 0));
}

// The codes of a menu's entries in order, kTitle for a side title.
Codes MenuCodes(QMenu *menu)
{
    Codes codes;
    // Entries that open a submenu are skipped, so on the top menu only the code-0 entry is listed.
    for (QAction *action : menu->actions()) {
        if (qobject_cast<QWidgetAction *>(action))
            codes << kTitle;
        else if (!action->menu())
            codes << action->data().toInt();
    }
    return codes;
}

// Finds a direct submenu by its entry text, or returns nullptr when no entry matches.
QMenu *Submenu(QMenu *menu, const QString &title)
{
    for (QAction *action : menu->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}
} // namespace

class TestCHMapButton : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void menuStructure();
    void popupDisablesOtherChannelsTypes_data();
    void popupDisablesOtherChannelsTypes();
    void choiceWritesTypeAndDefaults_data();
    void choiceWritesTypeAndDefaults();
    void storedCodesOutsideTheMenu_data();
    void storedCodesOutsideTheMenu();
    void fontSizeByLanguage_data();
    void fontSizeByLanguage();
    void linkedButtonOpensNothing();
    void languageRebuildsTheMenu();
};

// Qt Test runs this before each test function and each data row, so globals edited by one row
// never reach the next.
void TestCHMapButton::init()
{
    InitOutputTest();
    NameTypesInChinese();
    g_nLanguage = LANG_CN;
}

// The top level holds the code-0 choice and five submenus. Front and rear each split into two
// groups, and each group opens with a disabled title widget.
void TestCHMapButton::menuStructure()
{
    CH_Map_Button button;
    button.SetRouteID(0);
    QMenu *menu = button.Menu();
    QStringList top;
    for (QAction *action : menu->actions())
        top << action->text();
    QCOMPARE(top, (QStringList{"空", "前置", "后置", "中置", "超低", "环绕"}));
    QCOMPARE(menu->actions().first()->data().toInt(), 0);

    QMenu *front = Submenu(menu, QStringLiteral("前置"));
    QMenu *rear = Submenu(menu, QStringLiteral("后置"));
    QVERIFY(front && rear);
    QCOMPARE(MenuCodes(front), (Codes{kTitle, 1, 2, 5, 3, 6, kTitle, 7, 8, 11, 9, 12}));
    QCOMPARE(MenuCodes(rear), (Codes{kTitle, 13, 25, 30, 14, 15, kTitle, 16, 26, 31, 17, 18}));
    QCOMPARE(MenuCodes(Submenu(menu, QStringLiteral("中置"))), (Codes{19, 20, 21, 29}));
    QCOMPARE(MenuCodes(Submenu(menu, QStringLiteral("超低"))), (Codes{22, 23, 24}));
    QCOMPARE(MenuCodes(Submenu(menu, QStringLiteral("环绕"))), (Codes{27, 28}));
    QStringList frontTexts;
    for (QAction *action : front->actions()) {
        if (auto *title = qobject_cast<QWidgetAction *>(action)) {
            QVERIFY(!title->isEnabled());
            // A title is a QWidgetAction whose widget holds a QLabel. Its text is bracketed so
            // titles and entries can be told apart in one list.
            frontTexts << QStringLiteral("[%1]").arg(title->defaultWidget()->findChild<QLabel *>()->text());
        } else {
            frontTexts << action->text();
        }
    }
    QCOMPARE(frontTexts, (QStringList{"[左]", "高频", "中频", "中低频", "低频", "全频", "[右]", "高频", "中频", "中低频",
                                      "低频", "全频"}));
    // The second subwoofer entry takes its text from the name table at code 23.
    QCOMPARE(Submenu(menu, QStringLiteral("超低"))->actions().at(1)->text(), g_strCHTypeName[23]);
    // Front mid-high on either side is never offered, and the menus offer
    // the codes the model counts as offered, which a preset file must keep to.
    Codes offered = MenuCodes(menu);
    // findChildren searches recursively, so nested submenus count too. MenuCodes skips submenu
    // entries, so no code is counted twice.
    for (QMenu *m : menu->findChildren<QMenu *>())
        offered += MenuCodes(m);
    offered.removeAll(kTitle);
    std::sort(offered.begin(), offered.end());
    Codes expected;
    for (int code = 0; code < kSpeakerTypeCount; ++code) {
        if (IsOfferedSpeakerType(code))
            expected << code;
    }
    QCOMPARE(offered, expected);
    QVERIFY(!expected.contains(4) && !expected.contains(10));
}

void TestCHMapButton::popupDisablesOtherChannelsTypes_data()
{
    QTest::addColumn<Codes>("types");
    QTest::addColumn<int>("channel");
    QTest::addColumn<Codes>("disabled");
    QTest::addColumn<int>("checked");
    // Channel 2 holds 0, so both codes held by channels 0 and 1 are disabled and nothing is
    // checked.
    QTest::newRow("another channel's types cannot be chosen") << Codes{1, 7} << 2 << Codes{1, 7} << -1;
    QTest::newRow("the own type stays open, with its check mark") << Codes{1, 7} << 0 << Codes{7} << 1;
    // Code 0 stays enabled even when several channels hold it, and holding it checks nothing.
    QTest::newRow("no speaker: always open, never checked") << Codes{0, 0, 22} << 1 << Codes{22} << -1;
    // Channel 0 holds 40, which is at or past kTypeCount, so only 13 shows as disabled.
    QTest::newRow("a code past the table has no action") << Codes{40, 13} << 2 << Codes{13} << -1;
}

void TestCHMapButton::popupDisablesOtherChannelsTypes()
{
    QFETCH(Codes, types);
    QFETCH(int, channel);
    QFETCH(Codes, disabled);
    QFETCH(int, checked);
    SetTypes(types);
    CH_Map_Button button;
    button.SetRouteID(channel);
    button.PrepareMenu();
    Codes off;
    int mark = -1;
    // Walks every code that has an action. mark keeps the last checked code, or -1 when none is
    // checked.
    for (int code = 0; code < CH_Map_Button::kTypeCount; ++code) {
        if (!button.TypeAction(code)->isEnabled())
            off << code;
        if (button.TypeAction(code)->isChecked())
            mark = code;
    }
    QCOMPARE(off, disabled);
    QCOMPARE(mark, checked);
}

void TestCHMapButton::choiceWritesTypeAndDefaults_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("startType");
    QTest::addColumn<int>("code");
    QTest::newRow("front left tweeter becomes the left subwoofer") << 0 << 1 << 22;
    QTest::newRow("a speaker for a channel that had none") << 5 << 0 << 16;
    QTest::newRow("the type it already has: the defaults all the same") << 3 << 8 << 8;
    QTest::newRow("no speaker") << 7 << 16 << 0;
}

void TestCHMapButton::choiceWritesTypeAndDefaults()
{
    QFETCH(int, channel);
    QFETCH(int, startType);
    QFETCH(int, code);
    g_SYSData.nCHType[channel] = quint8(startType);
    // Edited crossover and mix: the choice puts the new type's defaults in place.
    g_CurGroup.output[channel].hlp = HLPData{333, 2, 5, 4444, 2, 5};
    // Every mix byte becomes 77 and the crossover gets odd values, so an output the choice leaves
    // untouched fails the memcmp checks below.
    std::memset(g_CurGroup.output[channel].nMix, 77, kMixInputs);
    // The expected output comes from running both default helpers for the new code. g_CurGroup and
    // the type are then put back, so the button starts from the edited state.
    const GroupData edited = g_CurGroup;
    g_SYSData.nCHType[channel] = quint8(code);
    SetDefaultCrossover(channel);
    SetDefaultMixRoute(channel);
    const OutputData expected = g_CurGroup.output[channel];
    g_CurGroup = edited;
    g_SYSData.nCHType[channel] = quint8(startType);

    CH_Map_Button button;
    button.SetRouteID(channel);
    QSignalSpy changed(&button, &CH_Map_Button::CHTypeChanged);
    // trigger() runs the choice as a click on the entry would, without showing the popup.
    button.TypeAction(code)->trigger();

    QCOMPARE(int(g_SYSData.nCHType[channel]), code);
    // Both checks compare raw bytes: the whole crossover struct and the first kMixInputs mix
    // values.
    QCOMPARE(std::memcmp(&g_CurGroup.output[channel].hlp, &expected.hlp, sizeof(HLPData)), 0);
    QCOMPARE(std::memcmp(g_CurGroup.output[channel].nMix, expected.nMix, kMixInputs), 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(button.text(), g_strCHTypeName[code]);
    // No other channel changes.
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        if (ch != channel)
            QCOMPARE(std::memcmp(&g_CurGroup.output[ch], &edited.output[ch], sizeof(OutputData)), 0);
    }
}

void TestCHMapButton::storedCodesOutsideTheMenu_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Code 4 is not offered in the menu but may come from a file. The button shows its table name
    // and leaves the stored value alone.
    QTest::newRow("front left mid-high from a file keeps its name") << 4 << QString::fromUtf8(g_szCHTypeSourceName[4]);
    // Code 40 has no table entry, so the button text is empty.
    QTest::newRow("a code past the table shows no name and stays") << 40 << QString();
}

void TestCHMapButton::storedCodesOutsideTheMenu()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    g_SYSData.nCHType[6] = quint8(code);
    CH_Map_Button button;
    button.SetRouteID(6);
    QCOMPARE(button.text(), text);
    QCOMPARE(int(g_SYSData.nCHType[6]), code);
    button.PrepareMenu();
    // An action exists for exactly the codes below kTypeCount: 4 has one, and 40 gets nullptr.
    QCOMPARE(button.TypeAction(code) == nullptr, code >= CH_Map_Button::kTypeCount);
}

void TestCHMapButton::fontSizeByLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("sheet");
    // Only Chinese uses 12px. The same sheet is expected on both the button and its menu.
    QTest::newRow("Chinese") << int(LANG_CN) << "font-size:12px";
    QTest::newRow("English") << int(LANG_EN) << "font-size:9px";
    QTest::newRow("Japanese") << int(LANG_JP) << "font-size:9px";
}

void TestCHMapButton::fontSizeByLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, sheet);
    g_nLanguage = language;
    CH_Map_Button button;
    button.SetRouteID(0);
    QCOMPARE(button.styleSheet(), sheet);
    QCOMPARE(button.Menu()->styleSheet(), sheet);
}

void TestCHMapButton::linkedButtonOpensNothing()
{
    CH_Map_Button button;
    button.SetRouteID(2);
    button.resize(80, 20);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    bool opened = false;
    // Queues a check for a later event-loop turn. If a popup is active then, it is recorded and
    // closed, so a menu opened by the click cannot block the test.
    const auto watch = [&] {
        QTimer::singleShot(0, this, [&] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                opened = true;
                popup->close();
            }
        });
    };
    // Linking disables the button and sets an arrow cursor, so the click below should open
    // nothing.
    button.SetLinked(true);
    QVERIFY(!button.isEnabled());
    QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
    watch();
    QTest::mouseClick(&button, Qt::LeftButton);
    // Lets the queued check run even when no popup was opened.
    QTest::qWait(1);
    QVERIFY(!opened);
    // Out of the group it opens again.
    button.SetLinked(false);
    watch();
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(opened);
}

void TestCHMapButton::languageRebuildsTheMenu()
{
    CH_Map_Button button;
    button.SetRouteID(0);
    // QPointer turns null once the old action is deleted, which shows that the rebuild replaces
    // actions rather than renaming them.
    QPointer<QAction> old = button.TypeAction(20);
    g_strCHTypeName[20] = QStringLiteral("Front centre mid");
    g_strCHTypeName[1] = QStringLiteral("FL Tweeter");
    button.UpdateLanguage();
    QVERIFY(old.isNull());
    QCOMPARE(button.TypeAction(20)->text(), QStringLiteral("Front centre mid"));
    // The button's own text is refreshed from the table too, here for code 1 on channel 0.
    QCOMPARE(button.text(), QStringLiteral("FL Tweeter"));
    int typeActions = 0;
    // Only direct children are counted, so this proves the rebuild leaves exactly kTypeCount
    // checkable actions and none left over from the old menu.
    for (QAction *action : button.findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        typeActions += action->isCheckable() ? 1 : 0;
    QCOMPARE(typeActions, int(CH_Map_Button::kTypeCount));
}

// QTEST_MAIN creates the QApplication that the widget and popup checks need.
QTEST_MAIN(TestCHMapButton)
#include "test_ch_map_button.moc"
