#pragma once

#include "model/ObjectRegistry.h"
#include "model/ParamImage.h"
#include "pages/output/EQForm.h"
#include "widgets/MsgPresenter.h"

#include <QObject>
#include <QStringList>
#include <QtTest>

#include <memory>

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

// One equaliser page for a whole test program, shown and active, with the
// stand-ins registered afresh and the image reset before every test.
class EQPageTest : public QObject
{
    Q_OBJECT

protected:
    bool OpenPage()
    {
        m_boxes.reset(new ScriptedMsgPresenter);
        m_page.reset(new EQForm);
        m_page->resize(1366, 712);
        m_page->show();
        m_page->activateWindow();
        return QTest::qWaitForWindowActive(m_page.get());
    }
    void ResetPage()
    {
        InitParamMemory();
        m_main.reset(new PageStub(g_pMainDlg));
        m_delay.reset(new PageStub(g_pDelayForm));
        m_mixer.reset(new PageStub(g_pMixerForm));
        m_page->Slot_RouteID_Changed(0);
        m_main->calls.clear();
        m_delay->calls.clear();
        m_mixer->calls.clear();
        m_boxes->clear();
    }
    void ClosePage()
    {
        m_page.reset();
        m_main.reset();
        m_delay.reset();
        m_mixer.reset();
        m_boxes.reset();
    }

    std::unique_ptr<ScriptedMsgPresenter> m_boxes;
    std::unique_ptr<PageStub> m_main;
    std::unique_ptr<PageStub> m_delay;
    std::unique_ptr<PageStub> m_mixer;
    std::unique_ptr<EQForm> m_page;
};
