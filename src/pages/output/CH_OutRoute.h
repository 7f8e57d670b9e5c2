#pragma once

#include <QWidget>

namespace Ui {
class CH_OutRoute;
}

class QLabel;

// The control strip of one output channel on the equaliser page: channel
// button, speaker type, gain with its fader, mute, phase, solo, delay and the
// output link button. Gain edits move the channel's output link group by the
// same difference and switch on every muted channel they reach; delay edits
// move its delay link group.
class CH_OutRoute : public QWidget
{
    Q_OBJECT

public:
    explicit CH_OutRoute(QWidget *parent = nullptr);
    ~CH_OutRoute() override;

    void SetRouteID(int n);
    int RouteID() const { return m_nRouteID; }
    void SetSelected(bool selected);
    void InitRouteData();
    void UpdateLinkState();
    void UpdateLanguage();
    // Shows a delay value that another strip wrote for this channel.
    void ShowDelay(int delay);

signals:
    void routeIDChanged(int route);
    void update_LinkCHGain(int route);
    // For the delay page's strips: this strip changed the mute or the phase
    // of channel ch (a gain edit may unmute the channels of its link group).
    void routeMuteChanged(int ch);
    void routePhaseChanged(int ch);
    // The speaker type of the channel changed: the other pages reload.
    void speakerTypeChanged(int ch);

public slots:
    void Slot_LinkClicked();

private slots:
    void on_QButton_CH_clicked();
    void on_QCH_B_Pharse_clicked();
    void on_QCH_B_Mute_clicked();
    void On_Change_GainToSlider(int value);
    void On_Change_GainToSpin(int value);
    void On_CHType_Changed();
    void On_Change_PhaseType(int type);
    void On_SPDelay_Changed(int value);
    void On_SliderDelay_Changed(int value);
    void on_QBtn_solo_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool StoreGain(int value);
    void ApplyGainToLinked();
    void SetUpButtons();
    void SetUpFields();
    void ShowMute(bool muted);
    void SetTexts();

    Ui::CH_OutRoute *ui;
    QLabel *m_pLockLabel = nullptr;
    int m_nRouteID = 0;
    int m_nGainDelta = 0;
};
