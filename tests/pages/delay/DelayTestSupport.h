#pragma once

#include "model/Model.h"
#include "pages/delay/DelayForm.h"
#include "widgets/WidgetKit.h"

#include <QCoreApplication>
#include <QObject>

// Widget tests of the delay page: theme paths as the theme loader leaves them,
// speaker names as the main dialog builds them, kit timers a hundred times faster.
inline void InitDelayTest()
{
    InitParamMemory();
    g_bDataLocked = false;
    g_fUIScale = 1.0f;
    g_fTimeScale = 0.01;
    g_nLanguage = LANG_CN;
    g_strThemePath = QStringLiteral(":/Theme/Default/");
    g_strPublicPath = g_strThemePath + QStringLiteral("Public/");
    g_strOutputPath = g_strThemePath + QStringLiteral("Output/");
    g_strButtonPath = g_strThemePath + QStringLiteral("Button/");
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
