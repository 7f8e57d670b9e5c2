/*
 * Drives LinkButton, the per-channel button whose popup menu assigns output link groups, and
 * checks that each choice lands in both places a group is kept. Those places are the g_nLinkGroup
 * table, indexed by channel plus one, and the low bits of each output's flag byte. SetGroups seeds
 * both stores from one list, and the choice cases run one menu row through trigger(). TableGroups
 * and FlagGroups then read both stores back so they can be compared with the expected list. Other
 * cases check the rows' labels and colours, a real mouse path through the popup, and the colour
 * painted on the tile.
 */
#include "OutputTestSupport.h"
#include "pages/output/LinkBtnMenuItem.h"
#include "pages/output/LinkButton.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QWidgetAction>
#include <QtTest>

namespace {
using Groups = QList<int>;
// Bits 3 to 7 of the flag byte belong to others: a delay group and bit 7.
constexpr quint8 kForeignBits = 0x80 | (5 << kFlagDelayGroupShift);

// Twelve entries, one per output channel with channel 0 first; 0 means the channel is in no group.
const Groups kNone{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The default pairs that the rows expect from menu row 1: channels 2k and 2k+1 share group k+1, so
// CH1 and CH2 form group 1 and CH11 and CH12 form group 6.
const Groups kPairs{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};

// The table is offset by one, so channel 0 lives at g_nLinkGroup[1]. kForeignBits is ORed into the
// flag byte so that choices can later check that a link edit touches only the link-group bits.
// groups needs at least kOutputChannels entries.
void SetGroups(const Groups &groups)
{
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        g_nLinkGroup[ch + 1] = groups.at(ch);
        g_CurGroup.output[ch].nFlag = quint8(kForeignBits | groups.at(ch));
    }
}

// Reads the table back in channel order, so the result compares directly with a Groups list.
Groups TableGroups()
{
    Groups groups;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        groups << g_nLinkGroup[ch + 1];
    return groups;
}

// Masks off everything except the link-group bits, so the foreign bits seeded by SetGroups do not
// show up in the comparison.
Groups FlagGroups()
{
    Groups groups;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        groups << (g_CurGroup.output[ch].nFlag & kFlagLinkGroupMask);
    return groups;
}
} // namespace

class TestLinkButton : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void choices_data();
    void choices();
    void menuRows();
    void clickOpensTheMenuAndAChoiceApplies();
    void tileShowsTheGroup_data();
    void tileShowsTheGroup();
};

void TestLinkButton::init()
{
    InitOutputTest();
}

// Row 0 unlinks and row 1 applies the default pairs; each row r from 2 on picks group r - 1.
// channel is the 0-based ID given to setChannelID. Across these rows, g_nLinkMode ends at 0 once
// no channel is linked, 1 for hand-made groups and 2 for the default pairs. For example, channel 7
// with row 4 moves CH8 from group 4 to group 3 and leaves mode 1.
void TestLinkButton::choices_data()
{
    QTest::addColumn<Groups>("start");
    QTest::addColumn<int>("startMode");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("row");
    QTest::addColumn<Groups>("expected");
    QTest::addColumn<int>("mode");

    QTest::newRow("unlink while the default pairs hold: every channel, mode 0")
        << kPairs << 2 << 4 << 0 << kNone << 0;
    QTest::newRow("default pairs replace whatever groups there were")
        << Groups{0, 3, 3, 0, 0, 0, 0, 0, 0, 1, 0, 1} << 1 << 0 << 1 << kPairs << 2;
    QTest::newRow("group 3 for CH8 in the default pairs: CH8 leaves group 4 for group 3")
        << kPairs << 2 << 7 << 4 << Groups{1, 1, 2, 2, 3, 3, 4, 3, 5, 5, 6, 6} << 1;
    QTest::newRow("unlink the last linked channel: mode 0")
        << Groups{0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0} << 1 << 3 << 0 << kNone << 0;
    QTest::newRow("unlink one of several: that one only")
        << Groups{0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0} << 1 << 2 << 0
        << Groups{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0} << 1;
    QTest::newRow("unlink a channel in no group changes no group")
        << Groups{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0} << 1 << 2 << 0
        << Groups{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0} << 1;
    // Channel 9 with row 7 gets group 6 on its own; a single linked channel already counts as
    // linked, so the mode becomes 1.
    QTest::newRow("a group of one") << kNone << 0 << 9 << 7 << Groups{0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0} << 1;
    QTest::newRow("after the links were cleared, mode 2 still unlinks all")
        << kNone << 2 << 1 << 0 << kNone << 0;
}

