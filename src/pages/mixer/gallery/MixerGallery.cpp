// The mixer area's widgets and dialogs in their states, for review without a
// display: cells, columns and the whole page, the source and master volume
// strips, the advanced settings and the source dialogs.

#include "model/Model.h"
#include "pages/mixer/AMPDialog.h"
#include "pages/mixer/AdvDlg.h"
#include "pages/mixer/AudioMix.h"
#include "pages/mixer/AudioSetDlg.h"
#include "pages/mixer/InputSourceDlg.h"
#include "pages/mixer/MainGain_Dlg.h"
#include "pages/mixer/MixControl.h"
#include "pages/mixer/MixInputDlg.h"
#include "pages/mixer/MixRouteWidget.h"
#include "pages/mixer/MixerForm.h"
#include "widgets/SwitchButton.h"
#include "widgets/gallery/GallerySheet.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>

#include <memory>

namespace {

const QSize kPageSize(1250, 592);
const QSize kCellSize(100, 24);

// The Enter event is sent synchronously, so the widget shows its hover look before the sheet takes
// it.
void hover(QWidget *widget)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(widget, &enter);
}

// A top-level widget shown offscreen, so that its layouts are in force.
template <class T>
std::unique_ptr<T> shown(const QSize &size = QSize())
{
    std::unique_ptr<T> widget(new T);
    // An invalid size, the default, leaves the widget at its own size.
    if (size.isValid())
        widget->resize(size);
    widget->show();
    return widget;
}

// A widget on the background it has in the main dialog.
template <class T>
struct Hosted
{
    std::unique_ptr<QWidget> host;
    T *widget;
};

template <class T>
Hosted<T> hosted(const char *background, const QSize &size = QSize())
{
    Hosted<T> h{std::unique_ptr<QWidget>(new QWidget), nullptr};
    h.host->setObjectName(QStringLiteral("galleryHost"));
    // A plain QWidget draws its style-sheet background only with this attribute.
    h.host->setAttribute(Qt::WA_StyledBackground);
    // The id selector applies the colour to the host alone, not to the widget inside it.
    h.host->setStyleSheet(QStringLiteral("#galleryHost{background:%1;}").arg(QLatin1String(background)));
    auto *layout = new QHBoxLayout(h.host.get());
    layout->setContentsMargins(4, 4, 4, 4);
    // The host is the widget's parent, so the host's unique_ptr owns both.
    h.widget = new T(h.host.get());
    if (size.isValid())
        h.widget->setFixedSize(size);
    layout->addWidget(h.widget);
    h.host->show();
    return h;
}

void buildSpeakerNames()
{
    // Speaker type names are translated in the main dialog's "Tovrin" context, so columns show the
    // texts the running program shows.
    for (int i = 0; i < kSpeakerTypeCount; ++i)
        g_strCHTypeName[i] = QCoreApplication::translate("Tovrin", g_szCHTypeSourceName[i]);
}

const char *const kNavBack = "#5D767F";
const char *const kPageStackBack = "#101010";

void cellsSheet(GallerySheet &sheet)
{
    InitParamMemory();
    const struct {
        const char *caption;
        int level;
        bool locked, hovered;
    } looks[] = {
        {"mixed in at 100", 100, false, false}, {"level 37", 37, false, false},
        {"off", 0, false, false},              {"off, switch hovered", 0, false, true},
        {"byte 180 shows 100", 180, false, false}, {"data locked", 60, true, false},
    };
    for (const auto &l : looks) {
        // Each look writes its level into the first mix byte of output 0, the cell that
        // SetRouteID(0) and SetMixIndex(0) select.
        g_CurGroup.output[0].nMix[0] = static_cast<quint8>(l.level);
        g_bDataLocked = l.locked;
        // A fresh cell is made for each look and reads the model through UpdateMixData.
        auto cell = shown<MixControl>(kCellSize);
        cell->SetRouteID(0);
        cell->SetMixIndex(0);
        cell->UpdateMixData();
        if (l.hovered)
            hover(cell->OffSwitch());
        sheet.add(QString::fromLatin1(l.caption), cell.get());
    }
    // The lock is cleared again so the columns and later sheets draw unlocked.
    g_bDataLocked = false;
    buildSpeakerNames();
    for (int code : {1, 22, 40}) {
        // Index 3 is CH4, the column that SetRouteID(3) shows below.
        g_SYSData.nCHType[3] = static_cast<quint8>(code);
        auto column = hosted<MixRouteWidget>(kNavBack, QSize(100, 560));
        column.widget->SetRouteID(3);
        column.widget->InitMixData();
        sheet.add(QStringLiteral("column CH4, speaker type %1").arg(code), column.host.get());
    }
    // Defaults are restored so that the speaker type and mix levels set here do not leak into
    // other sheets.
    InitParamMemory();
}

void pageSheet(GallerySheet &sheet)
{
    InitParamMemory();
    buildSpeakerNames();
    for (int hiNum : {0, 1}) {
        // Per the captions, nHiNum 0 means ten high-level inputs and 1 means twelve.
        g_SYSData.nHiNum = static_cast<quint8>(hiNum);
        // The page leaves its outer strips to the page stack's dark ground.
        auto page = hosted<MixerForm>(kPageStackBack, kPageSize);
        // UpdateLayout is called after the count is set, so the cover reflects it.
        page.widget->UpdateLayout();
        sheet.add(hiNum == 0 ? QStringLiteral("ten high-level inputs: 11 and 12 covered")
                             : QStringLiteral("twelve: the low-level pair covered"),
                  page.host.get());
    }
    InitParamMemory();
}

