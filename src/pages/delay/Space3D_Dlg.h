#pragma once

#include "model/Records.h"

#include <QDialog>

#include <array>

namespace Ui {
class Space3D_Dlg;
}

class Space3D_SwitchFrom;

// The 3D sound-field dialog: one switch per output channel for its 3D effect.
// The device-wide 3D bit follows the switches: on while any channel is on.
class Space3D_Dlg : public QDialog
{
    Q_OBJECT

public:
    explicit Space3D_Dlg(QWidget *parent = nullptr);
    ~Space3D_Dlg() override;

    void InitSpace3DData();
    void UpdateLanguage();

    Space3D_SwitchFrom *Switch(int n) const;

private slots:
    void on_QB_CloseDlg_clicked();

private:
    Ui::Space3D_Dlg *m_pUi;
    std::array<Space3D_SwitchFrom *, kOutputChannels> m_switches{};
};
