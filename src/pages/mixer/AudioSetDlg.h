#pragma once

#include <QDialog>
#include <QList>

namespace Ui {
class AudioSetDlg;
}

class NumSpin;
class PixmapSlider;
class myPushButton;

// Chooses the main source with four picture buttons (system byte 0) and sets
// the main-source attenuation (byte 13, 100 minus the shown percentage).
class AudioSetDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kPercentMax = 100;

    explicit AudioSetDlg(QWidget *parent = nullptr);
    ~AudioSetDlg() override;

    void InitAudioSetData();
    void UpdateLanguage();
    void SelectSourceButton(int code);

    myPushButton *SourceButton(int code) const;
    QWidget *SourceLabel(int code) const;
    PixmapSlider *AttenuationSlider() const;
    NumSpin *AttenuationSpin() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void On_Source_Clicked();
    void Slot_SliderChanged(int value);
    void Slot_SpinChanged(int value);

private:
    bool StoreAttenuation(int value);

    Ui::AudioSetDlg *ui;
    QList<myPushButton *> m_lstSourceButtons;
    QList<QWidget *> m_lstSourceLabels;
};
