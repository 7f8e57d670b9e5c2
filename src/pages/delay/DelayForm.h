#pragma once

#include "model/Records.h"

#include <QList>
#include <QWidget>

#include <array>

namespace Ui {
class DelayForm;
}

class NumSpin;
class SingleDelayForm;
class SpeakerForm;

// Page 1 of the main dialog: the twelve channel delay strips around the car
// with its speaker view. The page follows the program's current output channel:
// it marks that channel's strip and the strips of its delay link group, and it
// turns a click on a strip or a speaker into a channel choice for every page.
// It keeps no values of its own; the strips edit the live image.
//
// Strip edit -> live image -> change scan -> output item 31 of each changed channel.
class DelayForm : public QWidget
{
    Q_OBJECT

public:
    explicit DelayForm(QWidget *parent = nullptr);
    ~DelayForm() override;

    void InitDelayData();
    void ShowCurRoute();
    void setCurRouteSelected(bool bSel);
    void selectSpeaker(int nRoute);
    // The three spins of every strip, milliseconds, centimetres, inches, in channel order.
    QList<NumSpin *> GetNumSpinList() const;
    void UpdateLanguage();
    void UpdateRouteDelay(int nRoute);
    void UpdateSpeakerMute();
    void ClearAllGroupButtons();
    // For the equaliser page's output strips after their own mute or phase edits.
    void UpdateRouteMute(int nRoute);
    void UpdateRoutePhase(int nRoute);

    SingleDelayForm *DelayStrip(int nRoute) const;
    SpeakerForm *SpeakerView() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void SLOT_ChannelID_Changed(int nRoute);
    void Slot_updatelink_changed();
    void on_QBtn_Reset_Link_clicked();

private:
    void BuildStrips();
    void UpdateLinkMarks();

    Ui::DelayForm *m_pUi;
    std::array<SingleDelayForm *, kOutputChannels> m_strips{};
};
