#pragma once

#include "model/ObjectRegistry.h"
#include "model/ParamImage.h"

#include <QObject>
#include <QStringList>

// Stand-ins for the main dialog and the delay and mixer pages, registered in
// their registry pointers: each records the entry points the equaliser page
// calls on it, in order ("UpdateRouteMute 3").
class PageStub : public QObject
{
    Q_OBJECT

public:
    explicit PageStub(QPointer<QObject> &slot) : m_slot(slot) { m_slot = this; }
    ~PageStub() override
    {
        if (m_slot == this)
            m_slot = nullptr;
    }

    QStringList calls;

    Q_INVOKABLE void UpdateAllPages(bool keepLock) { calls << QStringLiteral("UpdateAllPages %1").arg(keepLock); }
    Q_INVOKABLE void UpdateNumSpinList() { calls << QStringLiteral("UpdateNumSpinList"); }
    Q_INVOKABLE void SetEditHold(int ms) { calls << QStringLiteral("SetEditHold %1").arg(ms); }
    Q_INVOKABLE void InitDelayData() { calls << QStringLiteral("InitDelayData"); }
    Q_INVOKABLE void setCurRouteSelected(bool selected)
    {
        calls << QStringLiteral("setCurRouteSelected %1 %2").arg(selected).arg(g_nCurRoute);
    }
    Q_INVOKABLE void selectSpeaker(int ch) { calls << QStringLiteral("selectSpeaker %1").arg(ch); }
    Q_INVOKABLE void UpdateRouteMute(int ch) { calls << QStringLiteral("UpdateRouteMute %1").arg(ch); }
    Q_INVOKABLE void UpdateRoutePhase(int ch) { calls << QStringLiteral("UpdateRoutePhase %1").arg(ch); }
    Q_INVOKABLE void InitMixData() { calls << QStringLiteral("InitMixData"); }

private:
    QPointer<QObject> &m_slot;
};
