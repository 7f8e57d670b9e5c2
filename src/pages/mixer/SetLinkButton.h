#pragma once

#include "pages/mixer/ChannelLinkButton.h"

class QAction;
class QWidgetAction;

// A channel button whose menu puts its channel into one of four output link
// groups or takes it out of any; it shows the group number as its text.
class SetLinkButton : public ChannelLinkButton
{
    Q_OBJECT

public:
    static constexpr int kMenuRows = 5;
    static constexpr int kGroups = 4;

    explicit SetLinkButton(QWidget *parent = nullptr);

protected:
    void BuildLinkMenu() override;

private slots:
    void SLOT_Link_Changed(QAction *mAct) override;
};
