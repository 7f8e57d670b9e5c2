#pragma once

#include <QObject>
#include <QPointer>

// The pages and the power-off delay dialog, which the windows of their own
// area reach with qobject_cast; each object sets its own pointer when it is
// built. QPointer clears itself when the object goes. (The main dialog is
// g_pMainDlg, typed, in widgets/MainDialog.h.)
extern QPointer<QObject> g_pEQForm;
extern QPointer<QObject> g_pDelayForm;
extern QPointer<QObject> g_pMixerForm;
extern QPointer<QObject> g_pDelayOFFDlg;
