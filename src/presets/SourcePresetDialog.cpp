/*
 * Shows, for each input source, which stored preset slot it is tied to, and a switch that turns
 * the whole tie on or off. It edits the live system block directly: the slot choices and the
 * switch are written into g_SYSData under g_ImageMutex. Construction reads the slot names and the
 * current bytes once, under the lock, and builds the combo boxes outside it. After that, each user
 * choice writes one byte through StoreChoice, keyed by that byte's offset in SYSData.
 */
#include "presets/SourcePresetDialog.h"

#include "ui_SourcePresetDialog.h"

#include "model/Model.h"
#include "widgets/DialogFrame.h"
#include "widgets/TitleDrag.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/myPushButton.h"

#include <QSignalBlocker>

#include <cstddef>
#include <mutex>

namespace {

constexpr int kNameBytes = int(sizeof(GroupData::szName));
// Combo index 0 means no tie, and index k means slot k. With six stored groups that gives seven
// items, 0 to 6.
constexpr int kChoices = 1 + kStoredGroups;   // none, then slots 1..6

// Each combo box and the system byte it edits, in the order they are loaded.
struct SourceByte
{
    const char *combo;
    std::size_t offset;
};
// The combo object names must match the form's names exactly, or findChild below finds nothing.
// This order only decides the loading order; it does not have to match m_lstCombo.
const SourceByte kSourceBytes[] = {
    {"comboBox_aux", offsetof(SYSData, nAuxPreset)},
    {"comboBox_ble", offsetof(SYSData, nBlePreset)},
    {"comboBox_hilevel", offsetof(SYSData, nHilevelPreset)},
    {"comboBox_opt", offsetof(SYSData, nOptPreset)},
    {"comboBox_coa", offsetof(SYSData, nCoaPreset)},
};

// Returns a byte of g_SYSData, found by its offsetof. The caller must hold g_ImageMutex; every
// caller in this file does.
quint8 &SystemByte(std::size_t offset)
{
    return reinterpret_cast<quint8 *>(&g_SYSData)[offset];
}

} // namespace

SourcePresetDialog::SourcePresetDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SourcePresetDialog)
{
    ui->setupUi(this);
    new TitleDrag(this, kDialogTitleStripHeight);
    SetCloseOnlyFrame(this);
    setWindowTitle(tr("音源联动音效"));
    InitSourcePreset();
}

SourcePresetDialog::~SourcePresetDialog()
{
    delete ui;
}

void SourcePresetDialog::InitSourcePreset()
{
    ui->QWidget_Title_Label->hide();
    ui->QB_CloseDlg->hide();
    const QString none;
    ui->QBtn_switch->setImages(g_strButtonPath + "switch_Off", g_strButtonPath + "switch_Off",
                               g_strButtonPath + "switch_On", none, none, none);
    // This list follows its own order (hilevel first) and is what sourceCombos() hands out.
    m_lstCombo = {ui->comboBox_hilevel, ui->comboBox_aux, ui->comboBox_opt, ui->comboBox_ble, ui->comboBox_coa};

    // Builds the item texts once and shares them with every combo. A slot with an empty stored
    // name is shown as "预置" plus its number, so slot 3 with no name reads "预置3".
    QStringList items{tr("无")};
    // Filled under the lock so the widgets can be set up after it is released.
    int values[std::size(kSourceBytes)] = {};
    bool switchOn = false;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        for (int slot = 1; slot <= kStoredGroups; ++slot) {
            const QString name = BytesToQString(g_UserGroup[slot - 1].szName, kNameBytes);
            items << (name.isEmpty() ? tr("预置") + QString::number(slot) : name);
        }
        // The bytes are quint8, so each value is 0 or more. Only the upper bound needs a check
        // below.
        for (std::size_t i = 0; i < std::size(kSourceBytes); ++i)
            values[i] = SystemByte(kSourceBytes[i].offset);
        switchOn = g_SYSData.bSourcePreset != 0;
    }

    for (std::size_t i = 0; i < std::size(kSourceBytes); ++i) {
        // A name missing from the form gives a null combo here.
        auto *combo = findChild<ComBoxBtn *>(QLatin1String(kSourceBytes[i].combo));
        // Filling and positioning are a display, not a choice.
        const QSignalBlocker blocker(combo);
        combo->setBackImages(g_strPublicPath + "preset_normal", g_strPublicPath + "preset_focus");
        combo->addItems(items);
        // A value beyond the slots shows as none; the byte stays until the user chooses.
        combo->setCurrentIndex(values[i] < kChoices ? values[i] : 0);
        // Picking the item already shown is a choice too ("无" over a stray value).
        const std::size_t offset = kSourceBytes[i].offset;
        // activated fires on every user pick, even the item already shown. The auto-connected
        // currentIndexChanged slots fire only when the index changes. When both fire, they store
        // the same byte.
        connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                [this, offset](int index) { StoreChoice(offset, index); });
    }
    ui->QBtn_switch->setCheckedState(switchOn, true);
}

void SourcePresetDialog::StoreChoice(std::size_t offset, int index)
{
    // Ignores -1, which a combo reports when it has no current item, and any index beyond the
    // slots. The byte stays as it was.
    if (index < 0 || index >= kChoices)
        return;
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    SystemByte(offset) = quint8(index);
}

void SourcePresetDialog::on_comboBox_hilevel_currentIndexChanged(int index)
{
    StoreChoice(offsetof(SYSData, nHilevelPreset), index);
}

void SourcePresetDialog::on_comboBox_aux_currentIndexChanged(int index)
{
    StoreChoice(offsetof(SYSData, nAuxPreset), index);
}

void SourcePresetDialog::on_comboBox_opt_currentIndexChanged(int index)
{
    StoreChoice(offsetof(SYSData, nOptPreset), index);
}

void SourcePresetDialog::on_comboBox_ble_currentIndexChanged(int index)
{
    StoreChoice(offsetof(SYSData, nBlePreset), index);
}

void SourcePresetDialog::on_comboBox_coa_currentIndexChanged(int index)
{
    StoreChoice(offsetof(SYSData, nCoaPreset), index);
}

void SourcePresetDialog::on_QBtn_switch_clicked()
{
    // The new state is the opposite of what the button shows now, not of the stored byte.
    const bool on = !ui->QBtn_switch->isCheckedState();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // Only 1 or 0 is ever written. The lock covers just this byte, and the button is updated
        // after it is released.
        g_SYSData.bSourcePreset = on ? 1 : 0;
    }
    ui->QBtn_switch->setCheckedState(on, true);
}

void SourcePresetDialog::on_QB_CloseDlg_clicked()
{
    close();
}
