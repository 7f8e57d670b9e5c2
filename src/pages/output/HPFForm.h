#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class HPFForm;
}

struct HLPData;

// A second editor for one crossover filter of the current output channel,
// from picture sliders: type, corner and slope, "-" and "+" steps of the
// corner, a type button and an on/off switch that parks the corner at the
// band edge (20 Hz for the high-pass, 20 kHz for the low-pass) and brings
// back the corner saved for the channel. Linked channels take the same
// corner, each held inside its own high-pass..low-pass span.
class HPFForm : public QWidget
{
    Q_OBJECT

public:
    explicit HPFForm(QWidget *parent = nullptr);
    ~HPFForm() override;

    void SetHighPass(bool highPass);
    bool IsHighPass() const { return m_bHighPass; }
    // Loads the widgets from the current channel; with save, the corners of
    // the channel and its followers are remembered for the switch first.
    void ShowHLPData(bool save);
    void UpdateLanguage();
    // Remembers a channel's corners for the switch; -1 remembers all twelve.
    void SaveCrossFreq(int channel);

signals:
    void hlpChanged(int row);

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void SLOT_HiFreq_SpinChanged(int mHifreq);
    void on_QB_HiFreq_switch_clicked();
    void Slot_slidertype_Changed(int type);
    void Slot_sliderfreq_Changed(int m_freq);
    void Slot_sliderOct_Changed(int m_oct);
    void Slot_spinOct_Changed(int m_oct);
    void on_QBtn_type_clicked();
    void SLOT_HLP_Add();
    void SLOT_HLP_Redu();

private:
    void SetUpSliders();
    int Row() const;
    HLPData ShownRecord() const;
    QString TypeName(int type) const;
    void UpdateTypeButton();
    void UpdateSwitch();
    void ShowFreq(int hz);
    int StoreCrossFreq(int hz);
    int SetCrossFreq(int hz);
    void StoreSlope(int slope);
    bool StoreType(int type);

    Ui::HPFForm *ui;
    bool m_bHighPass = true;
};
