// The alternative crossover form and the gain and phase form in their looks.

#include "model/Model.h"
#include "pages/output/HPFForm.h"
#include "pages/output/PhaseGainForm.h"
#include "widgets/gallery/GallerySheet.h"

namespace {
// Every look works on channel 0, made current through g_nCurRoute.
constexpr int kChannel = 0;

// Creates a Form as a child of host and sizes it to its hint. The host owns each form, so deleting
// the host frees every form a sheet made.
template <typename Form>
Form *placed(QWidget *host)
{
    auto *form = new Form(host);
    form->adjustSize();
    return form;
}

void crossoverFormSheet(GallerySheet &sheet)
{
    // Each look sets the whole crossover record. The last look sets values other than the
    // defaults, yet shows the defaults because it is locked.
    const struct {
        const char *caption;
        bool high;
        HLPData hlp;
        bool locked;
    } looks[] = {
        {"high-pass 80 Hz, Butterworth 24 dB/Oct", true, {80, 1, 3, 8000, 1, 3}, false},
        {"high-pass 6 dB/Oct: no type", true, {125, 2, 0, 8000, 1, 3}, false},
        {"high-pass parked at 20 Hz", true, {20, 0, 7, 8000, 1, 3}, false},
        {"high-pass slope off (set on the panel)", true, {250, 1, 8, 8000, 1, 3}, false},
        {"low-pass 5 kHz, Bessel 48 dB/Oct", false, {80, 1, 3, 5000, 2, 7}, false},
        {"locked: the defaults", true, {315, 2, 6, 5000, 2, 7}, true},
    };
    // The forms paint their own panel.
    auto *host = new QWidget;
    // InitParamMemory runs for each look, so every form starts from a fresh image with only this
    // look's record set.
    for (const auto &l : looks) {
        InitParamMemory();
        g_nCurRoute = kChannel;
        g_CurGroup.output[kChannel].hlp = l.hlp;
        g_bDataLocked = l.locked;
        HPFForm *form = placed<HPFForm>(host);
        form->SetHighPass(l.high);
        form->ShowHLPData(false);
        // The form itself is added, not the host; all the forms of a sheet share one host.
        sheet.add(QString::fromLatin1(l.caption), form);
    }
    g_bDataLocked = false;
    delete host;
}

void gainFormSheet(GallerySheet &sheet)
{
    // The locked look likewise stores non-default values, so the sheet shows that the form
    // replaces them with the defaults.
    const struct {
        const char *caption;
        int speakerType, gain, bassPhase, phase;
        bool locked;
    } looks[] = {
        {"full range, -5.0 dB", 1, 550, 20, 0, false},
        {"bass channel, bass phase 90, inverted", 3, 600, 65, 1, false},
        {"subwoofer: gain in steps of 4 dB", 22, 480, 110, 0, false},
        {"locked: the defaults", 1, 300, 150, 1, true},
    };
    // The forms paint their own panel.
    auto *host = new QWidget;
    for (const auto &l : looks) {
        InitParamMemory();
        g_nCurRoute = kChannel;
        // The speaker type is set in g_SYSData before InitGainData, which picks the gain step from
        // it.
        g_SYSData.nCHType[kChannel] = quint8(l.speakerType);
        OutputData &rec = g_CurGroup.output[kChannel];
        rec.nGain = quint16(l.gain);
        rec.nBassPhase = quint8(l.bassPhase);
        rec.nPhase = quint8(l.phase);
        g_bDataLocked = l.locked;
        PhaseGainForm *form = placed<PhaseGainForm>(host);
        form->InitGainData();
        sheet.add(QString::fromLatin1(l.caption), form);
    }
    // The lock flag is cleared before the host and its forms are freed.
    g_bDataLocked = false;
    delete host;
}

const GallerySheetRegistration crossoverFormRegistration("output-hpfform", "HPFForm", crossoverFormSheet);
const GallerySheetRegistration gainFormRegistration("output-phasegainform", "PhaseGainForm", gainFormSheet);
} // namespace
