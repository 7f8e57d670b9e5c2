// The screens tool: the program as a user starts it, on the simulated
// device, shot in every registered scene (see ScreenScene.h).
// Usage: zelk_screens <output folder> [word ...]   scenes whose names contain a word
//        zelk_screens --store-language <zh|en|ja>  the language setting, as the program keeps it

#include "app/Startup.h"
#include "app/Tovrin.h"
#include "app/screens/ScreenDriver.h"
#include "model/AppSettings.h"
#include "model/Constants.h"
#include "model/ParamImage.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
int storeLanguage(const char *tag)
{
    const int code = LanguageFromTag(QString::fromLatin1(tag));
    if (code == LANG_UNSET) {
        std::fprintf(stderr, "screens: unknown language %s\n", tag);
        return 2;
    }
    AppSettings settings(g_strKeySetting);
    settings.setValue(g_strKeyLang, code);
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : 1;
}

std::vector<ScreenDriver::Scene> chosenScenes(const QStringList &words)
{
    std::vector<ScreenDriver::Scene> chosen;
    for (const ScreenDriver::Scene &scene : ScreenDriver::RegisteredScenes()) {
        const bool wanted = words.isEmpty() || std::any_of(words.begin(), words.end(), [&scene](const QString &w) {
                                return scene.name.contains(w);
                            });
        if (wanted)
            chosen.push_back(scene);
    }
    return chosen;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--store-language") == 0) {
        QCoreApplication settingsOnly(argc, argv);
        return storeLanguage(argv[2]);
    }
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s <output folder> [word ...]\n       %s --store-language <zh|en|ja>\n",
                     argv[0], argv[0]);
        return 2;
    }

    InitParamMemory();
    QApplication app(argc, argv);
    if (!PrepareApplication())
        return 1;
    const QStringList args = QApplication::arguments();
    std::vector<ScreenDriver::Scene> scenes = chosenScenes(args.mid(2));
    std::printf("screens: language %s, %zu scenes\n", qPrintable(LanguageTag(g_nLanguage)), scenes.size());

    Tovrin *mainDlg = OpenMainDialog();
    ScreenDriver driver(mainDlg, std::move(scenes), args.at(1));
    driver.start();
    const int code = app.exec();
    delete mainDlg;
    return code;
}
