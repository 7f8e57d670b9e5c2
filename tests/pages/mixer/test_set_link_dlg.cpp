/*
 * Tests the link-settings dialog against the global g_bLinkFunc table and the three strings stored
 * under g_strKeySetLink. Each row seeds the stored values, clears the table and reruns
 * LoadLinkFuncSettings, so the dialog opens on what a launch would load. A test then picks the
 * input or output side with setLinkMode, ticks QCB_Config boxes or QCB_ConfigAll, and closes by
 * OK, cancel, close, Return or Escape. The checks read the boxes, the table through Entries(), the
 * stored strings, g_strInputLink and g_strOutputLink, and what a fresh load makes of them
 * afterwards.
 */
#include "LinkFuncTestSupport.h"
#include "MixerLinkTestSupport.h"
#include "pages/mixer/LoadLinkFuncSettings.h"
#include "pages/mixer/SetLinkDlg.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

namespace {
// The settings as the user's earlier runs left them, then the start-up load.
void StartWith(const QVariant &userSet, const QVariant &input, const QVariant &output)
{
    // Clearing g_bLinkFunc before the load keeps ticks from an earlier row out of the start-up
    // result.
    StoreLinkSettings(userSet, input, output);
    std::fill(std::begin(g_bLinkFunc), std::end(g_bLinkFunc), false);
    LoadLinkFuncSettings();
}

QStringList StoredSettings()
{
    // The three values come back in the order of the stored column in okStoresTheTicks, so the
    // lists compare element by element.
    AppSettings settings(g_strKeySetLink);
    return {settings.value(g_strKeyBoolSetLink).toString(), settings.value(g_strKeySetInputLink).toString(),
            settings.value(g_strKeySetOutputLink).toString()};
}
} // namespace

class TestSetLinkDlg : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void formAtConstruction();
    void modeShowsItsSide_data();
    void modeShowsItsSide();
    void selectAllFollowsTheBoxes();
    void okStoresTheTicks_data();
    void okStoresTheTicks();
    void cancelKeepsTableAndSettings_data();
    void cancelKeepsTableAndSettings();
    void returnKeyIsOk();
    void languageChangeKeepsModeAndTicks_data();
    void languageChangeKeepsModeAndTicks();

private:
    // Box d is the child named QCB_Config followed by d, so d = 3 finds QCB_Config3.
    QCheckBox *Box(SetLinkDlg &dlg, int d) const
    {
        return dlg.findChild<QCheckBox *>(QStringLiteral("QCB_Config") + QString::number(d));
    }
    QCheckBox *All(SetLinkDlg &dlg) const { return dlg.findChild<QCheckBox *>(QStringLiteral("QCB_ConfigAll")); }
    QPushButton *Button(SetLinkDlg &dlg, const char *name) const
    {
        return dlg.findChild<QPushButton *>(QLatin1String(name));
    }
};

void TestSetLinkDlg::init()
{
    InitKitTest();
    // Every row starts from absent settings; tests that never call StartWith themselves, such as
    // the cancel and Return ones, run on the defaults this load yields.
    StartWith(kAbsent, kAbsent, kAbsent);
}

void TestSetLinkDlg::formAtConstruction()
{
    SetLinkDlg dlg;
    QVERIFY(dlg.windowTitle().isEmpty());
    // Equal minimum and maximum sizes mean the dialog cannot be resized away from 283 by 250.
    QCOMPARE(dlg.size(), QSize(283, 250));
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    // QCB_Config5 stays hidden even once the dialog is shown in output mode, while the loop below
    // needs boxes 0 to kFunctions - 1 visible; with the five ticks 01234 in the mode rows,
    // kFunctions is 5.
    for (const char *hidden : {"QB_CloseDlg", "QWidget_Title_Label", "QSetLink_content", "QCB_Config5"})
        QVERIFY2(dlg.findChild<QWidget *>(QLatin1String(hidden))->isHidden(), hidden);
    dlg.setLinkMode(SetLinkDlg::kOutputLinkMode);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(dlg.findChild<QWidget *>(QStringLiteral("QCB_Config5"))->isHidden());
    for (int d = 0; d < SetLinkDlg::kFunctions; ++d)
        QVERIFY(Box(dlg, d)->isVisible());
}

