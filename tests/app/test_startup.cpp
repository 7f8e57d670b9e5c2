/*
 * Exercises the start-up helpers one by one: choosing and reading the stored language, splitting
 * launcher arguments, scaling pixel lengths in style sheets, loading themes, and switching
 * SetLanguage along with Qt's own texts and default locale. It also covers the names and icon that
 * tie the window to its desktop entry, and the environment prepared for the platform layer. The
 * language tests share the SetLanguage singleton and the settings store, and cleanup clears the
 * stored settings after each one. The tests that change environment variables save them and put
 * them back. Expected Qt texts are read from Qt's installed catalogues.
 */
#include "app/SetLanguage.h"
#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "model/AppSettings.h"
#include "model/Constants.h"
#include "model/ParamImage.h"
#include "widgets/FileChooserDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Qt's own texts that every file chooser shows: (context, source).
struct QtText
{
    // The context and source text as Qt looks them up. The same pair feeds both the application's
    // translate call and a directly loaded catalogue.
    const char *context;
    const char *source;
};
constexpr QtText kOpen{"QFileDialog", "&Open"};
constexpr QtText kLookIn{"QFileDialog", "Look in:"};
// Cancel is looked up under QPlatformTheme, the context Qt uses for standard button texts, not
// under QFileDialog.
constexpr QtText kCancel{"QPlatformTheme", "Cancel"};

QString Translated(const QtText &text)
{
    // Goes through the application's installed translators, so the result reflects whatever
    // SetLanguage loaded.
    return QCoreApplication::translate(text.context, text.source);
}

// What Qt's catalogue `name` (empty: none, Qt's English) makes of `text`.
QString Expected(const QString &name, const QtText &text)
{
    // No catalogue means Qt's English, which is the source text itself. A catalogue that fails to
    // load gives an empty string, which the caller reports as a failure.
    if (name.isEmpty())
        return QString::fromLatin1(text.source);
    QTranslator catalogue;
    if (!catalogue.load(name, QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        return QString();
    return catalogue.translate(text.context, text.source);
}

// A file chooser as the program opens one, read while it is still closed.
struct ChooserTexts
{
    QString lookIn;
    QString cancel;
};
ChooserTexts ReadChooser()
{
    // The chooser is built but never shown. The label is found by object name and the button by
    // its Cancel role, and a field stays empty when its widget is absent.
    FileChooserDialog chooser(nullptr, QString(), QString(), QString());
    ChooserTexts texts;
    if (auto *label = chooser.findChild<QLabel *>(QStringLiteral("lookInLabel")))
        texts.lookIn = label->text();
    if (auto *buttons = chooser.findChild<QDialogButtonBox *>())
        if (QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel))
            texts.cancel = cancel->text();
    return texts;
}

} // namespace

// Start-up choices: language from the settings or the locale, the launcher
// arguments, the theme loader, and the names and icon by which the desktop
// finds the program's window.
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
    void windowMatchesDesktopEntry();
    void qtTextsFollowTheLanguage_data();
    void qtTextsFollowTheLanguage();
    void startInChineseLoadsQtChinese();
    void missingQtCatalogueIsHarmless();
    void platformGlIntegration_data();
    void platformGlIntegration();
    void platformWarningsQuietUnlessRulesAreGiven_data();
    void platformWarningsQuietUnlessRulesAreGiven();
};

namespace {
// The path is built at compile time from the source-directory macro, so the test reads the entry
// kept in the source tree.
const char kDesktopEntry[] = ZELK_SOURCE_DIR "/resources/linux/example.zelk_audio.zelk_dsp.desktop";

// The value of a key of the desktop entry, empty when absent.
QString desktopEntryValue(const QString &key)
{
    QFile file(QString::fromLatin1(kDesktopEntry));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // The prefix includes the equals sign, so a longer key that merely starts with the same
    // letters does not match. The first matching line wins, and its value is returned without the
    // prefix.
    const QByteArray prefix = key.toUtf8() + '=';
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    }
    return QString();
}
} // namespace

void TestStartup::initTestCase()
{
    // Gives the application the program's organization and product names before any test runs.
    QCoreApplication::setOrganizationName(g_strCompany);
    QCoreApplication::setApplicationName(g_strProduct);
}

void TestStartup::cleanup()
{
    // Clears the settings group after each test, so the next row starts with no stored language.
    AppSettings(g_strKeySetting).clear();
}

void TestStartup::languageChoice_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("expected");
    // A stored 0 means none, so the locale decides: Chinese gives 2, Japanese 3 and any other
    // locale 1. Any stored value wins, even an out-of-range 7.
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
    // ReadStoredLanguage gives 0 both when nothing is stored and when the text is not a number,
    // while numeric text such as "3" is converted.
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
    // Reading and choosing must not write a default back, so an absent setting stays absent and
    // the locale decides again at the next start.
    QCOMPARE(ReadStoredLanguage(), 0);
    ChooseStartupLanguage(ReadStoredLanguage(), QLocale(QStringLiteral("zh_CN")));
    QVERIFY(!AppSettings(g_strKeySetting).contains(g_strKeyLang));
}

