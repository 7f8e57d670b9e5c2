#pragma once

// The main dialog's mixer page, source and master volume strips and advanced
// dialog against the simulated device: what their tests share.

#include "model/Records.h"

#include <QApplication>
#include <QByteArray>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>

class InputSourceDlg;
class MainGain_Dlg;
class MixControl;
class MixerForm;
class ScriptedMsgPresenter;
class SimRegistry;
class Tovrin;

namespace MixerDialogRig {
constexpr int kLinkTimeoutMs = 10000;
constexpr int kSimTemperature = 47;
constexpr int kMixItemFirst = int(offsetof(OutputData, nMix)) / 8;   // 33

SimRegistry &Sim();
// The device's own records, and the program's system block.
OutputData DeviceChannel(int ch);
SYSData DeviceSys();
void SetDeviceSys(const std::function<void(SYSData &)> &change);
SYSData Sys();
// The payload of the last write of an output item the device received.
QByteArray LastOutputWrite(int ch, int item);
// Writes of system item 2 (source and master volumes) the device received.
int SysSourceWrites();

// The program's time scale for one test.
class TimeScale
{
public:
    explicit TimeScale(double scale);
    ~TimeScale();

private:
    double m_saved;
};

template <class T>
T *TopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(w))
            return found;
    }
    return nullptr;
}

int TopLevelCount(const char *className);
} // namespace MixerDialogRig

// The main dialog a test opens, linked or not, and its parts.
class MixerDialogFixture
{
protected:
    MixerDialogFixture();
    ~MixerDialogFixture();

    // What the test programs' initTestCase, init and cleanup do.
    static void InitCase();
    void Reset();
    void Close();

    void MakeDialog(bool connect);
    void ShowMixerPage();
    MixerForm *Mixer() const;
    InputSourceDlg *SourceStrip() const;
    MainGain_Dlg *GainStrip() const;
    void TypeLevel(MixControl *cell, int level);

    std::unique_ptr<Tovrin> m_pDlg;
    std::unique_ptr<ScriptedMsgPresenter> m_pBoxes;
};
