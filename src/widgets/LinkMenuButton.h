#pragma once

#include <QPushButton>
#include <QTimer>

class QAction;
class QMenu;

// A channel button whose left click opens its link menu a moment later, so
// that a double click can take the click instead; right clicks are reported
// with their screen position. The press never reaches the push button, so it
// neither emits clicked() nor changes its checked state.
class LinkMenuButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int kClickDelayMs = 220;

    explicit LinkMenuButton(QWidget *parent = nullptr);

    QMenu *Menu() const { return m_pMenu; }
    // Drops the menu and builds it again.
    void RebuildLinkMenu();

signals:
    // After every menu choice, once the choice is stored.
    void mouseClicked();
    void doubleClicked();
    void rightButtonClicked(QPoint pos);

protected:
    // Subclasses build their rows into the menu NewLinkMenu gives; their
    // constructors call it, as the menu is theirs to fill.
    virtual void BuildLinkMenu() = 0;
    // Where the menu's top-left corner goes, in the button's coordinates.
    virtual QPoint MenuOrigin() const = 0;
    virtual void SLOT_Link_Changed(QAction *mAct) = 0;

    QMenu *NewLinkMenu();
    void PopupLinkMenu();

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private slots:
    void slotTimerTimeOut();

private:
    QTimer m_clickTimer;
    QMenu *m_pMenu = nullptr;
};
