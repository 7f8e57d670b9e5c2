/*
 * Holds the main dialog pointer; SelectOutputRoute forwards only a valid, new channel.
 */
#include "services/MainDialog.h"

#include "model/ParamImage.h"

MainDialog *g_pMainDlg = nullptr;

void SelectOutputRoute(int ch)
{
    if (IsValidChannel(ch) && ch != g_nCurRoute && g_pMainDlg)
        g_pMainDlg->SelectRoute(ch);
}
