/*
 * Each call checks its registry pointer first and names its target slot by string, so nothing is
 * sent while the target is absent, and a renamed slot only makes invokeMethod return false at run
 * time.
 */
#include "pages/mixer/PageCalls.h"

#include "model/ObjectRegistry.h"

#include <QMetaObject>

void MainDlgSetEditHold(int ms)
{
    if (g_pMainDlg)
        QMetaObject::invokeMethod(g_pMainDlg.data(), "SetEditHold", Q_ARG(int, ms));
}

void MainDlgCall(const char *method)
{
    if (g_pMainDlg)
        QMetaObject::invokeMethod(g_pMainDlg.data(), method);
}

void SelectCurrentRoute(int ch)
{
    if (g_pEQForm)
        QMetaObject::invokeMethod(g_pEQForm.data(), "Slot_RouteID_Changed", Q_ARG(int, ch));
}
