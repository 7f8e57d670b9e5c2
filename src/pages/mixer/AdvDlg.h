#pragma once

#include <QDialog>
#include <QList>

namespace Ui {
class AdvDlg;
}

class ComBoxBtn;
class NumSpin;
class QKeyEvent;
class myPushButton;

// Advanced settings behind the options menu entry "高级": main-source
// attenuation (system byte 38), the noise-gate switch (byte 11) and the
// number of high-level inputs (byte 39), with a note saying which mixer
// inputs that number makes unusable. The form also carries a power-off delay
// row (byte 15) and a built-in amplifier switch (byte 31) below the visible
// area of the fixed-size window. None of them sets an edit hold: the status
// handler adopts none of these bytes.
class AdvDlg : public QDialog
{
    Q_OBJECT
public:
    explicit AdvDlg(QWidget *parent = nullptr);
    ~AdvDlg() override;

    void InitAdvData();
    void UpdateLanguage();
    // The dialog's own keys for its spin boxes: Return/Enter commit, Up/Down
    // step, Left/Right move the focus. True when the key was used.
    bool KeyPressDeal(QKeyEvent *event);

    NumSpin *MainSourceDecSpin() const;
    NumSpin *DelayOffSpin() const;
    myPushButton *NoiseButton() const;
    myPushButton *DynBassButton() const;
    ComBoxBtn *HiNumCombo() const;
    QString NoteText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void SLOT_MainSourceDec(int value);
    void on_QBtn_Noise_clicked();
    void on_comboBox_hinum_currentIndexChanged(int index);
    void Slot_DelayOff_Changed(int m_offtime);
    void on_QBtn_DynBass_clicked();

private:
    void ShowHiNumNote(int hiNum);

    Ui::AdvDlg *ui;
    QList<NumSpin *> m_lstNumSpin;
};
