#include "app/SetLanguage.h"
#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "model/AppSettings.h"
#include "model/Constants.h"
#include "model/ParamImage.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

// Start-up choices: language from the settings or the locale, the launcher
// arguments, and the theme loader.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void languageChoice_data();
    void languageChoice();
    void storedLanguage_data();
    void storedLanguage();
    void absentLanguageIsNotWritten();
    void launcherArgs_data();
    void launcherArgs();
    void styleSheetScaling_data();
    void styleSheetScaling();
    void themeLoad();
    void unknownThemeChangesNothing();
    void setLanguageSignals();
    void platformGlIntegration_data();
    void platformGlIntegration();
};

void TestStartup::initTestCase()
{
    QCoreApplication::setOrganizationName(g_strCompany);
    QCoreApplication::setApplicationName(g_strProduct);
}

void TestStartup::cleanup()
{
    AppSettings(g_strKeySetting).clear();
}

void TestStartup::languageChoice_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("expected");
    QTest::newRow("absent on a Chinese system") << 0 << QStringLiteral("zh_CN") << 2;
    QTest::newRow("absent on a Japanese system") << 0 << QStringLiteral("ja_JP") << 3;
    QTest::newRow("absent on a German system") << 0 << QStringLiteral("de_DE") << 1;
    QTest::newRow("stored English on a Chinese system") << 1 << QStringLiteral("zh_CN") << 1;
    QTest::newRow("stored Chinese") << 2 << QStringLiteral("en_US") << 2;
    QTest::newRow("out-of-range value passes through") << 7 << QStringLiteral("en_US") << 7;
}

void TestStartup::languageChoice()
{
    QFETCH(int, stored);
    QFETCH(QString, locale);
    QFETCH(int, expected);
    QCOMPARE(ChooseStartupLanguage(stored, QLocale(locale)), expected);
}

void TestStartup::storedLanguage_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("absent") << QVariant() << 0;
    QTest::newRow("English") << QVariant(1) << 1;
    QTest::newRow("Japanese as text") << QVariant(QStringLiteral("3")) << 3;
    QTest::newRow("not a number") << QVariant(QStringLiteral("zh")) << 0;
}

void TestStartup::storedLanguage()
{
    QFETCH(QVariant, value);
    QFETCH(int, expected);
    if (value.isValid())
        AppSettings(g_strKeySetting).setValue(g_strKeyLang, value);
    QCOMPARE(ReadStoredLanguage(), expected);
}

void TestStartup::absentLanguageIsNotWritten()
{
    QCOMPARE(ReadStoredLanguage(), 0);
    ChooseStartupLanguage(ReadStoredLanguage(), QLocale(QStringLiteral("zh_CN")));
    QVERIFY(!AppSettings(g_strKeySetting).contains(g_strKeyLang));
}

void TestStartup::launcherArgs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("four") << QStringList{"zelk-dsp", "Launcher", "ignored", "PFX"}
                          << QStringLiteral("Launcher") << QStringLiteral("PFX");
    QTest::newRow("three") << QStringList{"zelk-dsp", "Launcher", "x"} << QString() << QString();
    QTest::newRow("five") << QStringList{"zelk-dsp", "a", "b", "c", "d"} << QString() << QString();
    QTest::newRow("one") << QStringList{"zelk-dsp"} << QString() << QString();
}

void TestStartup::launcherArgs()
{
    QFETCH(QStringList, args);
    QFETCH(QString, title);
    QFETCH(QString, prefix);
    const LauncherArgs parsed = ParseLauncherArgs(args);
    QCOMPARE(parsed.title, title);
    QCOMPARE(parsed.prefix, prefix);
}

void TestStartup::styleSheetScaling_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unit scale") << QStringLiteral("a { font-size: 12px; }") << 1.0
                                << QStringLiteral("a { font-size: 12px; }");
    QTest::newRow("12px at 1.5") << QStringLiteral("font-size: 12px;") << 1.5 << QStringLiteral("font-size: 18px;");
    QTest::newRow("25px at 1.5 rounds away") << QStringLiteral("width:25px") << 1.5 << QStringLiteral("width:38px");
    QTest::newRow("several and upper case") << QStringLiteral("1px 10PX 3px") << 2.0
                                            << QStringLiteral("2px 20PX 6px");
    QTest::newRow("no lengths") << QStringLiteral("color: red;") << 2.0 << QStringLiteral("color: red;");
}

void TestStartup::styleSheetScaling()
{
    QFETCH(QString, sheet);
    QFETCH(double, scale);
    QFETCH(QString, expected);
    QCOMPARE(ScaleStyleSheetLengths(sheet, scale), expected);
}

void TestStartup::themeLoad()
{
    LoadThemeStyle(0);
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("#101010")));
    QCOMPARE(g_strThemePath, QStringLiteral(":/Theme/Default/"));
    QCOMPARE(g_strPublicPath, QStringLiteral(":/Theme/Default/Public/"));
    QCOMPARE(g_strButtonPath, QStringLiteral(":/Theme/Default/Button/"));
    QCOMPARE(g_strOutputPath, QStringLiteral(":/Theme/Default/Output/"));
    QCOMPARE(g_strInputMusicPath, QStringLiteral(":/Theme/Default/InputMusic/"));
}

void TestStartup::unknownThemeChangesNothing()
{
    qApp->setStyleSheet(QString());
    const QString before = g_strThemePath;
    LoadThemeStyle(9);
    QVERIFY(qApp->styleSheet().isEmpty());
    QCOMPARE(g_strThemePath, before);
}

void TestStartup::setLanguageSignals()
{
    SetLanguage *lang = SetLanguage::instance();
    QSignalSpy spy(lang, &SetLanguage::LanguageChaned);
    lang->setLanguage(LANG_EN);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lang->language(), int(LANG_EN));
    QCOMPARE(QCoreApplication::translate("Tovrin", "空"), QStringLiteral("None"));
    lang->setLanguage(LANG_EN);
    QCOMPARE(spy.count(), 1);   // unchanged: no signal
    lang->setLanguage(LANG_CN);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(QCoreApplication::translate("Tovrin", "空"), QStringLiteral("空"));
    lang->setLanguage(LANG_JP);
    QCOMPARE(spy.count(), 3);
    QVERIFY(QCoreApplication::translate("Tovrin", "空") != QStringLiteral("空"));
}

void TestStartup::platformGlIntegration_data()
{
    QTest::addColumn<QByteArray>("given");   // empty: unset
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("unset: none") << QByteArray() << QByteArray("none");
    QTest::newRow("chosen: kept") << QByteArray("xcb_glx") << QByteArray("xcb_glx");
    QTest::newRow("set empty: kept") << QByteArray("") << QByteArray();
}

// The program never draws with OpenGL; a user's own choice of integration stays.
void TestStartup::platformGlIntegration()
{
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, expected);
    const QByteArray saved = qgetenv("QT_XCB_GL_INTEGRATION");
    const bool wasSet = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    if (QByteArray(QTest::currentDataTag()).startsWith("unset"))
        qunsetenv("QT_XCB_GL_INTEGRATION");
    else
        qputenv("QT_XCB_GL_INTEGRATION", given);
    PreparePlatformEnvironment();
    QVERIFY(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
    QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), expected);
    if (wasSet)
        qputenv("QT_XCB_GL_INTEGRATION", saved);
    else
        qunsetenv("QT_XCB_GL_INTEGRATION");
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
