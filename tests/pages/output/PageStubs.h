#pragma once

#include "../../device/EditHoldRecorder.h"
#include "../../services/NullMainDialog.h"
#include "TestWaits.h"

#include "model/LinkStateNotifier.h"
#include "model/ObjectRegistry.h"
#include "model/ParamImage.h"
#include "pages/output/EQForm.h"
#include "widgets/MsgPresenter.h"

#include <QObject>
#include <QStringList>
#include <QtTest>

#include <memory>

// Stand-ins for the main dialog and the delay and mixer pages: each records
// what the equaliser page asks of it, in order ("UpdateRouteMute 3").
class PageStub : public QObject
{
    Q_OBJECT

public:
    QStringList calls;

    void InitDelayData() { calls << QStringLiteral("InitDelayData"); }
    void setCurRouteSelected(bool selected)
    {
        calls << QStringLiteral("setCurRouteSelected %1 %2").arg(selected).arg(g_nCurRoute);
    }
    void selectSpeaker(int ch) { calls << QStringLiteral("selectSpeaker %1").arg(ch); }
    void UpdateRouteMute(int ch) { calls << QStringLiteral("UpdateRouteMute %1").arg(ch); }
    void UpdateRoutePhase(int ch) { calls << QStringLiteral("UpdateRoutePhase %1").arg(ch); }
    void InitMixData() { calls << QStringLiteral("InitMixData"); }
};

// The main dialog's stand-in also takes the edit holds, which go to the
// device link's status.
class MainDialogPageStub : public PageStub, public NullMainDialog
{
public:
    void UpdateAllPages(bool keepLock) override { calls << QStringLiteral("UpdateAllPages %1").arg(keepLock); }
    void UpdateNumSpinList() override { calls << QStringLiteral("UpdateNumSpinList"); }

private:
    EditHoldRecorder m_holds{[this](int ms) { calls << QStringLiteral("SetEditHold %1").arg(ms); }};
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
        return QTest::qWaitForWindowActive(m_page.get(), kTryLimitMs);
    }
    void ResetPage()
    {
        InitParamMemory();
        m_main.reset(new MainDialogPageStub);
        m_delay.reset(new PageStub);
        m_mixer.reset(new PageStub);
        // As the main dialog wires the pages.
        EQForm *page = m_page.get();
        PageStub *delay = m_delay.get();
        connect(page, &EQForm::curRouteSelected, delay, &PageStub::setCurRouteSelected);
        connect(page, &EQForm::linksCleared, delay, &PageStub::selectSpeaker);
        connect(page, &EQForm::routeMuteChanged, delay, &PageStub::UpdateRouteMute);
        connect(page, &EQForm::routePhaseChanged, delay, &PageStub::UpdateRoutePhase);
        connect(page, &EQForm::speakerTypeChanged, delay, &PageStub::InitDelayData);
        connect(page, &EQForm::speakerTypeChanged, m_mixer.get(), &PageStub::InitMixData);
        connect(page, &EQForm::outputConfigReset, m_mixer.get(), &PageStub::InitMixData);
        connect(LinkStateNotifier::instance(), &LinkStateNotifier::linkStateReset, page, &EQForm::ShowLinksCleared,
                Qt::UniqueConnection);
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
    std::unique_ptr<MainDialogPageStub> m_main;
    std::unique_ptr<PageStub> m_delay;
    std::unique_ptr<PageStub> m_mixer;
    std::unique_ptr<EQForm> m_page;
};
