/*
 * Looks up the theme number's resource folder in the theme table, reads that folder's
 * MainStyle.qss, scales its pixel lengths by the UI scale and installs it on the application, then
 * points the image path globals into the folder. When no table row names the number, nothing
 * changes at all.
 */
#include "app/ThemeLoader.h"

#include "model/Constants.h"
#include "model/ParamImage.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include <cmath>

namespace {

QString themeRoot(const QString &folder)
{
    return QStringLiteral(":/Theme/%1/").arg(folder);
}

QString themeFolder(int themeNumber)
{
    QString folder;
    for (const QStringList &row : g_lstTheme) {
        bool ok = false;
        // Rows whose first cell is not a decimal number never match, and no match leaves the
        // folder empty.
        if (row.value(0).toInt(&ok, 10) == themeNumber && ok)
            folder = row.value(1);   // a later matching row wins
    }
    return folder;
}

void setThemePaths(const QString &folder)
{
    g_strThemePath = themeRoot(folder);
    g_strPublicPath = g_strThemePath + QStringLiteral("Public/");
    g_strOutputPath = g_strThemePath + QStringLiteral("Output/");
    g_strInputMusicPath = g_strThemePath + QStringLiteral("InputMusic/");
    g_strButtonPath = g_strThemePath + QStringLiteral("Button/");
}

QString readStyleSheet(const QString &folder, bool *ok)
{
    QFile file(themeRoot(folder) + QStringLiteral("MainStyle.qss"));
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return QString();
    const QByteArray bytes = file.readAll();
    // The rules are ASCII; the text ends at the first zero byte.
    return QString::fromLatin1(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

} // namespace

QString ScaleStyleSheetLengths(const QString &sheet, double scale)
{
    static const QRegularExpression kLength(QStringLiteral("\\d+px"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString text = sheet;
    int pos = 0;
    while (pos < text.size() - 1) {
        const QRegularExpressionMatch match = kLength.match(text, pos);
        if (!match.hasMatch())
            break;
        const int at = match.capturedStart();
        // The match ends in the two letters "px", so only the digits before them are replaced; at
        // scale 1.5, "12px" becomes "18px".
        const int digits = match.capturedLength() - 2;
        const double scaled = text.mid(at, digits).toDouble() * scale;
        const QString number = QString::number(qint64(std::round(scaled)));
        text.replace(at, digits, number);
        // Resumes past the new digits and the "p", so a number just written is never matched and
        // scaled again.
        pos = at + number.size() + 1;
    }
    return text;
}

void LoadThemeStyle(const int &themeNumber)
{
    const QString folder = themeFolder(themeNumber);
    if (folder.isEmpty())
        return;
    bool ok = false;
    QString sheet = readStyleSheet(folder, &ok);
    if (ok) {
        if (g_fUIScale != 1.0f)
            sheet = ScaleStyleSheetLengths(sheet, g_fUIScale);
        qApp->setStyleSheet(sheet);
    }
    // Reached after an unreadable sheet too, so images still come from the chosen theme.
    setThemePaths(folder);
}
