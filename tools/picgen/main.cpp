// Draws the theme pictures listed in resources/Theme/pictures.csv.
// Usage: zelk_picgen <pictures.csv> <output folder>

#include "PicStyles.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

// The options column may be left out, so a row needs only kColumns - 1 fields; any fields after
// the fifth are ignored.
constexpr int kColumns = 5;

// Splits on spaces into key=value pairs, so values cannot hold spaces. Pairs without '=' or with
// an empty key (eq of 0) are dropped, and a repeated key keeps its last value: "a=1 b a=2" gives
// {a: 2}.
PicOptions parseOptions(const QString &text)
{
    PicOptions options;
    const QStringList pairs = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0)
            options.insert(pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed());
    }
    return options;
}

bool drawRow(const QString &line, int lineNo, const QString &outDir)
{
    // Fields are split on commas with no quoting, so neither the path nor the options may contain
    // a comma.
    const QStringList cols = line.split(QLatin1Char(','));
    // The build reads the table as a CMake list too, where a semicolon would split a row.
    if (cols.size() < kColumns - 1 || line.contains(QLatin1Char(';'))) {
        std::fprintf(stderr, "pictures.csv:%d: expected path,width,height,style,options\n", lineNo);
        return false;
    }
    const QString path = cols.at(0).trimmed();
    bool okW = false;
    bool okH = false;
    const int width = cols.at(1).trimmed().toInt(&okW);
    const int height = cols.at(2).trimmed().toInt(&okH);
    const QString style = cols.at(3).trimmed();
    const PicOptions options = parseOptions(cols.size() >= kColumns ? cols.at(4) : QString());
    // If width or height is not a number, nothing is drawn and the row gets the same null-image
    // message as an unknown style.
    const QImage image = okW && okH ? DrawPicture(style, width, height, options) : QImage();
    if (image.isNull()) {
        std::fprintf(stderr, "pictures.csv:%d: cannot draw %s (style '%s', %dx%d; styles: %s)\n",
                     lineNo, qPrintable(path), qPrintable(style), width, height,
                     qPrintable(PictureStyles().join(QLatin1Char(' '))));
        return false;
    }
    // The path is relative to the output folder and gets ".png" appended: "icons/x" with folder
    // "out" becomes "out/icons/x.png".
    const QString file = outDir + QLatin1Char('/') + path + QStringLiteral(".png");
    // Creates any subfolders the path names, since saving into a missing folder fails.
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // A GUI application so that styles may draw text; no display is needed at build time.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: zelk_picgen <pictures.csv> <output folder>\n");
        return 2;
    }
    QFile table(args.at(1));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QTextStream in(&table);
    in.setCodec("UTF-8");
    int lineNo = 0;
    int failures = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Counted before the skip checks, so reported numbers match the file's own line numbers.
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("path,")))
            continue;
        // A failed row does not stop the loop, so one run reports every bad row.
        if (!drawRow(line, lineNo, args.at(2)))
            ++failures;
    }
    // Exits with 1 if any row failed and 2 for wrong arguments.
    return failures == 0 ? 0 : 1;
}
