#pragma once

#include <QDialog>

namespace Ui {
class DelayOFFDlg;
}

// A small frameless dialog for the device's power-off delay, 0..255 seconds in
// system byte 15, with a spin box, a slider and minus and plus buttons. While it
// exists, g_pDelayOFFDlg points to it.
class DelayOFFDlg : public QDialog
{
    Q_OBJECT

public:
    explicit DelayOFFDlg(QWidget *parent = nullptr);
    ~DelayOFFDlg() override;

    void SpinDelayAdd();
    void SpinDelayRedu();

private slots:
    void on_QB_CloseDlg_clicked();
    void On_Spin_Changed(int nPos);
    void SLOT_SliderChanged(int nOffDelay);
    void SLOT_DelayAdd();
    void SLOT_DelayRedu();

private:
    // Stores the value in byte 15; false when it held that value already.
    static bool StoreDelayOff(int seconds);
    static int StoredDelayOff();

    Ui::DelayOFFDlg *m_pUi;
};
