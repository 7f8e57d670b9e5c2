#pragma once

// The main dialog's mixer page, source and master volume strips and advanced
// dialog against the simulated device: what their tests share.

#include "MainDialogRig.h"

#include "model/Records.h"

#include <QByteArray>

#include <cstddef>
#include <functional>

class InputSourceDlg;
class MainGain_Dlg;
class MixControl;
class MixerForm;

namespace MixerDialogRig {
constexpr int kMixItemFirst = int(offsetof(OutputData, nMix)) / 8;   // 33

// Changes the first device's own system block.
void SetDeviceSys(const std::function<void(SYSData &)> &change);
// The program's system block.
SYSData Sys();
// The payload of the last write of an output item the device received.
QByteArray LastOutputWrite(int ch, int item);
// Writes of system item 2 (source and master volumes) the device received.
int SysSourceWrites();

int TopLevelCount(const char *className);
} // namespace MixerDialogRig

// The main dialog a test opens, linked or not, and its parts.
class MixerDialogFixture : protected LinkedDialogFixture
{
protected:
    // What the test programs' initTestCase and init do; their cleanup is Close.
    static void InitCase();
    void Reset();

    void MakeDialog(bool connect);
    void ShowMixerPage();
    MixerForm *Mixer() const;
    InputSourceDlg *SourceStrip() const;
    MainGain_Dlg *GainStrip() const;
    void TypeLevel(MixControl *cell, int level);
};
