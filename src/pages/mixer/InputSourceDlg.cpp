/*
 * Shows the main and mixer sources as two combos and writes a choice into g_SYSData under
 * g_ImageMutex. Combo indexes map to source codes through kIndexCode, and only the mixer combo
 * uses its last entry, none. Each choice goes through ChooseSource. It may first ask before
 * low-level input disables the high-level inputs, then stores the byte. updateSourceState then
 * marks clashes in red. Loads and renames block the combos' signals, so they store nothing.
 */
#include "pages/mixer/InputSourceDlg.h"

#include "device/DeviceStatus.h"
#include "model/Model.h"
#include "pages/mixer/MixerForm.h"
#include "ui_InputSourceDlg.h"
#include "widgets/ComBoxBtn.h"
#include "services/MainDialog.h"
#include "widgets/QMsgBox.h"

#include <QSignalBlocker>

#include <iterator>
#include <mutex>

namespace {
constexpr int kIndexCode[] = {SRC_HILEVEL, SRC_LOWLEVEL, SRC_OPTICAL, SRC_COAXIAL, SRC_BLUETOOTH, SRC_NONE};
constexpr int kMainEntries = kInputSourceCount;
constexpr int kMixerOffIndex = kInputSourceCount;
static_assert(std::size(kIndexCode) == kInputSourceCount + 1, "every input source, then none");
constexpr int kMixerTextOffset = 15;
const char *const kPlainColour = "#d9d9d9";
const char *const kConflictColour = "#f00";

void MarkCombo(ComBoxBtn *combo, bool conflict)
{
    combo->setStrikeColor(conflict, QString::fromLatin1(conflict ? kConflictColour : kPlainColour));
}

bool IsOpticalCoaxialPair(int a, int b)
{
    return (a == SRC_OPTICAL && b == SRC_COAXIAL) || (a == SRC_COAXIAL && b == SRC_OPTICAL);
}
} // namespace

int InputSourceDlg::IndexToCode(int index)
{
    // Index kMixerOffIndex maps to SRC_NONE; anything outside 0..kMixerOffIndex gives -1.
    return index >= 0 && index <= kMixerOffIndex ? kIndexCode[index] : -1;
}

int InputSourceDlg::CodeToIndex(int code)
{
    // Only the main entries are searched, so SRC_NONE gives -1. InitSourceData handles a mixer of
    // none before calling this.
    for (int index = 0; index < kMainEntries; ++index) {
        if (kIndexCode[index] == code)
            return index;
    }
    return -1;
}

InputSourceDlg::InputSourceDlg(QWidget *parent)
    : QWidget(parent), ui(new Ui::InputSourceDlg)
{
    ui->setupUi(this);
    for (ComBoxBtn *combo : {ui->QCom_InputSource, ui->QCom_MixerSource})
        combo->setBackImages(g_strPublicPath + "InputSource_Normal", g_strPublicPath + "InputSource_Focus");
    ui->QCom_MixerSource->setTextOffset(kMixerTextOffset);
    ui->QCom_InputSource->setStrikeColor(false, QString::fromLatin1(kPlainColour));
}

InputSourceDlg::~InputSourceDlg()
{
    delete ui;
}

ComBoxBtn *InputSourceDlg::MainSourceCombo() const
{
    return ui->QCom_InputSource;
}

ComBoxBtn *InputSourceDlg::MixerSourceCombo() const
{
    return ui->QCom_MixerSource;
}

void InputSourceDlg::InitSourceData()
{
    int mainSource = 0;
    int mixerSource = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        mainSource = g_SYSData.nMainSource;
        mixerSource = g_SYSData.nMixerSource;
    }
    // A code outside the table (from the device or a file) shows the first
    // entry, and an unknown mixer code the same entry as the main source.
    const int mainIndex = qMax(0, CodeToIndex(mainSource));
    int mixerIndex = mixerSource == SRC_NONE ? kMixerOffIndex : CodeToIndex(mixerSource);
    if (mixerIndex < 0)
        mixerIndex = mainIndex;
    {
        // Without the blockers, the by-name slots would treat these loads as choices and write the
        // bytes back.
        const QSignalBlocker mainBlocker(ui->QCom_InputSource);
        const QSignalBlocker mixerBlocker(ui->QCom_MixerSource);
        ui->QCom_InputSource->setCurrentIndex(mainIndex);
        ui->QCom_MixerSource->setCurrentIndex(mixerIndex);
    }
    updateSourceState();
}

