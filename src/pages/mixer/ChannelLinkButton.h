#pragma once

#include "widgets/LinkMenuButton.h"

#include <QSize>

class QLabel;

// What the two channel link buttons share: the output channel they edit, the
// menu of label rows that opens at their top-right corner, the group number
// as their text, and the write of a group into the link table and the
// record's flag bits together.
class ChannelLinkButton : public LinkMenuButton
{
    Q_OBJECT

public:
    explicit ChannelLinkButton(QWidget *parent = nullptr);

    // The channel whose output link group the button edits and shows.
    void setChannelID(int ch);
    int ChannelID() const { return m_nChannel; }
    // The button's text: its channel's group number, empty for none.
    void UpdateLinkText();

protected:
    struct RowLook
    {
        QSize size;
        const char *normal;   // the label's rule, "{...}"
        const char *hover;    // ":hover{...}"
    };

    // A label row numbered from 1 as its object name counts, carrying data.
    void AddLabelRow(int number, int data, const QString &text, const RowLook &look);
    QPoint MenuOrigin() const override;
    // Puts the button's channel into group 0..6, under the image lock.
    void StoreGroup(int group);

private:
    int m_nChannel = 0;
};
