/*
 * Defines the four page and dialog pointers; each starts null.
 */
#include "model/ObjectRegistry.h"

QPointer<QObject> g_pEQForm;
QPointer<QObject> g_pDelayForm;
QPointer<QObject> g_pMixerForm;
QPointer<QObject> g_pDelayOFFDlg;