void InputSourceDlg::updateSourceState()
{
    int mainSource = 0;
    int mixerSource = 0;
    int hiNum = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        mainSource = g_SYSData.nMainSource;
        mixerSource = g_SYSData.nMixerSource;
        hiNum = g_SYSData.nHiNum;
    }
    // Example: main optical with mixer coaxial, or both Bluetooth, marks the mixer combo.
    MarkCombo(ui->QCom_MixerSource, mixerSource == mainSource || IsOpticalCoaxialPair(mainSource, mixerSource));
    MarkCombo(ui->QCom_InputSource, mainSource == SRC_LOWLEVEL && hiNum != 0);
}

void InputSourceDlg::UpdateLanguage()
{
    {
        // Renaming the entries must not count as a choice.
        const QSignalBlocker mainBlocker(ui->QCom_InputSource);
        const QSignalBlocker mixerBlocker(ui->QCom_MixerSource);
        ui->retranslateUi(this);
    }
    InitSourceData();
}

bool InputSourceDlg::ConfirmLowLevel(int code, int otherSource)
{
    int hiNum = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        hiNum = g_SYSData.nHiNum;
    }
    // No question is asked unless low-level is being chosen, the other source is not already
    // low-level, and the high-level count is non-zero.
    if (code != SRC_LOWLEVEL || otherSource == SRC_LOWLEVEL || hiNum == 0)
        return true;
    if (!ShowMsgBox(tr("混音高电平输入11、12将失效，是否继续？"), MSG_INFO, MSG_BTN_YES_NO, 0)) {
        // On No, the combos are reset from the unchanged bytes, which undoes the shown choice.
        InitSourceData();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // On Yes, the high-level count is cleared, then the advanced dialog and the mixer's mask
        // are refreshed. Each refresh is skipped when its pointer is null or is not a MixerForm.
        g_SYSData.nHiNum = 0;
    }
    if (g_pMainDlg)
        g_pMainDlg->UpdateAdvDlg();
    if (auto *mixer = qobject_cast<MixerForm *>(g_pMixerForm.data()))
        mixer->UpdateMaskWidget();
    return true;
}

bool InputSourceDlg::ChooseSource(ComBoxBtn *combo, int index, quint8 SYSData::*field, quint8 SYSData::*other)
{
    // Rejects an index outside the combo's entries, such as -1.
    if (index < 0 || index >= combo->count())
        return false;
    const int code = IndexToCode(index);
    int stored = 0;
    int otherSource = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        stored = g_SYSData.*field;
        otherSource = g_SYSData.*other;
    }
    // Choosing the stored source again stores nothing and starts no hold.
    if (code == stored || !ConfirmLowLevel(code, otherSource))
        return false;
    // The hold starts only after the question, so a refused choice leaves no hold.
    DeviceStatus::SetLinkEditHold(DeviceStatus::kSourceEditHoldMs);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData.*field = static_cast<quint8>(code);
    }
    {
        // A status reload while the question was open may have moved the combo.
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(index);
    }
    updateSourceState();
    return true;
}

void InputSourceDlg::on_QCom_InputSource_currentIndexChanged(int index)
{
    // Only a stored main-source change refreshes the main gain; the mixer slot below has no such
    // step.
    if (ChooseSource(ui->QCom_InputSource, index, &SYSData::nMainSource, &SYSData::nMixerSource) && g_pMainDlg)
        g_pMainDlg->UpdateMainGain();
}

void InputSourceDlg::on_QCom_MixerSource_currentIndexChanged(int index)
{
    ChooseSource(ui->QCom_MixerSource, index, &SYSData::nMixerSource, &SYSData::nMainSource);
}
