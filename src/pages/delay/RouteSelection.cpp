/*
 * Forwards a valid new channel choice to the equaliser page's Slot_RouteID_Changed, invoked by
 * name.
 */
#include "pages/delay/RouteSelection.h"

#include "model/Model.h"

#include <QMetaObject>

void SelectOutputRoute(int ch)
{
    if (!IsValidChannel(ch) || ch == g_nCurRoute || !g_pEQForm)
        return;
    QMetaObject::invokeMethod(g_pEQForm.data(), "Slot_RouteID_Changed", Q_ARG(int, ch));
}
