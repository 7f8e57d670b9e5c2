#pragma once

#include "pages/mixer/ChannelLinkButton.h"

class QAction;

// A channel button whose menu puts its channel into one of six output link
// groups or takes it out of any, or links every left/right pair of speaker
// types among the twelve channels ("L/R联调"); it shows its channel's group
// number as its text.
class FreeLinkButton : public ChannelLinkButton
{
    Q_OBJECT

public:
    static constexpr int kMenuRows = 8;
    static constexpr int kGroups = 6;
    // Menu data of the automatic pairing; 0 and 1..6 are groups.
    static constexpr int kPairByTypes = 7;

    explicit FreeLinkButton(QWidget *parent = nullptr);

signals:
    // Every left-button release.
    void singleclicked();

protected:
    void BuildLinkMenu() override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    void SLOT_Link_Changed(QAction *mAct) override;
};
