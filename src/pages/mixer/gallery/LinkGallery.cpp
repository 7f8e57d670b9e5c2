// The link function dialog, the channel link buttons with their menus and the
// link direction dialog, for review without a display.

#include "model/Model.h"
#include "pages/mixer/FreeLinkButton.h"
#include "pages/mixer/Msg_LinkCH_Dlg.h"
#include "pages/mixer/SetLinkButton.h"
#include "pages/mixer/SetLinkDlg.h"
#include "widgets/gallery/GallerySheet.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

namespace {
void SetFunctions(std::initializer_list<int> entries)
{
    // The whole table is cleared first, so only the listed entries are set for each dialog.
    std::fill(std::begin(g_bLinkFunc), std::end(g_bLinkFunc), false);
    for (int entry : entries)
        g_bLinkFunc[entry] = true;
}

void dialogSheet(GallerySheet &sheet)
{
    // The model is reset so that earlier sheets leave no state behind.
    InitParamMemory();
    SetFunctions({0, 1, 4, 5, 6, 9});
    SetLinkDlg output;
    // The mode is set after the table is filled because setLinkMode loads the boxes from the table
    // at that moment.
    output.setLinkMode(SetLinkDlg::kOutputLinkMode);
    sheet.add(QStringLiteral("output links, the defaults"), &output);
    SetFunctions({0, 1, 2, 3, 4});
    SetLinkDlg input;
    input.setLinkMode(SetLinkDlg::kInputLinkMode);
    sheet.add(QStringLiteral("input links, all five"), &input);

    Msg_LinkCH_Dlg direction;
    sheet.add(QStringLiteral("link direction, at the start"), &direction);
    Msg_LinkCH_Dlg rightToLeft;
    // The button is found by its object name, and clicking it runs the dialog's own click slot, as
    // a user's click would.
    rightToLeft.findChild<QPushButton *>(QStringLiteral("QRB_RightToLeft"))->click();
    sheet.add(QStringLiteral("link direction, right to left"), &rightToLeft);
}

void Button(GallerySheet &sheet, const QString &caption, ChannelLinkButton &button, int ch)
{
    // Every link button gets the same small size and its channel index before it is added.
    button.resize(40, 22);
    button.setChannelID(ch);
    sheet.add(caption, &button);
}

void buttonSheet(GallerySheet &sheet)
{
    InitParamMemory();
    // Channel index 1, shown as CH2, goes into group 3. The linked SetLinkButton and the
    // FreeLinkButton below both read it.
    SetOutputLinkGroup(1, 3);
    SetLinkButton four;
    Button(sheet, QStringLiteral("four groups, CH1 unlinked"), four, 0);
    SetLinkButton linked;
    Button(sheet, QStringLiteral("four groups, CH2 in group 3"), linked, 1);
    FreeLinkButton six;
    Button(sheet, QStringLiteral("six groups, CH2 in group 3"), six, 1);
    // The menus are added as widgets of their own, next to the buttons that own them.
    sheet.add(QStringLiteral("four-group menu"), four.Menu());
    sheet.add(QStringLiteral("six-group menu with the pairing"), six.Menu());
}

// The name "dialogs" is also used in other gallery files, but each sits in its own file's unnamed
// namespace, so they do not clash.
const GallerySheetRegistration dialogs("mixer-link-dialogs", "SetLinkDlg, Msg_LinkCH_Dlg", dialogSheet);
const GallerySheetRegistration buttons("mixer-link-buttons", "SetLinkButton, FreeLinkButton", buttonSheet);
} // namespace
