// The delay page's strips and speaker view and the time-alignment dialogs in
// their states, for review without a display.

#include "model/Model.h"
#include "pages/delay/ChannelAnimationFrame.h"
#include "pages/delay/DelayArrowWidget.h"
#include "pages/delay/DelayButton.h"
#include "pages/delay/DelayLinkButton.h"
#include "pages/delay/DelayOFFDlg.h"
#include "pages/delay/SensitivityDialog.h"
#include "pages/delay/SetDelayLinkForm.h"
#include "pages/delay/SingleDelayForm.h"
#include "pages/delay/SmallcarForm.h"
#include "pages/delay/Space3D_Dlg.h"
#include "pages/delay/SpeakerForm.h"
#include "widgets/gallery/GallerySheet.h"
#include "widgets/myPushButton.h"

#include <QCoreApplication>
#include <QMenu>

namespace {
// The speaker-type names as the main dialog builds them for the language.
void BuildTypeNames()
{
    // Fills g_strCHTypeName by translating each source name, so the widgets find type names
    // without the main dialog running.
    for (int i = 0; i < kSpeakerTypeCount; ++i)
        g_strCHTypeName[i] = QCoreApplication::translate("Tovrin", g_szCHTypeSourceName[i]);
}

// Each sheet starts from fresh parameter memory and rebuilt type names before setting its own
// values.
void ResetImage()
{
    InitParamMemory();
    BuildTypeNames();
}

void Strip(GallerySheet &sheet, const QString &caption, int ch, bool marked)
{
    // A stack widget for each caption, destroyed when Strip returns.
    SingleDelayForm strip;
    strip.resize(400, 118);
    strip.SetRouteID(ch);
    strip.setSelected(marked);
    sheet.add(caption, &strip);
}

void stripSheet(GallerySheet &sheet)
{
    ResetImage();
    Strip(sheet, QStringLiteral("current channel, no delay"), 0, true);
    // As the captions show, 480 reads 5 ms and 1920 reads 20 ms, so 96 steps make one millisecond.
    g_CurGroup.output[1].nDelay = 480;
    Strip(sheet, QStringLiteral("5 ms"), 1, false);
    g_CurGroup.output[2].nDelay = 1920;
    g_CurGroup.output[2].bOn = 0;
    g_CurGroup.output[2].nPhase = 1;
    Strip(sheet, QStringLiteral("20 ms, muted, inverted"), 2, false);
    // Group numbers count from 1: 3 is group C, the third of the strip's A..F buttons.
    g_nDelayLinkGroup[3] = 3;
    g_CurGroup.output[3].nDelay = 96;
    Strip(sheet, QStringLiteral("member of group C"), 3, true);
    // 40 lies past the speaker-type table, to show how a strip copes with an unknown code.
    g_SYSData.nCHType[4] = 40;
    Strip(sheet, QStringLiteral("speaker code past the table"), 4, false);
    // Cleared straight after, so that later strips and sheets are not drawn locked.
    g_bDataLocked = true;
    Strip(sheet, QStringLiteral("data locked"), 1, false);
    g_bDataLocked = false;
}

void speakerSheet(GallerySheet &sheet)
{
    ResetImage();
    // InitSpeakerData runs when each view is built, so every view reflects the globals as changed
    // just before it.
    const auto view = [&sheet](const QString &caption) {
        SpeakerForm speakers;
        speakers.setStyleSheet(QStringLiteral("SpeakerForm{background:#9FA8B3;}"));
        speakers.setAttribute(Qt::WA_StyledBackground);
        speakers.resize(452, 600);
        speakers.InitSpeakerData();
        sheet.add(caption, &speakers);
    };
    view(QStringLiteral("default speaker types, CH1 current"));
    g_nCurRoute = 2;
    // Indices 2, 3 and 10 (CH3, CH4, CH11) join group A, so with CH3 current all three show as
    // marked.
    g_nDelayLinkGroup[2] = g_nDelayLinkGroup[3] = g_nDelayLinkGroup[10] = 1;
    view(QStringLiteral("CH3 current, group with CH4 and CH11"));
    // One speaker code per output channel, copied over the whole of nCHType.
    const quint8 centre[kOutputChannels] = {19, 20, 21, 29, 4, 5, 10, 11, 27, 28, 24, 0};
    std::copy(std::begin(centre), std::end(centre), std::begin(g_SYSData.nCHType));
    g_nCurRoute = 0;
    view(QStringLiteral("centre rows, shared places, surround, one subwoofer"));
}

void dialogSheet(GallerySheet &sheet)
{
    ResetImage();
    // As the captions show, 1 reads as 40 VPP and 7 lies outside the dialog's range.
    g_CurGroup.output[3].nSensitivity = 1;
    g_CurGroup.output[5].nSensitivity = 7;
    SensitivityDialog sensitivity;
    sensitivity.InitSensitivityData();
    sheet.add(QStringLiteral("sensitivity: input 4 at 40 VPP, input 6 out of range"), &sensitivity);
    g_SYSData.nDelayOff = 60;
    DelayOFFDlg off;
    sheet.add(QStringLiteral("power-off delay, 60 s"), &off);
    for (int ch = 0; ch < kOutputChannels; ++ch)
        g_CurGroup.output[ch].b3DOn = ch % 3 == 0 ? 1 : 0;
    Space3D_Dlg space;
    sheet.add(QStringLiteral("3D sound field: CH1, CH4, CH7, CH10 on"), &space);
}

void tileSheet(GallerySheet &sheet)
{
    ResetImage();
    g_nCurRoute = 1;
    SmallcarForm car;
    car.InitSpeakerData();
    sheet.add(QStringLiteral("compact car, CH2 current"), &car);
    g_CurGroup.output[3].nDelay = 1920;
    DelayArrowWidget tile;
    tile.setChannel(3);
    sheet.add(QStringLiteral("delay tile, 20 ms"), &tile);
    ChannelAnimationFrame frame;
    frame.resize(85, 40);
    sheet.add(QStringLiteral("animation frame at full level"), &frame);
}

void DelayText(GallerySheet &sheet, const QString &caption, int unit, int ch)
{
    // The unit is global, so it is set for this one button and put back to ms afterwards for the
    // widgets that follow.
    g_nDelayUnit = unit;
    DelayButton button;
    button.resize(70, 22);
    button.setChannelID(ch);
    sheet.add(caption, &button);
    g_nDelayUnit = DELAY_UNIT_MS;
}

void linkSheet(GallerySheet &sheet)
{
    ResetImage();
    g_CurGroup.output[2].nDelay = 1920;
    DelayText(sheet, QStringLiteral("delay 0"), DELAY_UNIT_MS, 0);
    DelayText(sheet, QStringLiteral("20 ms"), DELAY_UNIT_MS, 2);
    DelayText(sheet, QStringLiteral("20 ms in cm"), DELAY_UNIT_CM, 2);
    DelayText(sheet, QStringLiteral("20 ms in inches"), DELAY_UNIT_INCH, 2);
    DelayButton hovered;
    hovered.resize(70, 22);
    hovered.setChannelID(2);
    ShowHovered(&hovered);
    sheet.add(QStringLiteral("20 ms, hovered"), &hovered);
    g_bDataLocked = true;
    DelayText(sheet, QStringLiteral("20 ms, data locked"), DELAY_UNIT_MS, 2);
    g_bDataLocked = false;

    g_nDelayLinkGroup[4] = 3;
    DelayLinkButton link;
    link.setObjectName(QStringLiteral("QBtn_CH_DelayBTN"));
    link.setText(QStringLiteral("C"));
    link.setChecked(true);
    link.resize(40, 22);
    link.setChannelID(4);
    sheet.add(QStringLiteral("delay link, group C, checked"), &link);
    // The menu is shown as a sheet of its own, apart from its button.
    sheet.add(QStringLiteral("delay link menu"), link.Menu());

    SetDelayLinkForm selector;
    sheet.add(QStringLiteral("delay groups, none chosen"), &selector);
    // The link type is global and set before the second form is built; it is put back to LINK_NONE
    // afterwards.
    g_nDelayLinkType = SetDelayLinkForm::LINK_ALL;
    SetDelayLinkForm all;
    sheet.add(QStringLiteral("delay groups, all chosen"), &all);
    g_nDelayLinkType = SetDelayLinkForm::LINK_NONE;
}

// One registration per sheet: its key, the classes it shows, and the function that fills it.
const GallerySheetRegistration strips("delay-strip", "SingleDelayForm", stripSheet);
const GallerySheetRegistration speakers("delay-speakers", "SpeakerForm", speakerSheet);
const GallerySheetRegistration dialogs("delay-dialogs", "SensitivityDialog, DelayOFFDlg, Space3D_Dlg", dialogSheet);
const GallerySheetRegistration links("delay-link-buttons", "DelayButton, DelayLinkButton, SetDelayLinkForm", linkSheet);
const GallerySheetRegistration tiles("delay-tiles", "SmallcarForm, DelayArrowWidget, ChannelAnimationFrame", tileSheet);
} // namespace
