#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QString>

class LinkBtnMenuItem;
class QAction;
class QMenu;
class QWidgetAction;

// The output link button of an output strip: its menu puts the strip's
// channel into one of six output link groups, sets the default left/right
// pairs of all twelve channels or removes links, and the button shows the
// channel's group as a coloured tile with its number. Every choice writes
// the link table and the record's flag bits together.
class LinkButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int kGroupStates = 7;   // 0 = no group, 1..6
    static constexpr int kMenuRows = 8;
    enum MenuRow { ROW_CANCEL = 0, ROW_DEFAULT_PAIRS = 1, ROW_FIRST_GROUP = 2 };

    explicit LinkButton(QWidget *parent = nullptr);

    void setChannelID(int ch);
    int ChannelID() const { return m_nChannel; }
    void UpdateLanguage();
    QMenu *Menu();

signals:
    void linkClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void Slot_LinkButtonClicked();
    void LinkBtn_Map_Changed(QAction *action);

private:
    void BuildMenu();
    QString RowText(int row) const;

    QPixmap m_pixState[kGroupStates];
    QPixmap m_pixShown;
    QString m_strCancel;
    QString m_strDefault;
    QMenu *m_pMenu = nullptr;
    QWidgetAction *m_pAction[kMenuRows] = {};
    LinkBtnMenuItem *m_pItem[kMenuRows] = {};
    QString m_strRowColour[kMenuRows];
    int m_nChannel = 0;
};
