/*
 * Shared base for channel link buttons. It holds a clamped output channel, shows that channel's
 * link group as its text, builds menu rows of styled labels and stores a chosen group under
 * g_ImageMutex.
 */
#include "pages/mixer/ChannelLinkButton.h"

#include "model/Model.h"

#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <mutex>

ChannelLinkButton::ChannelLinkButton(QWidget *parent)
    : LinkMenuButton(parent)
{
}

void ChannelLinkButton::setChannelID(int ch)
{
    // Out-of-range channels are clamped, so -1 edits channel 0.
    m_nChannel = qBound(0, ch, kOutputChannels - 1);
    UpdateLinkText();
}

void ChannelLinkButton::UpdateLinkText()
{
    const int group = WithImageLock([this] { return LinkGroupOf(m_nChannel); });
    setText(group == 0 ? QString() : QString::number(group));
}

void ChannelLinkButton::AddLabelRow(int number, int data, const QString &text, const RowLook &look)
{
    const QString name = QStringLiteral("LinkActLabel") + QString::number(number);
    const QString selector = QStringLiteral("QLabel#") + name;
    // The action owns the label it shows.
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setFixedSize(look.size);
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
    // Example: row 3 gets "QLabel#LinkActLabel3{...}QLabel#LinkActLabel3:hover{...}", so the rules
    // reach only this label.
    label->setStyleSheet(selector + QLatin1String(look.normal) + selector + QLatin1String(look.hover));
    auto *action = new QWidgetAction(Menu());
    action->setDefaultWidget(label);
    // The menu slot reads this data back from the chosen action.
    action->setData(data);
    Menu()->addAction(action);
}

QPoint ChannelLinkButton::MenuOrigin() const
{
    return QPoint(width(), 0);
}

void ChannelLinkButton::StoreGroup(int group)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    SetOutputLinkGroup(m_nChannel, group);
}
