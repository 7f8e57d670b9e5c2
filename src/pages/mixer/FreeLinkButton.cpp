#include "pages/mixer/FreeLinkButton.h"

#include "model/Model.h"
#include "widgets/QMsgBox.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>

#include <mutex>

namespace {
constexpr int kNoPairNoticeMs = 2200;
const QSize kRowSize(100, 30);
const char *const kNormal = "{color:#ced1d1;background:#3d3d3d;padding:0 10px;}";
const char *const kHover = ":hover{background:#272626;color:#48d439;}";

// Every set of channels whose speaker types form one left/right pair becomes
// one group, numbered 1, 2, ... in the order of its lowest channel; channels
// without a partner stay unlinked. False when no pair exists: every channel
// is unlinked then. Under the image lock.
bool LinkLeftRightPairs()
{
    ResetFreeLinkRoutes();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        SetOutputLinkGroup(ch, 0);
    if (!HasLinkablePair())
        return false;
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        if (g_lstFreeLinkRoute.contains(ch))
            continue;
        const QList<int> linkable = GetLinkableChannels(ChannelSpeakerType(ch));
        if (linkable.size() < 2)
            continue;
        const int group = NextFreeLinkGroup();
        for (int member : linkable)
            SetOutputLinkGroup(member, group);
    }
    return true;
}
} // namespace

FreeLinkButton::FreeLinkButton(QWidget *parent)
    : ChannelLinkButton(parent)
{
    BuildLinkMenu();
}

void FreeLinkButton::BuildLinkMenu()
{
    NewLinkMenu();
    const RowLook look{kRowSize, kNormal, kHover};
    // Label rows are numbered from 1: the pairing, the six groups, the unlink.
    AddLabelRow(1, kPairByTypes, tr("L/R联调"), look);
    for (int group = 1; group <= kGroups; ++group)
        AddLabelRow(group + 1, group, tr("联调 ") + QString::number(group), look);
    AddLabelRow(kMenuRows, 0, tr("取消联调"), look);
}

void FreeLinkButton::mouseReleaseEvent(QMouseEvent *event)
{
    ChannelLinkButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit singleclicked();
}

void FreeLinkButton::SLOT_Link_Changed(QAction *mAct)
{
    const int choice = mAct ? mAct->data().toInt() : -1;
    if (choice < 0 || choice > kPairByTypes)
        return;
    bool paired = true;
    if (choice == kPairByTypes) {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        paired = LinkLeftRightPairs();
    } else {
        StoreGroup(choice);
    }
    // The pairing unlinked every channel even when it found no pair: the
    // text and the owner follow the table either way.
    UpdateLinkText();
    if (!paired)
        ShowMsgBox(tr("未发现匹配左右联调的通道类型"), MSG_WARN, MSG_BTN_OK, kNoPairNoticeMs);
    emit mouseClicked();
}
