#pragma once

#include "KitTestSupport.h"

#include "../../device/EditHoldRecorder.h"
#include "../../services/NullMainDialog.h"
#include "model/ObjectRegistry.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <mutex>

// Stand-ins for the main dialog: they record what the mixer area asks of it;
// the one for the equaliser page's choice of channel makes the channel
// current as the real page does.
class MainDlgStub : public NullMainDialog
{
public:
    void UpdateNumSpinList() override { calls << QStringLiteral("UpdateNumSpinList"); }
    void UpdateAdvDlg() override { calls << QStringLiteral("UpdateAdvDlg"); }
    void UpdateMainGain() override { calls << QStringLiteral("UpdateMainGain"); }
    void UpdateSourceState() override { calls << QStringLiteral("UpdateSourceState"); }

    QList<int> holds;
    QList<SYSData> sysAtHold;
    QStringList calls;

private:
    // The edit holds go to the device link's status.
    EditHoldRecorder m_holds{[this](int ms) {
        holds << ms;
        // What the image held when the hold was asked for: the hold must
        // come before the store.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        sysAtHold << g_SYSData;
    }};
};

class EQFormStub : public NullMainDialog
{
public:
    void SelectRoute(int mroute) override
    {
        routes << mroute;
        g_nCurRoute = mroute;
    }

    QList<int> routes;
};

inline quint8 MixByte(int ch, int index)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_CurGroup.output[ch].nMix[index];
}

inline void SetMixByte(int ch, int index, int value)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    g_CurGroup.output[ch].nMix[index] = static_cast<quint8>(value);
}

// The live system block, read or changed under the image lock.
inline SYSData Sys()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_SYSData;
}

inline void SetSys(const std::function<void(SYSData &)> &change)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    change(g_SYSData);
}
