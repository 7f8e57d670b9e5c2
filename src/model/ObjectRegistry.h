#pragma once

#include <QObject>
#include <QPointer>

// Windows that other parts reach with qobject_cast; each object sets its own
// pointer when it is built. QPointer clears itself when the object goes.
extern QPointer<QObject> g_pMainDlg;
extern QPointer<QObject> g_pEQForm;
extern QPointer<QObject> g_pDelayForm;
extern QPointer<QObject> g_pMixerForm;
extern QPointer<QObject> g_pDelayOFFDlg;
