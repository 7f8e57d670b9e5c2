#include "app/SetLanguage.h"
#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "app/Tovrin.h"
#include "model/Constants.h"
#include "model/GbkText.h"
#include "model/ParamImage.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>

namespace {
constexpr int kFirstConnectDelayMs = 1000;
}

int main(int argc, char **argv)
{
    InitParamMemory();
    QApplication app(argc, argv);

    // Device names and the lock password are GBK on the wire and in files.
    if (!GbkCodec()) {
        std::fprintf(stderr, "zelk-dsp: this Qt has no GBK text codec; device names cannot be encoded.\n");
        return 1;
    }

    QApplication::setOrganizationName(g_strCompany);
    QApplication::setOrganizationDomain(g_strCompanyWeb);
    QApplication::setApplicationName(g_strProduct);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    InstallFontSubstitutes();
    LoadThemeStyle(g_nThemeID);

    g_nLanguage = ChooseStartupLanguage(ReadStoredLanguage(), QLocale());
    if (g_nLanguage != LANG_CN)
        SetLanguage::instance()->setLanguage(g_nLanguage);
    else
        SetLanguage::instance();

    const LauncherArgs launcher = ParseLauncherArgs(QApplication::arguments());
    g_strLauncherTitle = launcher.title;
    g_strLauncherMsg = launcher.prefix;

    auto *mainDlg = new Tovrin;
    app.installEventFilter(mainDlg);
    mainDlg->show();
    QTimer::singleShot(kFirstConnectDelayMs, mainDlg, SLOT(SLOT_AutoConnectUSB()));

    const int code = app.exec();
    delete mainDlg;
    return code;
}
