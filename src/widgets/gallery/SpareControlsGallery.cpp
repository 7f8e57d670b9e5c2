// The widget kit's spare controls in each of their states: menu row and icon
// helper, gauges and switches, dial, line and legend button.

#include "model/Model.h"
#include "widgets/CHGainSpin.h"
#include "widgets/CPFMenuItem.h"
#include "widgets/CustomDial.h"
#include "widgets/CustomLine.h"
#include "widgets/CustomSlider.h"
#include "widgets/IconHelper.h"
#include "widgets/LineButton.h"
#include "widgets/RTA_ProgressBar.h"
#include "widgets/RadiusProgressBar.h"
#include "widgets/SignalWidget.h"
#include "widgets/SwitchButton.h"
#include "widgets/gallery/GallerySheet.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Resource folder of the pictures the picture dials load.
const QString g_strGallery = QStringLiteral(":/Theme/Default/Gallery/");

const char *const kPanelColour = "#171d24";

// A grab of the control over the panel colour a page would place it on: the
// controls leave their background transparent.
QPixmap onPanel(QWidget *widget)
{
    // Polished first, so the style sheet's look is in place when the widget is rendered; the shot
    // takes the widget's current size, so each caller resizes the control before calling.
    widget->ensurePolished();
    QPixmap shot(widget->size());
    shot.fill(QColor(QLatin1String(kPanelColour)));
    // Without DrawWindowBackground the panel fill shows through wherever the control paints
    // nothing.
    widget->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    return shot;
}

void menuSheet(GallerySheet &sheet)
{
    // Parent of the icon label and button made below.
    QWidget *host = NewGalleryHost(kPanelColour);
    // The rows sit on a host without a style sheet: the host's background
    // would reach their title labels and hide the hover fill under them.
    QWidget rowHost;
    // In the second pass the row gets an Enter event before its shot, so it shows the hover fill.
    for (bool hovered : {false, true}) {
        auto *row = new CPFMenuItem(&rowHost, QString::fromUtf8("场景 1: 前声场"));
        row->resize(180, 30);
        if (hovered)
            ShowHovered(row);
        sheet.add(hovered ? QStringLiteral("CPFMenuItem hover") : QStringLiteral("CPFMenuItem"), onPanel(row));
    }
    // A long title in a taller row, 40 pixels instead of 30.
    auto *longRow = new CPFMenuItem(&rowHost, QStringLiteral("A preset name long enough to wrap onto two lines"));
    longRow->resize(180, 40);
    sheet.add(QStringLiteral("CPFMenuItem, wrapped title"), onPanel(longRow));

    IconHelper icons;
    auto *label = new QLabel(host);
    label->setStyleSheet(QStringLiteral("color:#fff;"));
    icons.setIcon(label, QChar(0x2713), 12);
    label->resize(40, 30);
    sheet.add(QStringLiteral("IconHelper label, 12 pt"), onPanel(label));
    auto *button = new QPushButton(host);
    icons.setIcon(button, QChar('+'), 16);
    button->resize(40, 30);
    sheet.add(QStringLiteral("IconHelper button, 16 pt"), onPanel(button));
    // Deleting the host deletes the label and button with it; the rows go with rowHost when the
    // function returns.
    delete host;
}

CHGainSpin *makeGainSpin(QWidget *host, int value)
{
    // Each spin gets range 0..600 in steps of 10, offset 60 and a 56x56 size, and its value only
    // after range, step and offset are set.
    auto *spin = new CHGainSpin(host);
    spin->setValueRange(0, 600);
    spin->setStep(10);
    spin->setOffset(60);
    spin->setSpinValue(value, false);
    spin->resize(56, 56);
    return spin;
}