void TestStartup::launcherArgs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prefix");
    // Only exactly four arguments are used: the second becomes the title and the fourth the
    // prefix, while the third is ignored. Any other count leaves both empty.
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
    // Each number before px, in either case, is multiplied and rounded. For example, 25 × 1.5 =
    // 37.5 comes out as 38, so halves round away from zero, and a scale of 1 leaves the sheet as
    // written.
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
    // Theme 0 is expected to install a sheet containing #101010 and to point every resource path
    // below :/Theme/Default/.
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
    // The sheet is emptied first, so the test can show that unknown theme 9 leaves both the sheet
    // and g_strThemePath untouched.
    qApp->setStyleSheet(QString());
    const QString before = g_strThemePath;
    LoadThemeStyle(9);
    QVERIFY(qApp->styleSheet().isEmpty());
    QCOMPARE(g_strThemePath, before);
}

void TestStartup::setLanguageSignals()
{
    SetLanguage *lang = SetLanguage::instance();
    // The spy shows the signal fires only on a real change. English translates the sample text,
    // Chinese returns it as the source, and Japanese returns something other than the source.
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

void TestStartup::windowMatchesDesktopEntry()
{
    SetProgramIdentity();
    // A dock ties a window to its desktop entry by the X11 window class (Qt
    // makes it from the application name) or the Wayland application id (the
    // desktop file name), and shows the window's own icon when it finds none.
    QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"),
             QFileInfo(QString::fromLatin1(kDesktopEntry)).fileName());
    QCOMPARE(desktopEntryValue(QStringLiteral("StartupWMClass")), QCoreApplication::applicationName());
    QCOMPARE(desktopEntryValue(QStringLiteral("Icon")), QGuiApplication::desktopFileName());
    // Each size is checked separately, so a failure names the missing icon size.
    const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
    for (const QSize size : {QSize(16, 16), QSize(48, 48), QSize(256, 256)})
        QVERIFY2(sizes.contains(size), qPrintable(QStringLiteral("no %1 px window icon").arg(size.width())));
}

void TestStartup::qtTextsFollowTheLanguage_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QLocale>("locale");
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Every row goes from one language to another, covering both loading a Qt catalogue and
    // replacing or dropping an earlier one. English uses no catalogue and expects Qt's source
    // texts and the US English locale.
    QTest::newRow("English to Chinese") << int(LANG_EN) << int(LANG_CN) << QStringLiteral("qtbase_zh_CN") << chinese;
    QTest::newRow("English to Japanese") << int(LANG_EN) << int(LANG_JP) << QStringLiteral("qtbase_ja") << japanese;
    QTest::newRow("Chinese to Japanese") << int(LANG_CN) << int(LANG_JP) << QStringLiteral("qtbase_ja") << japanese;
    QTest::newRow("Japanese to Chinese") << int(LANG_JP) << int(LANG_CN) << QStringLiteral("qtbase_zh_CN") << chinese;
    QTest::newRow("Japanese back to English") << int(LANG_JP) << int(LANG_EN) << QString() << english;
    QTest::newRow("Chinese back to English") << int(LANG_CN) << int(LANG_EN) << QString() << english;
}

// The file choosers and the standard buttons speak the program's language,
// and what Qt writes by locale (the choosers' sizes and dates) follows it.
void TestStartup::qtTextsFollowTheLanguage()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, catalogue);
    QFETCH(QLocale, locale);
    SetLanguage *lang = SetLanguage::instance();
    // Setting from and then to forces a real change even when the singleton already held the from
    // language.
    lang->setLanguage(from);
    lang->setLanguage(to);
    QCOMPARE(lang->language(), to);
    for (const QtText &text : {kOpen, kLookIn, kCancel}) {
        const QString expected = Expected(catalogue, text);
        // An empty expectation means Qt's catalogue is not installed or lacks the text. It is
        // reported with the package that supplies it rather than as a plain mismatch.
        QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("Qt's catalogue %1 is missing or lacks \"%2\" "
                                                                "(scripts/install-deps installs qttranslations5-l10n)")
                                                     .arg(catalogue, QLatin1String(text.source))));
        // With a catalogue loaded, the translation must differ from the English source, or the
        // comparison below would prove nothing.
        QVERIFY(catalogue.isEmpty() || expected != QLatin1String(text.source));
        QCOMPARE(Translated(text), expected);
    }
    // The chooser must show the same catalogue texts as the direct lookups.
    const ChooserTexts chooser = ReadChooser();
    QCOMPARE(chooser.lookIn, Expected(catalogue, kLookIn));
    QCOMPARE(chooser.cancel, Expected(catalogue, kCancel));
    QCOMPARE(QLocale(), locale);
}

