#include "app/CloseSignalWatcher.h"
#include "app/Startup.h"
#include "app/Tovrin.h"
#include "model/ParamImage.h"
#include "platform/CloseSignalMask.h"
#include "widgets/WidgetKit.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Before any thread starts: every thread inherits the block, and the
    // close signal watcher takes the signals on this thread alone.
    BlockCloseSignals();
    InitParamMemory();
    PreparePlatformEnvironment();
    QApplication app(argc, argv);
    if (!PrepareApplication())
        return 1;
    Tovrin *mainDlg = OpenMainDialog();
    // The session asks a program to close with SIGTERM; it gets the same
    // close as the window manager's. The grace for a second signal runs at
    // the program's time scale, as its other timers do.
    CloseSignalWatcher closeSignals(ScaledMs(CloseSignalWatcher::kDefaultGraceMs));
    QObject::connect(&closeSignals, &CloseSignalWatcher::closeRequested, mainDlg, &QWidget::close);
    const int code = app.exec();
    delete mainDlg;
    return code;
}
