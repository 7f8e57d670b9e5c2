#include "presets/MCUPresetDlg.h"

#include "ui_MCUPresetDlg.h"

#include "presets/MCUPreset_Load_Save_Dlg.h"

namespace {
// Keeps the name clear of the first button when a translation fills the label.
constexpr int kNameGap = 10;
} // namespace

MCUPresetDlg::MCUPresetDlg(PresetTransfer &transfer, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MCUPresetDlg)
    , m_transfer(transfer)
{
    ui->setupUi(this);
    ui->MCUPresetlabel->setContentsMargins(0, 0, kNameGap, 0);
}

MCUPresetDlg::~MCUPresetDlg()
{
    CloseSlotDlg();
    delete ui;
}

void MCUPresetDlg::on_QB_Read_MCUPreset_clicked()
{
    OpenSlotDlg(MCUPreset_Load_Save_Dlg::MODE_RECALL);
}

void MCUPresetDlg::on_QB_Write_MCUPreset_clicked()
{
    OpenSlotDlg(MCUPreset_Load_Save_Dlg::MODE_STORE);
}

void MCUPresetDlg::OpenSlotDlg(int mode)
{
    CloseSlotDlg();
    auto *dialog = new MCUPreset_Load_Save_Dlg(m_transfer);
    // Released when the user closes it too, not only by the next press.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_pSlotDlg = dialog;
    connect(dialog, &MCUPreset_Load_Save_Dlg::closeDlg, this, &MCUPresetDlg::SLOT_DeleteDlg);
    dialog->SetDlgMode(mode);
    dialog->show();
}

void MCUPresetDlg::CloseSlotDlg()
{
    delete m_pSlotDlg.data();
    m_pSlotDlg = nullptr;
}

void MCUPresetDlg::SLOT_DeleteDlg()
{
    if (m_pSlotDlg)
        m_pSlotDlg->deleteLater();
    m_pSlotDlg = nullptr;
}

void MCUPresetDlg::UpdatePresetNames()
{
    if (m_pSlotDlg)
        m_pSlotDlg->UpdatePresetNames();
}

void MCUPresetDlg::UpdateLanguage()
{
    ui->MCUPresetlabel->setText(tr("预置"));
    ui->QB_Read_MCUPreset->setText(tr("调用"));
    ui->QB_Write_MCUPreset->setText(tr("保存"));
    // The panel's parent places it without a layout: grow to hold a longer name.
    const int needed = minimumSizeHint().width();
    if (width() < needed)
        resize(needed, height());
    if (m_pSlotDlg)
        m_pSlotDlg->UpdateLanguage();
}
