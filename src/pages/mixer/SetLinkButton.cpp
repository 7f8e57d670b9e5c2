/*
 * Builds the four-group link menu: one label row per group and a last row that cancels the link. A
 * chosen row's action value goes through SLOT_Link_Changed, which stores the group, refreshes the
 * button text and reports the click.
 */
#include "pages/mixer/SetLinkButton.h"

#include "model/Model.h"

#include <QAction>
#include <QLabel>

namespace {
// With five rows, row 4 is the cancel row, so rows 0..3 become groups 1..4.
constexpr int kCancelRow = SetLinkButton::kMenuRows - 1;
const QSize kRowSize(80, 30);
const char *const kHover = ":hover{background:#58646e;color:#fff;}";
// The first row has no rule above it.
const char *const kFirstRow = "{color:#010001;background:#c7cdd1;}";
const char *const kOtherRows = "{color:#010001;background:#c7cdd1;border-top:1px solid #8b969d;}";
} // namespace

SetLinkButton::SetLinkButton(QWidget *parent)
    : ChannelLinkButton(parent)
{
    BuildLinkMenu();
}

void SetLinkButton::BuildLinkMenu()
{
    NewLinkMenu();
    for (int row = 0; row < kMenuRows; ++row) {
        const RowLook look{kRowSize, row == 0 ? kFirstRow : kOtherRows, kHover};
        const bool cancel = row == kCancelRow;
        const QString text = cancel ? tr("取消联调") : tr("联调 ") + QString::number(row + 1);
        // The cancel row passes 0 where the group rows pass row + 1, so the values stay within the
        // 0..kGroups range that SLOT_Link_Changed accepts.
        AddLabelRow(row + 1, cancel ? 0 : row + 1, text, look);
    }
}

void SetLinkButton::SLOT_Link_Changed(QAction *mAct)
{
    // A null action yields -1, which is rejected like any value above kGroups; 0 passes and stores
    // the cancel choice.
    const int group = mAct ? mAct->data().toInt() : -1;
    if (group < 0 || group > kGroups)
        return;
    StoreGroup(group);
    UpdateLinkText();
    emit mouseClicked();
}