void TestSetLinkDlg::modeShowsItsSide_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("title");

    // The rows show the digit layout: input boxes 0 to 4 stand for digits 0 to 4, and output box d
    // stands for digit d + 5. Entries 0235689 thus tick 0, 2 and 3 on the input side and 0, 1, 3
    // and 4 (digits 5, 6, 8, 9) on the output side. Mode 0 reads the output side, where 01234
    // ticks nothing.
    QTest::newRow("input links") << 3 << "0235689" << "023" << false << "输入联调设置";
    QTest::newRow("output links") << 4 << "0235689" << "0134" << false << "联调设置";
    QTest::newRow("output links, all five") << 4 << "56789" << "01234" << true << "联调设置";
    QTest::newRow("any mode but 3 is the output side") << 0 << "01234" << "" << false << "联调设置";
}

void TestSetLinkDlg::modeShowsItsSide()
{
    QFETCH(int, mode);
    QFETCH(QString, entries);
    QFETCH(QString, ticked);
    QFETCH(bool, all);
    QFETCH(QString, title);
    SetEntries(entries);
    SetLinkDlg dlg;
    dlg.setLinkMode(mode);
    QString shown;
    for (int d = 0; d < SetLinkDlg::kFunctions; ++d) {
        if (Box(dlg, d)->isChecked())
            shown += QString::number(d);
    }
    QCOMPARE(shown, ticked);
    QCOMPARE(All(dlg)->isChecked(), all);
    QCOMPARE(dlg.windowTitle(), title);
}

void TestSetLinkDlg::selectAllFollowsTheBoxes()
{
    SetEntries(QString());
    SetLinkDlg dlg;
    dlg.setLinkMode(SetLinkDlg::kOutputLinkMode);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // All must stay unticked until the last box is ticked, so it follows the boxes rather than
    // only its own clicks.
    for (int d = 0; d < SetLinkDlg::kFunctions; ++d) {
        QVERIFY(!All(dlg)->isChecked());
        ClickBox(Box(dlg, d));
    }
    QVERIFY(All(dlg)->isChecked());
    ClickBox(Box(dlg, 2));
    QVERIFY(!All(dlg)->isChecked());
    ClickBox(All(dlg));
    for (int d = 0; d < SetLinkDlg::kFunctions; ++d)
        QVERIFY(Box(dlg, d)->isChecked());
    ClickBox(All(dlg));
    for (int d = 0; d < SetLinkDlg::kFunctions; ++d)
        QVERIFY(!Box(dlg, d)->isChecked());
    // Nothing reaches the table before OK.
    QCOMPARE(Entries(), QString());
}

void TestSetLinkDlg::okStoresTheTicks_data()
{
    QTest::addColumn<QVariant>("userSet");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("output");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("clicks");   // box numbers; -1 is "全选"
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QStringList>("stored");  // BOOL_SetLink, SetInputLink, SetOutputLink
    QTest::addColumn<QString>("nextStart");

    // With nothing stored, the start-up table is 014569: input 014 and output boxes 0, 1 and 4
    // (digits 5, 6, 9). Ticking output box 3 adds digit 8, giving 0145689 and a stored output side
    // of 0134.
    QTest::newRow("first run: phase added to the output links")
        << kAbsent << kAbsent << kAbsent << 4 << QList<int>{3} << "0145689"
        << QStringList{"1", "014", "0134"} << "0145689";
    QTest::newRow("first run: no output box ticked stores an empty output side")
        << kAbsent << kAbsent << kAbsent << 4 << QList<int>{0, 1, 4} << "014"
        << QStringList{"1", "014", ""} << "014";
    // Select all on the input side writes 01234, while the stored output 3 stays and shows in the
    // table as digit 8.
    QTest::newRow("input side: select all")
        << QVariant(1) << QVariant("2") << QVariant("3") << 3 << QList<int>{-1} << "012348"
        << QStringList{"1", "01234", "3"} << "012348";
    QTest::newRow("user strings out of order and with unknown digits come back clean")
        << QVariant(1) << QVariant("49x") << QVariant("4") << 4 << QList<int>{0} << "0459"
        << QStringList{"1", "04", "04"} << "0459";
    // Not yet the user's: the defaults are in effect, not the stored digits.
    QTest::newRow("stored digits not in effect: the other side keeps the defaults")
        << kAbsent << QVariant("3") << QVariant("23") << 4 << QList<int>{2} << "0145679"
        << QStringList{"1", "014", "0124"} << "0145679";
}