void stripsSheet(GallerySheet &sheet)
{
    InitParamMemory();
    const struct {
        const char *caption;
        int main, mixer, hiNum;
    } sources[] = {
        {"reset: high-level, mixer off", SRC_HILEVEL, SRC_NONE, 0},
        {"optical against coaxial: mixer marked", SRC_OPTICAL, SRC_COAXIAL, 0},
        {"low-level with twelve inputs: main marked", SRC_LOWLEVEL, SRC_BLUETOOTH, 1},
        {"codes outside the table", 9, 7, 0},
    };
    for (const auto &s : sources) {
        g_SYSData.nMainSource = static_cast<quint8>(s.main);
        g_SYSData.nMixerSource = static_cast<quint8>(s.mixer);
        // The high-level count changes which source each strip marks, as the third caption shows.
        g_SYSData.nHiNum = static_cast<quint8>(s.hiNum);
        auto strip = hosted<InputSourceDlg>(kNavBack);
        strip.widget->InitSourceData();
        sheet.add(QString::fromLatin1(s.caption), strip.host.get());
    }
    InitParamMemory();
    const struct {
        const char *caption;
        int volume, on;
    } gains[] = {{"0 dB, on", 60, 1}, {"+6 dB", 66, 1}, {"volume 0: off", 0, 1}, {"muted", 40, 0}};
    for (const auto &g : gains) {
        // Only the high-level source's volume is set, matching the main source that
        // InitParamMemory leaves.
        g_SYSData.nMainVol[SRC_HILEVEL] = static_cast<quint8>(g.volume);
        g_SYSData.bMainOn = static_cast<quint8>(g.on);
        auto gain = hosted<MainGain_Dlg>(kNavBack);
        gain.widget->InitGainData();
        sheet.add(QString::fromLatin1(g.caption), gain.host.get());
    }
    InitParamMemory();
}

void dialogsSheet(GallerySheet &sheet)
{
    InitParamMemory();
    for (int hiNum : {0, 1}) {
        g_SYSData.nHiNum = static_cast<quint8>(hiNum);
        auto adv = shown<AdvDlg>();
        sheet.add(hiNum == 0 ? QStringLiteral("advanced, ten inputs") : QStringLiteral("advanced, twelve"),
                  adv.get());
    }
    InitParamMemory();
    auto amp = shown<AMPDialog>();
    sheet.add(QStringLiteral("amplifier dialog"), amp.get());
    // The same switch is added three times, each time after one more change of state.
    auto sw = hosted<SwitchButton>("#1b2228", QSize(147, 21));
    sw.widget->setSwitchMode(false);
    sheet.add(QStringLiteral("input mode switch, passive"), sw.host.get());
    sw.widget->setState(true);
    sheet.add(QStringLiteral("active"), sw.host.get());
    sw.widget->setSwitchMode(true);
    sheet.add(QStringLiteral("text mode, right"), sw.host.get());
}

void sourceDialogsSheet(GallerySheet &sheet)
{
    InitParamMemory();
    // The low-level main source is set before the dialog opens, so the dialog starts with it.
    g_SYSData.nMainSource = SRC_LOWLEVEL;
    auto aux = shown<AudioMix>();
    sheet.add(QStringLiteral("auxiliary source after opening"), aux.get());
    // Clicks go through the dialog's own source buttons, so its handlers run as they would for a
    // user.
    aux->SourceButton(SRC_BLUETOOTH)->click();
    sheet.add(QStringLiteral("Bluetooth chosen"), aux.get());
    aux->SourceButton(SRC_LOWLEVEL)->click();
    sheet.add(QStringLiteral("low-level, also the main source"), aux.get());

    g_SYSData.nMainSource = SRC_OPTICAL;
    // The caption reads this value of 70 as 30% attenuation.
    g_SYSData.nAttenuation = 70;
    auto set = shown<AudioSetDlg>();
    // InitAudioSetData is called after the model is set, so the dialog shows these values.
    set->InitAudioSetData();
    sheet.add(QStringLiteral("main source digital, attenuation 30%"), set.get());
    InitParamMemory();
}

void inputDialogSheet(GallerySheet &sheet)
{
    InitParamMemory();
    auto dlg = shown<MixInputDlg>();
    sheet.add(QStringLiteral("mixer input dialog"), dlg.get());
}

// Each registration gives a sheet name, the classes it shows and the function that fills it.
const GallerySheetRegistration cells("mixer-cells", "MixControl, MixRouteWidget", cellsSheet);
const GallerySheetRegistration page("mixer-page", "MixerForm", pageSheet);
const GallerySheetRegistration strips("mixer-strips", "InputSourceDlg, MainGain_Dlg", stripsSheet);
const GallerySheetRegistration dialogs("mixer-dialogs", "AdvDlg, AMPDialog, SwitchButton", dialogsSheet);
const GallerySheetRegistration sourceDialogs("mixer-source-dialogs", "AudioMix, AudioSetDlg", sourceDialogsSheet);
const GallerySheetRegistration inputDialog("mixer-input-dialog", "MixInputDlg", inputDialogSheet);
} // namespace
