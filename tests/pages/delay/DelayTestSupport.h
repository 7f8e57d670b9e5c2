#pragma once

#include "../../widgets/KitTestSupport.h"
#include "../../services/NullMainDialog.h"
#include "pages/delay/DelayForm.h"

#include <QCoreApplication>
#include <QList>

// Widget tests of the delay page: the kit's set-up, unlocked data, Chinese,
// and the speaker names as the main dialog builds them.
inline void InitDelayTest()
{
    InitKitTest();
    g_bDataLocked = false;
    g_nLanguage = LANG_CN;
    for (int i = 0; i < kSpeakerTypeCount; ++i)
        g_strCHTypeName[i] = QString::fromUtf8(g_szCHTypeSourceName[i]);
}

// Stands in for the main dialog, through which the delay page asks the
// equaliser page, which owns the choice of the current output channel: it
// does what that page does for the delay page around the change.
class StubEQPage : public NullMainDialog
{
public:
    QList<int> chosen;

    void SelectRoute(int mroute) override
    {
        chosen << mroute;
        auto *page = qobject_cast<DelayForm *>(g_pDelayForm.data());
        if (page)
            page->setCurRouteSelected(false);
        g_nCurRoute = mroute;
        if (page)
            page->setCurRouteSelected(true);
    }
};