void gaugeSheet(GallerySheet &sheet)
{
    QWidget *host = NewGalleryHost(kPanelColour);
    // Both ends of the range and two points between them.
    for (int value : {0, 150, 420, 600})
        sheet.add(QStringLiteral("CHGainSpin %1 of 600").arg(value), onPanel(makeGainSpin(host, value)));
    CHGainSpin *disabled = makeGainSpin(host, 300);
    disabled->setEnabled(false);
    sheet.add(QStringLiteral("CHGainSpin disabled"), onPanel(disabled));
    CHGainSpin *zero = makeGainSpin(host, 0);
    // The range collapses to 0..0 after the value is set: the edge case of a gauge with nothing to
    // span.
    zero->setValueRange(0, 0);
    sheet.add(QStringLiteral("CHGainSpin maximum 0"), onPanel(zero));

    for (int frames : {0, 5, 9}) {
        auto *dot = new SignalWidget(host);
        dot->resize(16, 16);
        // invokeMethod by name runs the slot at once here, since the dot lives in this thread, so
        // the loop steps the animation 0, 5 or 9 times without a timer; the caption reads back the
        // level the widget ends on, not the frame count.
        for (int i = 0; i < frames; ++i)
            QMetaObject::invokeMethod(dot, "nextAnimationFrame");
        sheet.add(QStringLiteral("SignalWidget level %1").arg(dot->level()), onPanel(dot));
    }

    const struct {
        const char *caption;
        int value, barFall, lineFall;
    } meters[] = {
        {"RTA full", 60, 0, 0},
        {"RTA bar falling", 50, 25, 0},
        {"RTA peak line only", 40, 40, 10},
        {"RTA empty", 0, 0, 0},
    };
    // Each meter gets its value, then barFall calls of RTALine_Buffer, then lineFall calls of
    // RTA_Buffer, in that order.
    for (const auto &m : meters) {
        auto *meter = new RTA_ProgressBar(host);
        meter->resize(14, 120);
        meter->setValue(m.value);
        for (int i = 0; i < m.barFall; ++i)
            QMetaObject::invokeMethod(meter, "RTALine_Buffer");
        for (int i = 0; i < m.lineFall; ++i)
            QMetaObject::invokeMethod(meter, "RTA_Buffer");
        sheet.add(QString::fromLatin1(m.caption), onPanel(meter));
    }

    for (int value : {0, 50, 200}) {
        auto *bar = new RadiusProgressBar(host);
        bar->resize(200, 14);
        bar->setMaxValue(200);
        bar->setCurValue(value);
        // The caption takes the bar's own percent text, so it shows what the bar prints for 0, 50
        // and 200 of 200.
        sheet.add(QStringLiteral("RadiusProgressBar %1").arg(bar->percentText()), onPanel(bar));
    }

    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        auto *slider = new CustomSlider(host);
        slider->setOrientation(orientation);
        slider->setSliderRange(0, 60);
        slider->setSliderValue(40);
        // Vertical sliders get a tall, narrow size; the orientation is set before the range and
        // value.
        slider->resize(orientation == Qt::Horizontal ? QSize(140, 22) : QSize(22, 120));
        sheet.add(orientation == Qt::Horizontal ? QStringLiteral("CustomSlider 40 of 60")
                                                : QStringLiteral("CustomSlider vertical"),
                  onPanel(slider));
    }

    const struct {
        const char *caption;
        bool textMode, right;
        int radius;
    } switches[] = {
        {"SwitchButton text mode, left", true, false, 6},
        {"SwitchButton text mode, right", true, true, 6},
        {"SwitchButton input mode, left", false, false, 6},
        {"SwitchButton input mode, right", false, true, 6},
        {"SwitchButton radius 2", true, true, 2},
    };
    // Four combinations of mode and side at radius 6, then the right-hand text mode again at
    // radius 2.
    for (const auto &w : switches) {
        auto *button = new SwitchButton(host);
        button->setSwitchMode(w.textMode);
        button->setState(w.right);
        button->setRadius(w.radius);
        button->resize(147, 21);
        sheet.add(QString::fromLatin1(w.caption), onPanel(button));
    }
    delete host;
}

CustomDial *makeDial(QWidget *host, bool pictures, int value)
{
    auto *dial = new CustomDial(host);
    // Only the plain needle dial is resized here; the picture dial keeps whatever size it has once
    // its pictures are set.
    if (pictures) {
        dial->setBackgroundImage(g_strGallery + QStringLiteral("Dial_Back"));
        dial->setNeedleImage(g_strGallery + QStringLiteral("Dial_Needle"));
    } else {
        dial->resize(48, 48);
    }
    dial->setValue(value);
    return dial;
}

