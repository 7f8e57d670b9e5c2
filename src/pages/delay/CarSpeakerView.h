#pragma once

#include "model/Records.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <array>

class MuteButton;
class QLabel;

// A car picture with one speaker button per speaker-type code 1..31
// (QBtn_CHDelay_1 .. QBtn_CHDelay_31 of the view's form), and the channel
// labels where the form has them. Each button remembers the output channel
// last assigned to it. The current channel and the other members of its delay
// link group look selected. The view only reads the image.
class CarSpeakerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSpeakerCodes = 31;

    // The car picture: a theme name under the public folder, drawn centred
    // across the view with its top at carTop.
    CarSpeakerView(const QString &carPicture, int carTop, QWidget *parent);

    // Hides every button, then shows the button of each channel's speaker type,
    // stores the channel in it and names it on its label; then marks the
    // current channel. A later channel with the same type takes the button over.
    void InitSpeakerData();
    // The selected look on the buttons of channel n and off on every other shown
    // button (a hidden one keeps its look until it is shown again); then the link marks.
    void setCurSpeaker(int n);
    // The selected look on the other members of the current channel's delay link group.
    void UpdateLinkSpeakers();
    // The muted look of every button that stands for a channel.
    void UpdateMuteStatus();

    const QList<MuteButton *> &speakerButtons() const { return m_lstButtons; }
    MuteButton *speakerButton(int code) const;
    QLabel *speakerLabel(int code) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void DrawCar(QPainter &painter) const;
    // Finds the buttons (and the labels named QLabel_CHDelay_n when withLabels)
    // once the form is set up.
    void CollectSpeakerButtons(bool withLabels);

private:
    void Rebuild(const std::array<int, kOutputChannels> &types);

    QList<MuteButton *> m_lstButtons;
    QList<QLabel *> m_lstLabels;
    QPixmap m_pixCar;
    int m_nCarTop;
};
