#pragma once

#include "../../widgets/KitTestSupport.h"
#include "pages/delay/DelayForm.h"

#include <QCoreApplication>
#include <QObject>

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

// Stands in for the equaliser page, which owns the choice of the current output
// channel: it does what that page does for the delay page around the change.
class StubEQPage : public QObject
{
    Q_OBJECT

public:
    StubEQPage() { g_pEQForm = this; }
    ~StubEQPage() override { g_pEQForm = nullptr; }

    QList<int> chosen;

public slots:
    void Slot_RouteID_Changed(int mroute)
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
