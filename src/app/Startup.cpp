#include "app/Startup.h"

#include "app/DeviceBackend.h"
#include "app/SetLanguage.h"
#include "app/ThemeLoader.h"
#include "app/Tovrin.h"
#include "model/AppSettings.h"
#include "model/Constants.h"
#include "model/GbkText.h"
#include "model/ParamImage.h"
#include "widgets/WidgetKit.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>

namespace {
constexpr int kFirstConnectDelayMs = 1000;
// The desktop entry (example.zelk_audio.zelk_dsp.desktop) and the icon's name.
const char kDesktopEntryId[] = "example.zelk_audio.zelk_dsp";
const char kIconRoot[] = ":/Icons/hicolor/";

struct TaggedLanguage
{
    const char *tag;
    int code;
};
// Qt's platform layer, once it is up, warns of things a user can do nothing
// about (the X server's BadWindow for a window that has just closed).
const char kQuietPlatformRule[] = "qt.qpa.*.warning=false";

constexpr TaggedLanguage kTaggedLanguages[] = {{"zh", LANG_CN}, {"en", LANG_EN}, {"ja", LANG_JP}};

// Tests run the whole program as a child process with its timers and fades
// sped up; only a factor in (0, 1] is taken.
void ApplyTimeScaleFromEnvironment()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("ZELK_DSP_TIME_SCALE").toDouble(&ok);
    if (ok && scale > 0.0 && scale <= 1.0)
        g_fTimeScale = scale;
}
} // namespace

int ChooseStartupLanguage(int stored, const QLocale &locale)
{
    if (stored != LANG_UNSET)
        return stored;
    switch (locale.language()) {
    case QLocale::Chinese: return LANG_CN;
    case QLocale::Japanese: return LANG_JP;
    default: return LANG_EN;
    }
}

int ReadStoredLanguage()
{
    AppSettings settings(g_strKeySetting);
    bool ok = false;
    const int code = settings.value(g_strKeyLang).toInt(&ok);
    return ok ? code : LANG_UNSET;
}

LauncherArgs ParseLauncherArgs(const QStringList &arguments)
{
    constexpr int kLauncherArgCount = 4;
    if (arguments.size() != kLauncherArgCount)
        return {};
    return {arguments.at(1), arguments.at(3)};
}

void InstallFontSubstitutes()
{
    const QStringList families = QFontDatabase().families();
    const auto firstPresent = [&families](const QStringList &candidates) {
        for (const QString &name : candidates)
            if (families.contains(name, Qt::CaseInsensitive))
                return name;
        return QString();
    };
    const QString cjk = firstPresent({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK JP"),
                                      QStringLiteral("Noto Sans SC")});
    if (!cjk.isEmpty())
        QFont::insertSubstitution(QStringLiteral("Microsoft YaHei"), cjk);
    const QString arial = firstPresent({QStringLiteral("Liberation Sans")});
    if (!arial.isEmpty())
        QFont::insertSubstitution(QStringLiteral("Arial"), arial);
}

int LanguageFromTag(const QString &tag)
{
    for (const TaggedLanguage &language : kTaggedLanguages)
        if (tag == QLatin1String(language.tag))
            return language.code;
    return LANG_UNSET;
}

QString LanguageTag(int code)
{
    for (const TaggedLanguage &language : kTaggedLanguages)
        if (language.code == code)
            return QLatin1String(language.tag);
    return QString();
}

QIcon ProgramIcon()
{
    QIcon icon;
    const QDir root(QString::fromLatin1(kIconRoot));
    const QString file = QStringLiteral("/apps/%1.png").arg(QLatin1String(kDesktopEntryId));
    for (const QString &size : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        icon.addFile(root.filePath(size + file));
    return icon;
}

void SetProgramIdentity()
{
    QApplication::setOrganizationName(g_strCompany);
    QApplication::setOrganizationDomain(g_strCompanyWeb);
    QApplication::setApplicationName(g_strProduct);
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopEntryId));
    QApplication::setWindowIcon(ProgramIcon());
}

void ApplyProgramLook()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    InstallFontSubstitutes();
    LoadThemeStyle(g_nThemeID);
}

void ApplyLanguage(int code)
{
    g_nLanguage = code;
    SetLanguage *languages = SetLanguage::instance();
    // Chinese needs none of the program's catalogues, but Qt's own texts
    // come in English unless Qt's Chinese catalogue is loaded.
    languages->setQtLanguage(code);
    if (code != LANG_CN)
        languages->setLanguage(code);
}

void PreparePlatformEnvironment()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

void QuietPlatformWarnings()
{
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        return;
    QLoggingCategory::setFilterRules(QLatin1String(kQuietPlatformRule));
}

bool PrepareApplication()
{
    ApplyTimeScaleFromEnvironment();
    QuietPlatformWarnings();

    // Device names and the lock password are GBK on the wire and in files.
    if (!GbkCodec()) {
        std::fprintf(stderr, "zelk-dsp: this Qt has no GBK text codec; device names cannot be encoded.\n");
        return false;
    }

    SetProgramIdentity();
    ApplyProgramLook();
    ApplyLanguage(ChooseStartupLanguage(ReadStoredLanguage(), QLocale()));

    const LauncherArgs launcher = ParseLauncherArgs(QApplication::arguments());
    g_strLauncherTitle = launcher.title;
    g_strLauncherMsg = launcher.prefix;
    return true;
}

Tovrin *OpenMainDialog()
{
    // The one place that decides between this machine's devices and the simulator.
    auto *mainDlg = new Tovrin(DeviceBackend::FromEnvironment());
    qApp->installEventFilter(mainDlg);
    mainDlg->show();
    QTimer::singleShot(kFirstConnectDelayMs, mainDlg, &Tovrin::SLOT_AutoConnectUSB);
    return mainDlg;
}
