/*
 * Keeps the theme bundle under :/Theme/Default/ consistent with the picture table
 * resources/Theme/pictures.csv and with the picture names found in the sources. readTable parses
 * the table, and bundledPictures lists bundle files by relative path without suffix. namesInSource
 * finds names in a source text, either joined to a path global or to a member folder built from
 * one, or written as an absolute theme path. missingNames runs namesInSource over source trees and
 * keeps the names with no bundled picture that knownAbsentPictures does not list. A count of
 * strongly red pixels checks the USB pictures.
 */
#include "KitTestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>

namespace {
// Bundle and table paths are relative to this resource root.
const QString kThemeRoot = QStringLiteral(":/Theme/Default/");
// Gallery samples and the installed program icon are drawn from the table but
// are no theme pictures: the samples stay out of the program, the icon has a
// bundle of its own (":/Icons/").
const QStringList kUnbundledFolders{QStringLiteral("Gallery/"), QStringLiteral("Icons/")};

// Matches by prefix on a path relative to kThemeRoot, so "Gallery/x" is unbundled and
// "Public/Gallery/x" is not.
bool isUnbundled(const QString &path)
{
    return std::any_of(kUnbundledFolders.begin(), kUnbundledFolders.end(),
                       [&path](const QString &folder) { return path.startsWith(folder); });
}
// Only these suffixes mark a picture: other files are left out of bundledPictures, and absolute
// paths with another suffix are skipped.
const QStringList kSuffixes{QStringLiteral(".png"), QStringLiteral(".bmp"), QStringLiteral(".jpg"),
                            QStringLiteral(".ico")};

struct TableRow {
    // Line in the file, counted over every line including skipped ones, for the failure messages.
    int line;
    QString path;
    // Width from the second column, height from the third.
    QSize size;
};

QList<TableRow> readTable()
{
    QList<TableRow> rows;
    QFile file(QStringLiteral(ZELK_SOURCE_DIR "/resources/Theme/pictures.csv"));
    // An unreadable table gives no rows, which fails the more-than-ten-rows check in
    // tableRowsAreBundledAtTheirSize.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    int line = 0;
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        ++line;
        // Skips blank lines, # comments and the header row.
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')) || text.startsWith(QLatin1String("path,")))
            continue;
        const QStringList cols = text.split(QLatin1Char(','));
        // A missing column reads as an empty string, which toInt turns into 0.
        rows.append({line, cols.value(0).trimmed(),
                     QSize(cols.value(1).trimmed().toInt(), cols.value(2).trimmed().toInt())});
    }
    return rows;
}

// Every picture file of the bundle, relative to the theme folder and without its suffix.
QSet<QString> bundledPictures()
{
    QSet<QString> names;
    QDirIterator it(kThemeRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Strips the resource root, then the suffix below: ":/Theme/Default/Button/x.png" becomes
        // "Button/x".
        QString rel = it.next().mid(kThemeRoot.size());
        for (const QString &suffix : kSuffixes) {
            if (rel.endsWith(suffix)) {
                rel.chop(suffix.size());
                names.insert(rel);
            }
        }
    }
    return names;
}

// Theme folder of each path global the code prefixes to picture names.
const QMap<QString, QString> &pathGlobals()
{
    // Built once on first use; g_strThemePath maps to the theme root itself, the empty folder.
    static const QMap<QString, QString> globals{
        {QStringLiteral("g_strThemePath"), QString()},
        {QStringLiteral("g_strPublicPath"), QStringLiteral("Public/")},
        {QStringLiteral("g_strOutputPath"), QStringLiteral("Output/")},
        {QStringLiteral("g_strButtonPath"), QStringLiteral("Button/")},
        {QStringLiteral("g_strInputMusicPath"), QStringLiteral("InputMusic/")},
    };
    return globals;
}

struct NameUse {
    QString name;   // relative to the theme folder
    bool isPrefix;  // the code appends more to it (a number, a file name)
    // Source file the name was found in, relative to the source folder, for the failure message.
    QString where;
};

// Picture folders a class keeps in a member of its own, built from a path global
// ("m_strPath = g_strThemePath + "HLP/"" or the same as a member initialiser).
QMap<QString, QString> memberFolders(const QString &text, const QString &literal)
{
    QMap<QString, QString> folders;
    // Group 1 is the member, group 2 the global and group 3 the quoted folder from literal; "[=(]"
    // accepts both an assignment and a member initialiser.
    const QRegularExpression folder(QString::fromLatin1("\\b(m_str\\w*Path)\\s*[=(]\\s*(g_str\\w+Path)\\s*\\+\\s*")
                                    + literal);
    auto it = folder.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Members built from a global missing from pathGlobals are ignored, so names joined to
        // them are not checked.
        if (pathGlobals().contains(m.captured(2)))
            folders.insert(m.captured(1), pathGlobals().value(m.captured(2)) + m.captured(3));
    }
    return folders;
}

