/*
 * Forwards each OutputPageCalls function to a method of the main dialog, the delay page or the
 * mixer page, named as a string and resolved at run time by QMetaObject::invokeMethod. While the
 * registry pointer for a target is null, the call does nothing.
 */
#include "pages/output/PageCalls.h"

#include "model/ObjectRegistry.h"

#include <QMetaObject>

namespace {
// invokeMethod with no connection type uses Qt::AutoConnection, so a call from another thread is
// queued. The name must be a slot or Q_INVOKABLE of the target, and a wrong name is caught only at
// run time.
template <typename... Args>
void Call(const QPointer<QObject> &target, const char *method, Args... args)
{
    if (target)
        QMetaObject::invokeMethod(target.data(), method, args...);
}
} // namespace

namespace OutputPageCalls {
void UpdateAllPages(bool keepLock)
{
    Call(g_pMainDlg, "UpdateAllPages", Q_ARG(bool, keepLock));
}

void UpdateNumSpinList()
{
    Call(g_pMainDlg, "UpdateNumSpinList");
}

void SetEditHold(int ms)
{
    Call(g_pMainDlg, "SetEditHold", Q_ARG(int, ms));
}

void ReloadDelayPage()
{
    Call(g_pDelayForm, "InitDelayData");
}

void DelaySelectCurrentRoute(bool selected)
{
    Call(g_pDelayForm, "setCurRouteSelected", Q_ARG(bool, selected));
}

void DelaySelectSpeaker(int ch)
{
    Call(g_pDelayForm, "selectSpeaker", Q_ARG(int, ch));
}

void DelayRouteMute(int ch)
{
    Call(g_pDelayForm, "UpdateRouteMute", Q_ARG(int, ch));
}

void DelayRoutePhase(int ch)
{
    Call(g_pDelayForm, "UpdateRoutePhase", Q_ARG(int, ch));
}

void UpdateDelayLanguage()
{
    Call(g_pDelayForm, "UpdateLanguage");
}

void ReloadMixerPage()
{
    Call(g_pMixerForm, "InitMixData");
}
} // namespace OutputPageCalls
