#include "app/Startup.h"
#include "app/Tovrin.h"
#include "model/ParamImage.h"

#include <QApplication>

int main(int argc, char **argv)
{
    InitParamMemory();
    QApplication app(argc, argv);
    if (!PrepareApplication())
        return 1;
    Tovrin *mainDlg = OpenMainDialog();
    const int code = app.exec();
    delete mainDlg;
    return code;
}
