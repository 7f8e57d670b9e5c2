#pragma once

#include <QWidget>

namespace Ui {
class MainGain_Dlg;
}

class NumSpin;
class PixmapSlider;
class myPushButton;

// The main dialog's master volume strip: the volume of the current main
// source (system byte 2 + source) by spin box and slider, and the master
// output switch (byte 14). Every stored change sets the edit hold first, so a
// status reply still carrying the old value cannot reset the strip.
class MainGain_Dlg : public QWidget
{
    Q_OBJECT
public:
    explicit MainGain_Dlg(QWidget *parent = nullptr);
    ~MainGain_Dlg() override;

    void InitGainData();
    // Whether the slider and the mute button show what the image holds.
    bool ShowsImage() const;
    void UpdateLanguage();
    void SaveGainData(int value);

    NumSpin *GainSpin() const;
    PixmapSlider *GainSlider() const;
    myPushButton *GainMuteButton() const;

private slots:
    void SLOT_UpdateGainToEdit(int mGain);
    void SLOT_UpdateGainToSlider(int mGain);
    void on_QButton_GainMute_clicked();

private:
    struct ShownGain
    {
        int value;
        bool on;
    };
    // The volume of the current source and the switch, as the strip shows them.
    static ShownGain ImageGain();

    Ui::MainGain_Dlg *ui;
};
