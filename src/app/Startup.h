#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The language in force at start: the stored choice, else the system
// locale's (Chinese 2, Japanese 3, anything else English 1).
int ChooseStartupLanguage(int stored, const QLocale &locale);
// Reads "Setting"/"Lang"; absent or not a number gives 0.
int ReadStoredLanguage();

struct LauncherArgs
{
    QString title;
    QString prefix;
};
// Exactly four arguments (program, launcher title, unused, message prefix)
// make the program report to its launcher; any other count gives none.
LauncherArgs ParseLauncherArgs(const QStringList &arguments);

// Maps the style sheet's Windows font names to fonts Debian has.
void InstallFontSubstitutes();