// Start-up in Chinese loads none of the program's catalogues, but Qt's.
void TestStartup::startInChineseLoadsQtChinese()
{
    SetLanguage *lang = SetLanguage::instance();
    lang->setLanguage(LANG_EN);
    QCOMPARE(Translated(kOpen), QStringLiteral("&Open"));
    // Starting in English makes the switch by ApplyLanguage visible in Qt's texts. ApplyLanguage
    // must also set g_nLanguage.
    ApplyLanguage(LANG_CN);
    QCOMPARE(g_nLanguage, int(LANG_CN));
    QCOMPARE(Translated(kOpen), Expected(QStringLiteral("qtbase_zh_CN"), kOpen));
    QCOMPARE(ReadChooser().cancel, Expected(QStringLiteral("qtbase_zh_CN"), kCancel));
}

// Without Qt's catalogues the program still switches its own texts; Qt's stay English.
void TestStartup::missingQtCatalogueIsHarmless()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    SetLanguage *lang = SetLanguage::instance();
    lang->setLanguage(LANG_EN);
    // An empty folder leaves no Qt catalogue to find for Japanese. The real folder is restored
    // right after the switch, before any check can fail and leave it pointing at the empty one.
    lang->setQtCatalogueFolder(empty.path());
    QSignalSpy spy(lang, &SetLanguage::LanguageChaned);
    lang->setLanguage(LANG_JP);
    lang->setQtCatalogueFolder(QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    // One signal and translated program texts are expected, while Qt's own texts and the chooser's
    // Cancel stay in English.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lang->language(), int(LANG_JP));
    QVERIFY(QCoreApplication::translate("Tovrin", "空") != QStringLiteral("空"));
    QCOMPARE(Translated(kOpen), QStringLiteral("&Open"));
    QCOMPARE(ReadChooser().cancel, QStringLiteral("Cancel"));
}

void TestStartup::platformGlIntegration_data()
{
    QTest::addColumn<QByteArray>("given");   // empty: unset
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("unset: none") << QByteArray() << QByteArray("none");
    QTest::newRow("chosen: kept") << QByteArray("xcb_glx") << QByteArray("xcb_glx");
    // A variable set to empty counts as the user's choice and stays empty. Only an unset variable
    // is set to none.
    QTest::newRow("set empty: kept") << QByteArray("") << QByteArray();
}

// The program never draws with OpenGL; a user's own choice of integration stays.
void TestStartup::platformGlIntegration()
{
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, expected);
    // Saves the value and whether it existed, so the environment is put back as it was found.
    const QByteArray saved = qgetenv("QT_XCB_GL_INTEGRATION");
    const bool wasSet = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    // The unset row is told apart by its tag, because an empty given value stands for both unset
    // and set-to-empty.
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

void TestStartup::platformWarningsQuietUnlessRulesAreGiven_data()
{
    QTest::addColumn<QByteArray>("rules");   // empty: QT_LOGGING_RULES unset
    QTest::addColumn<bool>("platformWarnings");
    QTest::newRow("no rules: quiet") << QByteArray() << false;
    QTest::newRow("rules of the user's own: Qt's defaults") << QByteArray("zelk.*.debug=true") << true;
}

// Qt's platform layer warns of what a user can do nothing about (an X error
// for a window that has just closed): off, unless the environment gives
// logging rules. The program's own warnings and Qt's critical messages stay.
void TestStartup::platformWarningsQuietUnlessRulesAreGiven()
{
    QFETCH(QByteArray, rules);
    QFETCH(bool, platformWarnings);
    const QByteArray saved = qgetenv("QT_LOGGING_RULES");
    const bool wasSet = qEnvironmentVariableIsSet("QT_LOGGING_RULES");
    if (rules.isEmpty())
        qunsetenv("QT_LOGGING_RULES");
    else
        qputenv("QT_LOGGING_RULES", rules);
    // Filter rules set by code are cleared, so only QT_LOGGING_RULES and QuietPlatformWarnings
    // decide the categories. They are cleared again afterwards, so later tests get Qt's defaults.
    QLoggingCategory::setFilterRules(QString());
    QuietPlatformWarnings();
    const QLoggingCategory xcb("qt.qpa.xcb");
    const QLoggingCategory input("qt.qpa.input");
    // The program's own category is created with warnings as its lowest enabled level, so its
    // warnings must stay on after the quieting.
    const QLoggingCategory device("zelk.device", QtWarningMsg);
    // All results are read into locals before the rules and environment are restored, so the
    // restoring cannot change what is compared.
    const bool xcbWarnings = xcb.isWarningEnabled();
    const bool inputWarnings = input.isWarningEnabled();
    const bool critical = xcb.isCriticalEnabled();
    const bool ownWarnings = device.isWarningEnabled();
    QLoggingCategory::setFilterRules(QString());
    if (wasSet)
        qputenv("QT_LOGGING_RULES", saved);
    else
        qunsetenv("QT_LOGGING_RULES");
    QCOMPARE(xcbWarnings, platformWarnings);
    QCOMPARE(inputWarnings, platformWarnings);
    QVERIFY(critical);
    QVERIFY(ownWarnings);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
