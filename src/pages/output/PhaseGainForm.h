#pragma once

#include <QWidget>

namespace Ui {
class PhaseGainForm;
}

// A panel for the current output channel's gain (slider, field and "-" and
// "+" steps), bass phase (slider and field) and polarity. A gain edit unmutes
// the channel; gain and bass phase move the channel's link followers by the
// same difference.
class PhaseGainForm : public QWidget
{
    Q_OBJECT

public:
    explicit PhaseGainForm(QWidget *parent = nullptr);
    ~PhaseGainForm() override;

    void InitGainData();
    void UpdateLanguage();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_QBtn_Phase_clicked(bool checked);
    void SLOT_DelayAdd();
    void SLOT_DelayRedu();
    void CHGain_Changed(int value);
    void Slot_SliderGainChanged(int value);
    void SLOT_PhaseSpinvalueChanged(int value);
    void Slot_SliderPhaseChanged(int value);

private:
    int GainSliderStep() const;
    bool ApplyGain(int gain);
    bool ApplyBassPhase(int phase);
    void UpdatePhaseText(bool inverted);
    void UpdatePhaseTitle();

    Ui::PhaseGainForm *ui;
    int m_nDelta = 0;
};
