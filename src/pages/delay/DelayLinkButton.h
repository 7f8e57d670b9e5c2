#pragma once

#include "widgets/LinkMenuButton.h"

#include <QString>

class QAction;

// A channel's delay link button: its menu puts the channel into one of six
// delay link groups or takes it out of any, and the button's checked look
// takes the group's colour.
class DelayLinkButton : public LinkMenuButton
{
    Q_OBJECT

public:
    static constexpr int kMenuRows = 7;   // 0 = no group, 1..6

    explicit DelayLinkButton(QWidget *parent = nullptr);

    // The channel whose delay link group the button edits and shows.
    void setChannelID(int ch);
    int ChannelID() const { return m_nRoute; }

protected:
    void BuildLinkMenu() override;
    QPoint MenuOrigin() const override;

private slots:
    void SLOT_Link_Changed(QAction *mAct) override;

private:
    void UpdateLinkStyle(int group);

    QString m_strColour[kMenuRows];
    int m_nRoute = 0;
};
