#pragma once

#include <QPointer>
#include <QWidget>

namespace Ui {
class MCUPresetDlg;
}

class MCUPreset_Load_Save_Dlg;
class PresetTransfer;

// A strip with two buttons that open the preset slot dialog without
// blocking, in recall or store mode; one slot dialog at a time, each handed
// the program's transfer.
class MCUPresetDlg : public QWidget
{
    Q_OBJECT

public:
    explicit MCUPresetDlg(PresetTransfer &transfer, QWidget *parent = nullptr);
    ~MCUPresetDlg() override;

    void CloseSlotDlg();
    void UpdatePresetNames();
    void UpdateLanguage();
    MCUPreset_Load_Save_Dlg *slotDialog() const { return m_pSlotDlg.data(); }

private slots:
    void on_QB_Read_MCUPreset_clicked();
    void on_QB_Write_MCUPreset_clicked();
    void SLOT_DeleteDlg();

private:
    void OpenSlotDlg(int mode);

    Ui::MCUPresetDlg *ui;
    PresetTransfer &m_transfer;
    // The user may close the window itself; the pointer follows it.
    QPointer<MCUPreset_Load_Save_Dlg> m_pSlotDlg;
};