QList<NameUse> namesInSource(const QString &file, const QString &text)
{
    QList<NameUse> uses;
    // An optional QStringLiteral, QLatin1String or QString wrapper around one quoted string with
    // no quote or % inside, then an optional "+"; a string holding % cannot match, and the "+"
    // marks a name the code extends.
    const QString literal = QString::fromLatin1("(?:QStringLiteral\\(|QLatin1String\\(|QString\\()?\\s*\"([^\"%]*)\"\\s*\\)?\\s*(\\+)?");
    QMap<QString, QString> folders = pathGlobals();
    const QMap<QString, QString> members = memberFolders(text, literal);
    for (auto m = members.begin(); m != members.end(); ++m)
        folders.insert(m.key(), m.value());
    const QRegularExpression joined(QString::fromLatin1("\\b((?:g|m)_str\\w*Path)\\s*\\+\\s*") + literal);
    auto it = joined.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (!folders.contains(m.captured(1)))
            continue;
        // For the sample in knownAbsentPicturesStayAbsent, m_strPath resolves to "HLP/" and
        // "CH_Map_Normal" gives "HLP/CH_Map_Normal".
        const QString rel = folders.value(m.captured(1)) + m.captured(2);
        // A folder joined to a path global defines a theme path; it names no picture.
        if (rel.isEmpty() || rel.endsWith(QLatin1Char('/')))
            continue;
        uses.append({rel, !m.captured(3).isEmpty(), file});
    }
    const QRegularExpression absolute(QString::fromLatin1(":/Theme/Default/([A-Za-z0-9_/.\\-]+)"));
    it = absolute.globalMatch(text);
    while (it.hasNext()) {
        QString rel = it.next().captured(1);
        // A folder, the style sheet, the factory preset or the theme thumbnail names no
        // picture of the bundle.
        if (rel.endsWith(QLatin1Char('/')) || rel == QLatin1String("ThumbPic"))
            continue;
        const int dot = rel.lastIndexOf(QLatin1Char('.'));
        // Names written without a suffix are kept as they are; with one, only a picture suffix
        // counts, and it is cut off to match bundledPictures.
        if (dot >= 0) {
            if (!kSuffixes.contains(rel.mid(dot)))
                continue;
            rel.truncate(dot);
        }
        uses.append({rel, false, file});
    }
    return uses;
}

// Pictures the code names that the theme does not have: their places show nothing.
const QStringList &knownAbsentPictures()
{
    // These names are exempted in missingNames; knownAbsentPicturesStayAbsent fails once any of
    // them enters the bundle.
    static const QStringList names{
        QStringLiteral("HLP/Dial_Freq_BK"),
        QStringLiteral("HLP/TUIZI"),
        QStringLiteral("Public/EQ/HLPFreq_Open"),
        QStringLiteral("Public/EQ/HLPFreq_Close"),
    };
    return names;
}

bool isBundled(const NameUse &use, const QSet<QString> &bundle)
{
    // An exact name must match a bundled picture exactly; a prefix is met by any bundled picture
    // starting with it, found by a scan over the whole bundle.
    if (!use.isPrefix)
        return bundle.contains(use.name);
    for (const QString &name : bundle) {
        if (name.startsWith(use.name))
            return true;
    }
    return false;
}

QStringList missingNames(const QStringList &roots, const QStringList &filters)
{
    const QSet<QString> bundle = bundledPictures();
    QStringList missing;
    for (const QString &root : roots) {
        QDirIterator it(root, filters, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // A file that cannot be opened is skipped without a message.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            // sizeof on the string literal counts its terminating null, so mid drops the source
            // folder and the separator after it: ZELK_SOURCE_DIR "/src/x.cpp" becomes "src/x.cpp".
            for (const NameUse &use : namesInSource(path.mid(int(sizeof(ZELK_SOURCE_DIR))), text)) {
                if (!isBundled(use, bundle) && !knownAbsentPictures().contains(use.name))
                    missing.append(use.name + QStringLiteral(" (") + use.where + QLatin1Char(')'));
            }
        }
    }
    // A name missing twice in one file is reported once; the same name in two files stays as two
    // entries.
    missing.removeDuplicates();
    return missing;
}
// The "no link" strike is the one red thing on a USB picture.
int strikePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts strongly red, mostly opaque pixels: alpha above 128, red above 180, green
            // below 110 and blue below 130.
            if (c.alpha() > 128 && c.red() > 180 && c.green() < 110 && c.blue() < 130)
                ++count;
        }
    }
    return count;
}
} // namespace

class TestThemePictures : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void tableRowsAreBundledAtTheirSize();
    void tableHasNoDuplicates();
    void samplesAndIconsStayOutOfTheTheme();
    void namesLoadWithoutSuffix();
    void kitNamesExist();
    void everyNamedPictureExists();
    void usbPicturesStrikeOnlyTheMissingLink_data();
    void usbPicturesStrikeOnlyTheMissingLink();
    void knownAbsentPicturesStayAbsent();
};

