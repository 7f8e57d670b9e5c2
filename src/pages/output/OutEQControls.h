#pragma once

#include <QWidget>

namespace Ui {
class OutEQControls;
}

// The column that edits one equaliser band of the current output channel:
// number, bandwidth as Q, gain, frequency, bypass and all-pass. An edit
// writes the band of channel m_nRouteID in the live image and of every
// channel in its output link group, then reports the band with eqChanged.
class OutEQControls : public QWidget
{
    Q_OBJECT

public:
    explicit OutEQControls(QWidget *parent = nullptr);
    ~OutEQControls() override;

    void SetEQNum(int n);
    int EQNum() const { return m_nEQNum; }
    void UpdateEQData();
    void SetEditable(bool e);
    void SetHighlight(bool on);
    void FocusGainSpin();

    // The output channel the editor works on; the page writes it before each reload.
    int m_nRouteID = 0;

signals:
    void mouseEntered();
    void eqChanged(int band);
    void submit_DB_Changed();
    void clearLastBGCol();

public slots:
    void On_Change_EQFreq(int m_Freq);
    void On_Change_EditDB(int m_dB);
    void On_ChangeSliderDB(int m_dB);
    void On_Change_EQBW(int m_BW);
    void submit_EQ_Changed();

private slots:
    void on_QB_ByPass_clicked();
    void Slot_Allpass_Clicked();

private:
    // The band's fields as the editor shows them, read under the image lock.
    struct BandView
    {
        int freq = 0;
        int gain = 0;
        int bw = 0;
        int type = 0;
        bool graphic = false;
    };

    int Channel() const;
    BandView ReadBand(bool defaults) const;
    bool ChangeGain(int gain);
    void ShowGain(int gain);
    void ShowBypassLook(int gain);
    void UpdateEnableStates(const BandView &band);
    void BandTypeChanged();

    Ui::OutEQControls *ui;
    int m_nEQNum = 0;
};
