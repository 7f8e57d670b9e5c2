#pragma once

#include "KitTestSupport.h"

#include "model/ObjectRegistry.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <mutex>

// Stand-ins for the main dialog and the equaliser page: they record what the
// mixer area asks of them, and the equaliser stand-in makes the channel
// current as the real page does.
class MainDlgStub : public QObject
{
    Q_OBJECT
public:
    MainDlgStub() { g_pMainDlg = this; }
    ~MainDlgStub() override { g_pMainDlg = nullptr; }

    Q_INVOKABLE void SetEditHold(int ms)
    {
        holds << ms;
        // What the image held when the hold was asked for: the hold must
        // come before the store.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        sysAtHold << g_SYSData;
    }
    Q_INVOKABLE void UpdateNumSpinList() { calls << QStringLiteral("UpdateNumSpinList"); }
    Q_INVOKABLE void UpdateAdvDlg() { calls << QStringLiteral("UpdateAdvDlg"); }
    Q_INVOKABLE void UpdateMainGain() { calls << QStringLiteral("UpdateMainGain"); }
    Q_INVOKABLE void UpdateSourceState() { calls << QStringLiteral("UpdateSourceState"); }

    QList<int> holds;
    QList<SYSData> sysAtHold;
    QStringList calls;
};

class EQFormStub : public QObject
{
    Q_OBJECT
public:
    EQFormStub() { g_pEQForm = this; }
    ~EQFormStub() override { g_pEQForm = nullptr; }

public slots:
    void Slot_RouteID_Changed(int mroute)
    {
        routes << mroute;
        g_nCurRoute = mroute;
    }

public:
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