void TestThemePictures::init()
{
    InitKitTest();
}

void TestThemePictures::tableRowsAreBundledAtTheirSize()
{
    const QList<TableRow> rows = readTable();
    // More than ten rows also shows the table was found and read.
    QVERIFY(rows.size() > 10);
    for (const TableRow &row : rows) {
        // Unbundled rows are in the table but not in the bundle, so they are not loaded.
        if (isUnbundled(row.path))
            continue;
        const QImage image(kThemeRoot + row.path);
        QVERIFY2(!image.isNull(), qPrintable(row.path));
        QCOMPARE(image.size(), row.size);
    }
}

void TestThemePictures::tableHasNoDuplicates()
{
    QSet<QString> seen;
    for (const TableRow &row : readTable()) {
        // row.line points at the repeat, not at the first occurrence.
        QVERIFY2(!seen.contains(row.path), qPrintable(QStringLiteral("pictures.csv:%1 repeats %2").arg(row.line).arg(row.path)));
        seen.insert(row.path);
    }
}

void TestThemePictures::samplesAndIconsStayOutOfTheTheme()
{
    // The other side of isUnbundled: no bundled picture may lie in those folders.
    for (const QString &name : bundledPictures())
        QVERIFY2(!isUnbundled(name), qPrintable(name));
}

void TestThemePictures::namesLoadWithoutSuffix()
{
    // The code names pictures without suffix; the image reader finds the file.
    QVERIFY(!QPixmap(g_strThemePath + QStringLiteral("MsgBox/Info_ico")).isNull());
    QVERIFY(!QPixmap(g_strThemePath + QStringLiteral("Processbar/progress_front")).isNull());
}

void TestThemePictures::kitNamesExist()
{
    // Only the kit's widgets, their .cpp and .h files.
    const QStringList missing = missingNames({QStringLiteral(ZELK_SOURCE_DIR "/src/widgets")},
                                             {QStringLiteral("*.cpp"), QStringLiteral("*.h")});
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    // The kit's table of message-box pictures is not joined to a path global in place.
    for (const char *name : {"MsgBox/Info_ico", "MsgBox/Error_ico", "MsgBox/Warn_ico", "MsgBox/Upgrade_fail",
                             "MsgBox/Upgrade_success", "MsgBox/CloseUSB"})
        QVERIFY2(bundledPictures().contains(QLatin1String(name)), name);
}

void TestThemePictures::everyNamedPictureExists()
{
    // The whole program plus the theme folder, whose style sheets are why *.qss is among the
    // filters.
    const QStringList missing = missingNames(
        {QStringLiteral(ZELK_SOURCE_DIR "/src"), QStringLiteral(ZELK_SOURCE_DIR "/resources/Theme")},
        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qss")});
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("add a row to resources/Theme/pictures.csv for: ")
                        + missing.join(QStringLiteral(", "))));
}

void TestThemePictures::usbPicturesStrikeOnlyTheMissingLink_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("struck");
    QTest::newRow("link button, no device") << QStringLiteral("Button/USBLink_Normal") << true;
    QTest::newRow("link button, connected") << QStringLiteral("Button/USBLink_Sel") << false;
    QTest::newRow("disconnect notice") << QStringLiteral("MsgBox/CloseUSB") << true;
}

void TestThemePictures::usbPicturesStrikeOnlyTheMissingLink()
{
    QFETCH(QString, picture);
    QFETCH(bool, struck);
    const QImage image(kThemeRoot + picture);
    QVERIFY(!image.isNull());
    const int red = strikePixels(image);
    // A struck picture needs more red pixels than a single full-width row holds; an unstruck one
    // needs none at all.
    if (struck)
        QVERIFY2(red > image.width(), qPrintable(QString::number(red)));
    else
        QCOMPARE(red, 0);
}

void TestThemePictures::knownAbsentPicturesStayAbsent()
{
    const QSet<QString> bundle = bundledPictures();
    for (const QString &name : knownAbsentPictures())
        QVERIFY2(!bundle.contains(name), qPrintable(name));
    // The member folders are seen: a picture named through one is checked like any other.
    const QString sample = QStringLiteral("m_strPath(g_strThemePath + QStringLiteral(\"HLP/\"))\n"
                                          "x(m_strPath + \"CH_Map_Normal\");");
    const QList<NameUse> uses = namesInSource(QStringLiteral("sample.cpp"), sample);
    // Only the picture is counted: the member's definition, g_strThemePath joined to "HLP/", also
    // matches the joined pattern but names a folder and is dropped.
    QCOMPARE(uses.size(), 1);
    QCOMPARE(uses.first().name, QStringLiteral("HLP/CH_Map_Normal"));
}

QTEST_MAIN(TestThemePictures)
#include "test_theme_pictures.moc"
