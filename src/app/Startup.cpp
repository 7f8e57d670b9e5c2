#include "app/Startup.h"

#include "model/AppSettings.h"
#include "model/Constants.h"
#include "model/ParamImage.h"

#include <QFont>
#include <QFontDatabase>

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
