/*
 * Fills a link menu with seven rows, one per delay link group value 0 to 6, each a coloured label
 * whose action carries that value. A chosen row's value is written into the channel's delay link
 * group under the image lock. The button's checked style then takes that group's colour, and
 * mouseClicked tells listeners after the store.
 */
#include "pages/delay/DelayLinkButton.h"

#include "model/Model.h"
#include "widgets/LinkMenuItem.h"
#include "widgets/WidgetKit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <mutex>

namespace {
const QSize kRowSize(80, 28);
// The menu opens just below the button, a little to the left.
const QPoint kMenuOffset(-2, 2);

const char *const kGroupColours[DelayLinkButton::kMenuRows] = {
    "#ffffff", "#57ee23", "#cef533", "#3adbe7", "#d667ff", "#fabd2a", "#3eb9ff",
};
} // namespace

DelayLinkButton::DelayLinkButton(QWidget *parent)
    : LinkMenuButton(parent)
{
    // The colours must be filled before the menu is built, since every row label uses one.
    for (int g = 0; g < kMenuRows; ++g)
        m_strColour[g] = QLatin1String(kGroupColours[g]);
    BuildLinkMenu();
}

void DelayLinkButton::BuildLinkMenu()
{
    QMenu *menu = NewLinkMenu();
    for (int g = 0; g < kMenuRows; ++g) {
        auto *item = new LinkMenuItem;
        item->setFixedSize(ScaledSize(kRowSize));
        auto *label = new QLabel(g == 0 ? tr("取消联调") : tr("联调") + QString::number(g), item);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("padding-top:-2px;color:") + m_strColour[g]);
        auto *layout = new QHBoxLayout(item);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(label);
        auto *action = new QWidgetAction(menu);
        action->setDefaultWidget(item);
        action->setData(g);
        menu->addAction(action);
    }
}

QPoint DelayLinkButton::MenuOrigin() const
{
    // Example: a button 30 pixels high gives (-2, 32).
    return QPoint(kMenuOffset.x(), height() + kMenuOffset.y());
}

void DelayLinkButton::setChannelID(int ch)
{
    m_nRoute = qBound(0, ch, kOutputChannels - 1);
    UpdateLinkStyle(WithImageLock([this] { return g_nDelayLinkGroup[m_nRoute]; }));
}

void DelayLinkButton::SLOT_Link_Changed(QAction *mAct)
{
    const int group = mAct ? mAct->data().toInt() : -1;
    // A missing action or a value outside 0..6 changes nothing and emits nothing.
    if (group < 0 || group >= kMenuRows)
        return;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        SetDelayLinkGroup(m_nRoute, group);
    }
    UpdateLinkStyle(group);
    emit mouseClicked();
}

void DelayLinkButton::UpdateLinkStyle(int group)
{
    // The group is clamped for the colour only: 9 takes colour 6 and -1 takes colour 0.
    const QString &colour = m_strColour[qBound(0, group, kMenuRows - 1)];
    setStyleSheet(QStringLiteral("QPushButton#QBtn_CH_DelayBTN:checked{border:1px solid ") + colour
                  + QStringLiteral(";color:") + colour + QStringLiteral(";}"));
}
