#pragma once

#include "model/Records.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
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
    // Two types that share a place (4 and 5, 10 and 11) both in use: with
    // shared places separated, one of the two buttons moves, with its label,
    // beside the other; otherwise the later one in the form covers the other.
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
    void setSeparateSharedPlaces(bool separate) { m_bSeparateShared = separate; }

private:
    void Rebuild(const std::array<int, kOutputChannels> &types);
    void SeparateSharedPlaces();
    void SeparateSharedPlace(int first, int second);
    void MoveBy(int code, const QPoint &buttonOffset, const QPoint &labelOffset);
    void MoveHome(int code);
    int CoveredArea(int code) const;
    QRect RectInView(const QWidget *widget) const;
    QRect LabelTextRect(int code) const;

    QList<MuteButton *> m_lstButtons;
    QList<QLabel *> m_lstLabels;
    // Where the form puts each button and label, and the types whose button
    // and label were moved off their places.
    QList<QPoint> m_lstButtonHomes;
    QList<QPoint> m_lstLabelHomes;
    QList<int> m_lstShifted;
    QPixmap m_pixCar;
    int m_nCarTop;
    bool m_bSeparateShared = false;
};
