/*
 * Checks LoadLinkFuncSettings, which reads the input and output link strings from the
 * g_strKeySetLink settings group into the ten g_bLinkFunc entries. An input digit d sets entry d,
 * and an output digit d sets entry d + 5. For example, the defaults "014" and "014" give entries
 * 0, 1, 4, 5, 6 and 9. The stored digits are used only when the user-set flag is present;
 * otherwise the defaults apply. Each row stores its three values, loads, and compares the set
 * entries with what stays in the settings.
 */
#include "LinkFuncTestSupport.h"
#include "pages/mixer/LoadLinkFuncSettings.h"

#include <QtTest>

class TestLinkFuncSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void load_data();
    void load();
    void entriesAreOnlySet();
};

void TestLinkFuncSettings::init()
{
    // Clearing the group and every entry makes each row start as a first run.
    AppSettings(g_strKeySetLink).clear();
    std::fill(std::begin(g_bLinkFunc), std::end(g_bLinkFunc), false);
}

void TestLinkFuncSettings::load_data()
{
    QTest::addColumn<QVariant>("userSet");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("output");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("storedInput");
    QTest::addColumn<QString>("storedOutput");

    // With nothing stored, the defaults "014" are written for both sides, and the entries read
    // "014569".
    QTest::newRow("first run writes the defaults") << kAbsent << kAbsent << kAbsent << "014569" << "014" << "014";
    QTest::newRow("not user set: stored digits ignored, kept")
        << kAbsent << QVariant("3") << QVariant("23") << "014569" << "3" << "23";
    // Worked row: the empty input sets nothing. The output "3x9" gives 3 -> entry 8, x read as 0
    // -> entry 5, and 9 dropped, so the entries are "58". Both strings stay stored as given.
    QTest::newRow("user set: a letter reads as 0, 9 ignored, empty input sets nothing")
        << QVariant(1) << QVariant("") << QVariant("3x9") << "58" << "" << "3x9";
    QTest::newRow("user set: 49 sets input entry 4 only")
        << QVariant(true) << QVariant("49") << QVariant("0") << "45" << "49" << "0";
    QTest::newRow("user set: a non-ASCII digit reads as 0")
        << QVariant(true) << QVariant(QStringLiteral("\u0663")) << QVariant("2") << "07" << QStringLiteral("\u0663") << "2";
}

void TestLinkFuncSettings::load()
{
    QFETCH(QVariant, userSet);
    QFETCH(QVariant, input);
    QFETCH(QVariant, output);
    QFETCH(QString, entries);
    QFETCH(QString, storedInput);
    QFETCH(QString, storedOutput);
    // Presumably writes only the values that are present, so kAbsent rows leave the key missing.
    StoreLinkSettings(userSet, input, output);
    LoadLinkFuncSettings();
    QCOMPARE(Entries(), entries);
    AppSettings settings(g_strKeySetLink);
    QCOMPARE(settings.value(g_strKeySetInputLink).toString(), storedInput);
    QCOMPARE(settings.value(g_strKeySetOutputLink).toString(), storedOutput);
    // The load itself never writes the user-set flag. It is present afterwards only in rows that
    // stored a valid variant for it.
    QCOMPARE(settings.contains(g_strKeyBoolSetLink), userSet.isValid());
}

// Loading only sets entries and never clears one. Entry 2, set beforehand, survives next to the
// defaults.
void TestLinkFuncSettings::entriesAreOnlySet()
{
    g_bLinkFunc[2] = true;
    LoadLinkFuncSettings();
    QCOMPARE(Entries(), QStringLiteral("0124569"));
}

QTEST_GUILESS_MAIN(TestLinkFuncSettings)
#include "test_link_func_settings.moc"
