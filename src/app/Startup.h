#pragma once

#include <QIcon>
#include <QLocale>
#include <QString>
#include <QStringList>

class Tovrin;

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

// The languages by the short tags the review tools take: "zh", "en", "ja".
// An unknown tag gives LANG_UNSET, an unknown code an empty tag.
int LanguageFromTag(const QString &tag);
QString LanguageTag(int code);

// The names the program goes by: the organisation and application names, so
// the window class is "Zelk DSP", which the desktop entry's StartupWMClass
// names; the desktop entry's name, which is the window's application id on
// Wayland; and the program icon on every window.
void SetProgramIdentity();
// The program icon at each size compiled in (":/Icons/hicolor/").
QIcon ProgramIcon();

// The program's look: the Fusion style, the font substitutes and the theme.
void ApplyProgramLook();
// Puts `code` in force (LANG_CN, LANG_EN or LANG_JP) through the program's
// one language switcher, Qt's own texts included.
void ApplyLanguage(int code);

// Before the QApplication exists: the program paints with the raster engine
// alone, so the X11 platform is kept from loading its OpenGL integration (and
// with it Mesa and LLVM, about 50 MB) unless the environment chooses one.
void PreparePlatformEnvironment();

// Once the platform is up, Qt's platform warnings stay off unless the
// environment sets logging rules of its own (QT_LOGGING_RULES). A display
// that cannot be opened is still reported, since that comes earlier.
void QuietPlatformWarnings();

// The program's start-up steps once the QApplication exists: the time scale
// from the environment, Qt's platform warnings kept quiet, the GBK check,
// the program's identity, the Fusion style, the fonts, the theme, the
// language from the settings and the launcher arguments. False, after saying why, when the program cannot run.
bool PrepareApplication();

// The main dialog as the program opens it: shown, filtering the
// application's input, with its first device connect scheduled.
Tovrin *OpenMainDialog();