void dialSheet(GallerySheet &sheet)
{
    QWidget *host = NewGalleryHost(kPanelColour);
    for (int value : {0, 25, 50, 75})
        sheet.add(QStringLiteral("CustomDial needle, %1 of 100").arg(value), onPanel(makeDial(host, false, value)));
    for (int value : {0, 40, 90})
        sheet.add(QStringLiteral("CustomDial pictures, %1 of 100").arg(value), onPanel(makeDial(host, true, value)));
    CustomDial *narrow = makeDial(host, true, 50);
    narrow->setAngleRange(45, 315);
    narrow->setValue(50);
    sheet.add(QStringLiteral("CustomDial 45..315 degrees, 50"), onPanel(narrow));
    CustomDial *flat = makeDial(host, true, 0);
    // Equal start and end angles: the edge case of a dial with no sweep.
    flat->setAngleRange(90, 90);
    sheet.add(QStringLiteral("CustomDial angle span 0"), onPanel(flat));

    // Fields a mode does not use stay 0; the plain row passes mode 0, and the last row collapses
    // the range to 0..0.
    const struct {
        const char *caption;
        int mode, minimum, maximum, value, start, end;
        const char *colour;
    } lines[] = {
        {"CustomLine level 25 of 100", CustomLine::LevelMode, 0, 100, 25, 0, 0, "#2c9afe"},
        {"CustomLine level 80 of 100 (1400)", CustomLine::LevelModeAlt, 0, 100, 80, 0, 0, "#f9a941"},
        {"CustomLine band 80 Hz - 2 kHz", CustomLine::BandMode, 20, 20000, 0, 80, 2000, "#22e5d2"},
        {"CustomLine band 500 Hz - end", CustomLine::BandMode, 20, 20000, 0, 500, 20000, "#ff52df"},
        {"CustomLine plain", 0, 0, 100, 0, 0, 0, "#37c871"},
        {"CustomLine level, maximum 0", CustomLine::LevelMode, 0, 0, 0, 0, 0, "#2c9afe"},
    };
    // Each line is 180x6 and gets range, mode, value, band ends and colour in that order, whatever
    // its mode.
    for (const auto &l : lines) {
        auto *line = new CustomLine(host);
        line->resize(180, 6);
        line->setRange(l.minimum, l.maximum);
        line->setMode(l.mode);
        line->setValue(l.value);
        line->setStartFreq(l.start);
        line->setEndFreq(l.end);
        line->setFillColor(QLatin1String(l.colour));
        sheet.add(QString::fromLatin1(l.caption), onPanel(line));
    }

    // The disabled row also gets the hover event, so it shows a disabled button after hover
    // arrives.
    const struct {
        const char *caption;
        bool selected, hovered, enabled;
    } legends[] = {
        {"LineButton normal", false, false, true},  {"LineButton hover", false, true, true},
        {"LineButton selected", true, false, true}, {"LineButton selected + hover", true, true, true},
        {"LineButton disabled", false, true, false},
    };
    for (const auto &b : legends) {
        auto *button = new LineButton(host);
        button->setTexts(QString::fromUtf8("通道 3"));
        button->setTextLeftOffset(14);
        button->resize(90, 22);
        // Enabled state and selection are set before the hover event is sent.
        button->setEnabled(b.enabled);
        button->setSelected(b.selected);
        if (b.hovered)
            ShowHovered(button);
        sheet.add(QString::fromLatin1(b.caption), onPanel(button));
    }
    delete host;
}

// The registry writes sheets in name order, not in this order: kit-spare-dial, kit-spare-gauges,
// then kit-spare-menu; each name is also the PNG's file name.
const GallerySheetRegistration menuRegistration("kit-spare-menu", "CPFMenuItem / IconHelper", menuSheet);
const GallerySheetRegistration gaugeRegistration(
    "kit-spare-gauges", "CHGainSpin / SignalWidget / RTA_ProgressBar / RadiusProgressBar / CustomSlider / SwitchButton",
    gaugeSheet);
const GallerySheetRegistration dialRegistration("kit-spare-dial", "CustomDial / CustomLine / LineButton", dialSheet);

} // namespace
