// The equaliser widgets in their looks: the response graph in parametric and
// graphic mode and locked, the band editor, both crossover panels.

#include "model/Model.h"
#include "pages/output/gallery/DemoChannels.h"
#include "pages/output/CCFStatic.h"
#include "pages/output/EQFilter.h"
#include "pages/output/HLP_Dlg.h"
#include "pages/output/OutEQControls.h"
#include "widgets/gallery/GallerySheet.h"

#include <QHBoxLayout>

namespace {
const QSize kGraphSize(1000, 300);
const QSize kBandEditorSize(34, 173);
const QSize kPanelSize(HLP_Dlg::kShownWidth, HLP_Dlg::kShownHeight);
const char *const kPageColour = "#5D767F";
// Bands count from zero in code, so band 17 is the one the caption calls band 18.
constexpr int kShownBand = 17;

// Every sheet calls this first: fresh parameter memory, then the shared demo shape, then a
// crossover of its own for channel 3.
void shapeChannels()
{
    InitParamMemory();
    ShapeDemoChannels();
    g_CurGroup.output[3].hlp = HLPData{200, 1, 3, 5000, 2, 3};
}

// Puts child in a host painted in the page colour and fixes child at size. The host owns child, so
// deleting the host frees both.
QWidget *pageHost(QWidget *child, const QSize &size)
{
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("galleryHost"));
    host->setAttribute(Qt::WA_StyledBackground);
    host->setStyleSheet(QStringLiteral("#galleryHost{background:%1;}").arg(QLatin1String(kPageColour)));
    auto *layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    child->setParent(host);
    child->setFixedSize(size);
    layout->addWidget(child);
    host->adjustSize();
    return host;
}

void graphSheet(GallerySheet &sheet)
{
    shapeChannels();
    // Channel 3's curve is switched on, so it is drawn beside the current channel 0.
    g_bEQMapShow[3] = true;
    auto *graph = new CCFStatic;
    graph->SetBackdrop(QColor(kPageColour));
    QWidget *host = pageHost(graph, kGraphSize);
    graph->InitGraph(QRect(QPoint(0, 0), kGraphSize), kEQKindOutput, 0);
    graph->SetFixedFreq(false, false);
    graph->UpdateGraph(kShownBand);
    // The one host is added three times in different states and deleted afterwards, so each add
    // must take what the host shows at that moment.
    sheet.add(QStringLiteral("parametric, band 18 current, CH4 shown"), host);
    graph->SetFixedFreq(true, false);
    graph->UpdateGraph(EQFilter::kHighPassRow);
    sheet.add(QStringLiteral("graphic, high-pass current"), host);
    // g_bDataLocked is global; it is cleared right after the add, so later sheets are not shown
    // locked.
    g_bDataLocked = true;
    sheet.add(QStringLiteral("locked"), host);
    g_bDataLocked = false;
    delete host;
}

void bandEditorSheet(GallerySheet &sheet)
{
    shapeChannels();
    // Band 9 becomes all-pass for the "all-pass" look.
    g_CurGroup.output[0].eq[9].nType = EQ_TYPE_ALLPASS;
    const struct {
        const char *caption;
        int band;
        bool highlight, graphic, locked;
    } looks[] = {
        {"boost", 17, false, false, false},   {"cut, selected", 8, true, false, false},
        {"flat", 5, false, false, false},     {"all-pass", 9, false, false, false},
        {"graphic mode", 17, false, true, false}, {"locked", 17, false, false, true},
    };
    for (const auto &look : looks) {
        // Mode and lock are set before the editor is built and UpdateEQData fills it.
        g_CurGroup.output[0].nEQMode = look.graphic ? 1 : 0;
        g_bDataLocked = look.locked;
        auto *editor = new OutEQControls;
        QWidget *host = pageHost(editor, kBandEditorSize);
        editor->SetEQNum(look.band);
        // m_nRouteID is written before the reload, as the editor requires.
        editor->m_nRouteID = 0;
        editor->UpdateEQData();
        // In graphic mode the editor is shown as not editable.
        editor->SetEditable(!look.graphic);
        editor->SetHighlight(look.highlight);
        sheet.add(QString::fromLatin1(look.caption), host);
        delete host;
    }
    g_bDataLocked = false;
}

void crossoverSheet(GallerySheet &sheet)
{
    shapeChannels();
    // Selects channel 0, whose crossover ShapeDemoChannels set.
    g_nCurRoute = 0;
    for (bool high : {true, false}) {
        auto *panel = new HLP_Dlg;
        QWidget *host = pageHost(panel, kPanelSize);
        panel->SetFilterMode(high);
        panel->InitHLPData();
        sheet.add(QString::fromLatin1(high ? "high-pass, 36 dB/Oct" : "low-pass, 12 dB/Oct"), host);
        delete host;
    }
    // A zeroed high-pass slope index gets a look of its own, named by the caption.
    g_CurGroup.output[0].hlp.nHiOct = 0;
    auto *panel = new HLP_Dlg;
    QWidget *host = pageHost(panel, kPanelSize);
    panel->SetFilterMode(true);
    panel->InitHLPData();
    sheet.add(QStringLiteral("high-pass 6 dB/Oct: no type"), host);
    delete host;
}

// Each sheet is registered under an id, the class it shows and its builder. As namespace-scope
// objects, the registrations exist from static initialisation on.
const GallerySheetRegistration graph("output-graph", "CCFStatic", graphSheet);
const GallerySheetRegistration bandEditor("output-band-editor", "OutEQControls", bandEditorSheet);
const GallerySheetRegistration crossover("output-crossover", "HLP_Dlg", crossoverSheet);
} // namespace
