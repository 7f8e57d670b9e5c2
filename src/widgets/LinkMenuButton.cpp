/*
 * Delays the link menu of a left press by a single-shot timer, so a double click arriving within
 * the delay stops it and is reported instead; subclasses fill the menu and handle its choices.
 */
#include "widgets/LinkMenuButton.h"

#include "widgets/WidgetKit.h"

#include <QMenu>
#include <QMouseEvent>

LinkMenuButton::LinkMenuButton(QWidget *parent)
    : QPushButton(parent)
{
    setCheckable(true);
    m_clickTimer.setSingleShot(true);
    connect(&m_clickTimer, &QTimer::timeout, this, &LinkMenuButton::slotTimerTimeOut);
}

QMenu *LinkMenuButton::NewLinkMenu()
{
    // Parented to the button; RebuildLinkMenu deletes the previous menu before the subclass calls
    // this again.
    m_pMenu = new QMenu(this);
    m_pMenu->setObjectName(QStringLiteral("QMenu_LinkBtn"));
    connect(m_pMenu, &QMenu::triggered, this, &LinkMenuButton::SLOT_Link_Changed);
    return m_pMenu;
}

void LinkMenuButton::RebuildLinkMenu()
{
    if (m_pMenu) {
        disconnect(m_pMenu, &QMenu::triggered, this, &LinkMenuButton::SLOT_Link_Changed);
        delete m_pMenu;
        m_pMenu = nullptr;
    }
    BuildLinkMenu();
}

void LinkMenuButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_clickTimer.start(ScaledMs(kClickDelayMs));
}

void LinkMenuButton::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    // The release still goes to the base class; right clicks are reported in global coordinates.
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->localPos().toPoint()));
}

void LinkMenuButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class hands the double click to mousePressEvent, which starts
    // the timer again: stop it afterwards.
    QPushButton::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_clickTimer.stop();
    emit doubleClicked();
}

void LinkMenuButton::slotTimerTimeOut()
{
    m_clickTimer.stop();
    PopupLinkMenu();
}

void LinkMenuButton::PopupLinkMenu()
{
    // exec blocks in a nested loop until the menu closes; before a subclass has built its menu
    // nothing happens.
    if (m_pMenu)
        m_pMenu->exec(mapToGlobal(MenuOrigin()));
}