void TestSetLinkDlg::okStoresTheTicks()
{
    QFETCH(QVariant, userSet);
    QFETCH(QVariant, input);
    QFETCH(QVariant, output);
    QFETCH(int, mode);
    QFETCH(QList<int>, clicks);
    QFETCH(QString, entries);
    QFETCH(QStringList, stored);
    QFETCH(QString, nextStart);
    StartWith(userSet, input, output);
    SetLinkDlg dlg;
    dlg.setLinkMode(mode);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    for (int box : clicks)
        ClickBox(box < 0 ? All(dlg) : Box(dlg, box));

    QTest::mouseClick(Button(dlg, "QB_next"), Qt::LeftButton);

    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(Entries(), entries);
    // OK stores all three keys, not only the edited side: in the last row the input side, never
    // touched, is written as the default 014 and BOOL_SetLink as 1.
    QCOMPARE(StoredSettings(), stored);
    QCOMPARE(g_strInputLink, stored.at(1));
    QCOMPARE(g_strOutputLink, stored.at(2));
    // Clearing and reloading as at the next launch shows that the strings just stored rebuild the
    // same table.
    std::fill(std::begin(g_bLinkFunc), std::end(g_bLinkFunc), false);
    LoadLinkFuncSettings();
    QCOMPARE(Entries(), nextStart);
}

void TestSetLinkDlg::cancelKeepsTableAndSettings_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("取消") << "QB_skip";
    QTest::newRow("the hidden close button") << "QB_CloseDlg";
    QTest::newRow("Escape") << "escape";
}

void TestSetLinkDlg::cancelKeepsTableAndSettings()
{
    QFETCH(QString, how);
    const QStringList storedBefore = StoredSettings();
    const QString entriesBefore = Entries();
    SetLinkDlg dlg;
    dlg.setLinkMode(SetLinkDlg::kOutputLinkMode);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // With the defaults, output boxes 0, 1 and 4 start ticked; select all followed by box 1 leaves
    // 0, 2, 3 and 4 ticked, which the cancel must throw away.
    ClickBox(All(dlg));
    ClickBox(Box(dlg, 1));

    if (how == QLatin1String("escape"))
        QTest::keyClick(&dlg, Qt::Key_Escape);
    else
        Button(dlg, qPrintable(how))->click();

    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(Entries(), entriesBefore);
    QCOMPARE(StoredSettings(), storedBefore);
    // Shown again, the boxes are the table's.
    dlg.setLinkMode(SetLinkDlg::kOutputLinkMode);
    QVERIFY(Box(dlg, 0)->isChecked() && Box(dlg, 1)->isChecked() && !Box(dlg, 2)->isChecked());
}

void TestSetLinkDlg::returnKeyIsOk()
{
    SetLinkDlg dlg;
    dlg.setLinkMode(SetLinkDlg::kInputLinkMode);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    ClickBox(Box(dlg, 2));
    // Return goes to the box that has focus yet closes the dialog as OK: input box 2 joins the
    // default 014, giving input 0124 and table 0124569.
    QTest::keyClick(Box(dlg, 2), Qt::Key_Return);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(Entries(), QStringLiteral("0124569"));
    QCOMPARE(StoredSettings().at(1), QStringLiteral("0124"));
}

void TestSetLinkDlg::languageChangeKeepsModeAndTicks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::newRow("input links") << int(SetLinkDlg::kInputLinkMode) << "Input link settings";
    QTest::newRow("output links") << int(SetLinkDlg::kOutputLinkMode) << "Link settings";
}

// A language change while the dialog is open re-translates it and keeps its
// mode and the ticks not yet stored.
void TestSetLinkDlg::languageChangeKeepsModeAndTicks()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    SetEntries(QString());
    SetLinkDlg dlg;
    dlg.setLinkMode(mode);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    ClickBox(Box(dlg, 3));
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/Language/QT_English.qm")));
    QCoreApplication::installTranslator(&english);
    dlg.UpdateLanguage();
    const QString shownTitle = dlg.windowTitle();
    const QString phase = Box(dlg, 3)->text();
    const QString all = All(dlg)->text();
    // The translator is removed before the comparisons, since a failing QCOMPARE returns at once
    // and would leave the stack-local translator installed.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(shownTitle, title);
    QCOMPARE(phase, QStringLiteral("Channel phase"));
    QCOMPARE(all, QStringLiteral("Select all"));
    // The mode survives UpdateLanguage, and the checks below show box 3's tick kept while nothing
    // reaches the table.
    QCOMPARE(dlg.LinkMode(), mode);
    for (int d = 0; d < SetLinkDlg::kFunctions; ++d)
        QCOMPARE(Box(dlg, d)->isChecked(), d == 3);
    QVERIFY(Box(dlg, 5)->isHidden());
    QCOMPARE(Entries(), QString());
}

QTEST_MAIN(TestSetLinkDlg)
#include "test_set_link_dlg.moc"
