#pragma once

#include "presets/PresetTransfer.h"

#include <QDialog>
#include <QList>
#include <QString>

namespace Ui {
class MCUPreset_Load_Save_Dlg;
}

class myPushButton;

// The device's six preset slots, one button each, labelled with the slot's
// stored name. Store mode (0) copies what the device holds of the current
// settings into a slot under a name from the name dialog; recall mode (1)
// makes a slot the current settings; in every mode a right click deletes the
// slot after a question. The dialog only changes the image and has the
// program's preset transfer, handed to it when it is made, raise the
// requests; the change scan turns them into transfers on its next pass:
//   click -> PresetTransfer begins, image, g_bReqDownMCUPreset / g_bReqUpMCUPreset
//   -> scan -> DataCommunication::DownMCUPreset / UpMCUPreset -> device.
// Without a live link a click starts nothing and changes nothing: the
// dialog may have been left open across the link's end. Nor does one while
// another transfer is under way: the dialog stays usable over a transfer.
class MCUPreset_Load_Save_Dlg : public QDialog
{
    Q_OBJECT

public:
    enum Mode { MODE_STORE = 0, MODE_RECALL = 1 };

    explicit MCUPreset_Load_Save_Dlg(PresetTransfer &transfer, QWidget *parent = nullptr);
    ~MCUPreset_Load_Save_Dlg() override;

    void SetDlgMode(int mode);
    int DlgMode() const { return m_nMode; }
    void UpdatePresetNames();
    void SetSelectedBtn(int index);
    void LoadPreset(int index);
    void SavePreset(int slot);
    void DelPreset(int slot);
    void UpdateLanguage();

    const QList<myPushButton *> &presetButtons() const { return m_lstPresetBtn; }

signals:
    void closeDlg();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private slots:
    void OnClickPresetBtn();

private:
    void InitPresetBtns();
    // Begins the transfer of kind; without a live link says so, and false;
    // false too while another transfer is under way, which the transfer tells.
    bool BeginTransfer(PresetTransfer::Kind kind);
    QString SlotLabel(int slot) const;
    void ShowSlotName(int index, const QString &text);

    Ui::MCUPreset_Load_Save_Dlg *ui;
    PresetTransfer &m_transfer;
    int m_nMode = -1;
    QList<myPushButton *> m_lstPresetBtn;
    QString m_strPrefix;
};