// Triggers the menu action directly, so the popup never opens. The checks cover both stores, the
// mode, the foreign bits of every channel, and exactly one linkClicked emission for the choice.
void TestLinkButton::choices()
{
    QFETCH(Groups, start);
    QFETCH(int, startMode);
    QFETCH(int, channel);
    QFETCH(int, row);
    QFETCH(Groups, expected);
    QFETCH(int, mode);
    SetGroups(start);
    g_nLinkMode = startMode;
    LinkButton button;
    button.setChannelID(channel);
    QSignalSpy clicked(&button, &LinkButton::linkClicked);

    button.Menu()->actions().at(row)->trigger();

    QCOMPARE(TableGroups(), expected);
    QCOMPARE(FlagGroups(), expected);
    QCOMPARE(g_nLinkMode, mode);
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(g_CurGroup.output[ch].nFlag & ~kFlagLinkGroupMask, int(kForeignBits));
    QCOMPARE(clicked.size(), 1);
}

// Each of the kMenuRows rows must be a QWidgetAction that carries its own row index as data. Its
// widget must be a LinkBtnMenuItem whose label text and trailing background colour match the lists
// below, at no less than 70 by 26 pixels. The six group colours reappear in tileShowsTheGroup.
void TestLinkButton::menuRows()
{
    LinkButton button;
    const QList<QAction *> actions = button.Menu()->actions();
    QCOMPARE(actions.size(), int(LinkButton::kMenuRows));
    const QStringList texts{"取消联调", "默认联调", "1", "2", "3", "4", "5", "6"};
    const QStringList colours{"#fefefe", "#cbcbcb", "#FF3247", "#FF6A01", "#F5B12F", "#33E35E", "#01CCFF", "#1D8CFF"};
    for (int row = 0; row < actions.size(); ++row) {
        auto *action = qobject_cast<QWidgetAction *>(actions.at(row));
        QVERIFY(action);
        QCOMPARE(action->data().toInt(), row);
        auto *item = qobject_cast<LinkBtnMenuItem *>(action->defaultWidget());
        QVERIFY(item);
        QCOMPARE(item->Label()->text(), texts.at(row));
        QVERIFY(item->Label()->styleSheet().endsWith(QStringLiteral("background:") + colours.at(row)));
        QVERIFY(item->minimumHeight() >= 26 && item->minimumWidth() >= 70);
    }
}

void TestLinkButton::clickOpensTheMenuAndAChoiceApplies()
{
    LinkButton button;
    button.setChannelID(8);
    button.resize(23, 20);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    bool opened = false;
    // Armed before the click so it runs once the popup is active. It clicks the centre of the row
    // for group 2 and records whether a popup was found, since a QVERIFY inside the lambda would
    // only return from the lambda.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        opened = menu != nullptr;
        if (!menu)
            return;
        const QRect row = menu->actionGeometry(menu->actions().at(LinkButton::ROW_FIRST_GROUP + 1));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, row.center());
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(opened);
    // Channel 8's group is stored at table index 9 and in output record 8.
    QCOMPARE(g_nLinkGroup[9], 2);
    QCOMPARE(g_CurGroup.output[8].nFlag & kFlagLinkGroupMask, 2);
}

void TestLinkButton::tileShowsTheGroup_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("colour");
    QTest::newRow("no group: the grey tile") << 0 << "#4a5860";
    QTest::newRow("group 1") << 1 << "#FF3247";
    QTest::newRow("group 6") << 6 << "#1D8CFF";
}

// Pixel (2, 10) lies near the left edge of the 23 by 20 button, where the tile colour shows; each
// colour component may be off by at most 11.
void TestLinkButton::tileShowsTheGroup()
{
    QFETCH(int, group);
    QFETCH(QString, colour);
    LinkButton button;
    button.setChannelID(3);
    button.setFixedSize(23, 20);
    // Channel 3's group lives at table index 4. It is set after construction and before grab(), so
    // the paint reads the new value.
    g_nLinkGroup[4] = group;
    const QImage image = button.grab().toImage();
    const QColor corner = image.pixelColor(2, 10);
    const QColor expected(colour);
    QVERIFY2(qAbs(corner.red() - expected.red()) < 12 && qAbs(corner.green() - expected.green()) < 12
                 && qAbs(corner.blue() - expected.blue()) < 12,
             qPrintable(corner.name()));
    // A group's number is drawn over its tile; no group shows the tile alone.
    const QImage tile = QImage(g_strPublicPath + QStringLiteral("LinkBtn_%1").arg(group)).convertToFormat(QImage::Format_ARGB32);
    // Counts the fully opaque tile pixels whose colour differs from the grab at the same
    // coordinates.
    int overdrawn = 0;
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            if (tile.pixelColor(x, y).alpha() == 255 && tile.pixelColor(x, y).rgb() != image.pixelColor(x, y).rgb())
                ++overdrawn;
        }
    }
    QCOMPARE(overdrawn > 0, group != 0);
}

QTEST_MAIN(TestLinkButton)
#include "test_link_button.moc"
