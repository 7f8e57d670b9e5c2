#include "app/DeviceBackend.h"
#include "app/SetLanguage.h"
#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "app/Tovrin.h"
#include "model/Constants.h"
#include "model/GbkText.h"
#include "model/ParamImage.h"
#include "widgets/WidgetKit.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>

namespace {
constexpr int kFirstConnectDelayMs = 1000;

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

int main(int argc, char **argv)
{
    InitParamMemory();
    QApplication app(argc, argv);
    ApplyTimeScaleFromEnvironment();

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

    // The one place that decides between this machine's devices and the simulator.
    auto *mainDlg = new Tovrin(DeviceBackend::FromEnvironment());
    app.installEventFilter(mainDlg);
    mainDlg->show();
    QTimer::singleShot(kFirstConnectDelayMs, mainDlg, &Tovrin::SLOT_AutoConnectUSB);

    const int code = app.exec();
    delete mainDlg;
    return code;
}
