/*
 * Shows an output strip's link group and lets the user change it through a menu built on the first
 * click. Each menu row's index is stored in its action's data. LinkBtn_Map_Changed reads it back,
 * applies it through ApplyLinkChoice under g_ImageMutex for the channel given by setChannelID,
 * emits linkClicked and repaints. paintEvent reads the channel's group on every paint and draws
 * that group's pixmap with its number.
 */
#include "pages/output/LinkButton.h"

#include "model/Model.h"
#include "pages/output/LinkBtnMenuItem.h"
#include "widgets/WidgetKit.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

#include <mutex>

namespace {
constexpr int kRowMinHeight = 26;
constexpr int kRowMinWidth = 70;
constexpr int kRowTextPadding = 6;
// Default pairs put each two neighbouring channels in one group, so there are half as many pair
// groups as channels.
constexpr int kPairGroups = kOutputChannels / 2;
constexpr int kLinkModeNone = 0;
constexpr int kLinkModeGroups = 1;
constexpr int kLinkModePairs = 2;

// One background colour per menu row, indexed by row: the cancel row, the default-pairs row, then
// one per group.
const char *const kRowColours[LinkButton::kMenuRows] = {
    "#fefefe", "#cbcbcb", "#FF3247", "#FF6A01", "#F5B12F", "#33E35E", "#01CCFF", "#1D8CFF",
};

// One menu choice for channel ch, under the image lock.
void ApplyLinkChoice(int row, int ch)
{
    // In pair mode, cancel clears every channel, since the pairs were set together. In any other
    // mode it clears only this channel and drops the mode to none once no channel is linked.
    if (row == LinkButton::ROW_CANCEL) {
        if (g_nLinkMode == kLinkModePairs) {
            g_nLinkMode = kLinkModeNone;
            for (int i = 0; i < kOutputChannels; ++i)
                SetOutputLinkGroup(i, 0);
            return;
        }
        SetOutputLinkGroup(ch, 0);
        if (!AnyChannelLinked())
            g_nLinkMode = kLinkModeNone;
        return;
    }
    if (row == LinkButton::ROW_DEFAULT_PAIRS) {
        g_nLinkMode = kLinkModePairs;
        // Pair j gets group j+1: channels 0 and 1 join group 1, and channels 4 and 5 join group 3.
        for (int j = 0; j < kPairGroups; ++j) {
            SetOutputLinkGroup(2 * j, j + 1);
            SetOutputLinkGroup(2 * j + 1, j + 1);
        }
        return;
    }
    // Group rows map to groups counted from 1: row 2 is group 1, row 7 is group 6. Choosing one
    // switches the mode to groups even after pairs were set, and leaves other channels' groups as
    // they are.
    g_nLinkMode = kLinkModeGroups;
    SetOutputLinkGroup(ch, row - LinkButton::ROW_FIRST_GROUP + 1);
}
} // namespace

LinkButton::LinkButton(QWidget *parent)
    : QPushButton(parent)
{
    for (int g = 0; g < kGroupStates; ++g)
        m_pixState[g] = LoadScaledPixmap(g_strPublicPath + "LinkBtn_" + QString::number(g));
    for (int row = 0; row < kMenuRows; ++row)
        m_strRowColour[row] = QLatin1String(kRowColours[row]);
    connect(this, &QPushButton::clicked, this, &LinkButton::Slot_LinkButtonClicked);
    m_strCancel = tr("取消联调");
    m_strDefault = tr("默认联调");
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("border:none;background:transparent;"));
}

QString LinkButton::RowText(int row) const
{
    if (row == ROW_CANCEL)
        return m_strCancel;
    if (row == ROW_DEFAULT_PAIRS)
        return m_strDefault;
    return QString::number(row - ROW_FIRST_GROUP + 1);
}

QMenu *LinkButton::Menu()
{
    // Built on first use: twelve strips' menus would cost the page's first
    // show more than all else the strips hold.
    if (!m_pMenu)
        BuildMenu();
    return m_pMenu;
}

void LinkButton::BuildMenu()
{
    m_pMenu = new QMenu(this);
    for (int row = 0; row < kMenuRows; ++row) {
        auto *item = new LinkBtnMenuItem;
        // The padding keeps longer translations off the menu's edges.
        item->Label()->setStyleSheet(QStringLiteral("padding:0 %1px;background:").arg(ScaledLength(kRowTextPadding))
                                     + m_strRowColour[row]);
        item->Label()->setText(RowText(row));
        item->Label()->setAlignment(Qt::AlignCenter);
        item->setMinimumHeight(kRowMinHeight);
        item->setMinimumWidth(kRowMinWidth);
        auto *action = new QWidgetAction(m_pMenu);
        action->setDefaultWidget(item);
        // The row index stored here is all LinkBtn_Map_Changed uses to tell the rows apart.
        action->setData(row);
        m_pMenu->addAction(action);
        m_pAction[row] = action;
        m_pItem[row] = item;
    }
    connect(m_pMenu, &QMenu::triggered, this, &LinkButton::LinkBtn_Map_Changed);
}

void LinkButton::setChannelID(int ch)
{
    // Out-of-range ids are bounded to the first or last channel rather than rejected.
    m_nChannel = qBound(0, ch, kOutputChannels - 1);
}

void LinkButton::UpdateLanguage()
{
    m_strCancel = tr("取消联调");
    m_strDefault = tr("默认联调");
    // Before the menu exists only the strings change; BuildMenu picks them up later.
    if (!m_pMenu)
        return;
    m_pItem[ROW_CANCEL]->Label()->setText(m_strCancel);
    m_pItem[ROW_DEFAULT_PAIRS]->Label()->setText(m_strDefault);
}

void LinkButton::Slot_LinkButtonClicked()
{
    // The menu opens at the button's bottom-left corner, mapped to the global coordinates that
    // exec expects.
    Menu()->exec(mapToGlobal(QPoint(0, height())));
}

void LinkButton::LinkBtn_Map_Changed(QAction *action)
{
    // A null action or a row outside the menu is ignored: nothing is written and no signal is
    // sent.
    const int row = action ? action->data().toInt() : -1;
    if (row < 0 || row >= kMenuRows)
        return;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        ApplyLinkChoice(row, m_nChannel);
    }
    emit linkClicked();
    update();
}

void LinkButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    const int group = LinkGroupOf(m_nChannel);
    // The pixmap index is bounded to the loaded states, while the drawn text is the raw group
    // number. Group 0 draws the no-group pixmap and no number.
    const int state = qBound(0, group, kGroupStates - 1);
    m_pixShown = m_pixState[state];
    QPainter painter(this);
    if (!m_pixShown.isNull())
        painter.drawPixmap(0, 0, m_pixShown);
    if (group != 0)
        painter.drawText(rect(), Qt::AlignCenter, QString::number(group));
}
