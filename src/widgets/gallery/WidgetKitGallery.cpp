// Every control of the widget kit in each of its states, so that the theme
// can be reviewed without a display.

#include "model/Model.h"
#include "widgets/gallery/GallerySheet.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/Circlewidget.h"
#include "widgets/CustomButton.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/MuteButton.h"
#include "widgets/NumLabel.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/PopupLineEdit.h"
#include "widgets/QCustomProgressbar.h"
#include "widgets/QMsgBox.h"
#include "widgets/TempLightPack.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Resource folder of the gallery pictures; galleryPic appends a picture name to it.
const QString g_strGallery = QStringLiteral(":/Theme/Default/Gallery/");

QString galleryPic(const char *name)
{
    return g_strGallery + QLatin1String(name);
}

// Each button from here has the same four pictures and two texts; withDisabled adds the disabled
// picture, and the sixth picture name is left empty.
myPushButton *makeButton(QWidget *host, bool withDisabled)
{
    auto *b = new myPushButton(host);
    b->setImages(galleryPic("Btn_Normal"), galleryPic("Btn_Focus"), galleryPic("Btn_Sel"),
                 galleryPic("Btn_Sel_Focus"), withDisabled ? galleryPic("Btn_Disabled") : QString(), QString());
    b->setTexts(QString::fromUtf8("正相"), QString::fromUtf8("反相"));
    // White text for the first two colour slots, black for the last two.
    b->setTextColors(QColor("#fff"), QColor("#fff"), QColor("#000"), QColor("#000"));
    b->setFrameVisible(false);
    return b;
}

void buttonsSheet(GallerySheet &sheet)
{
    // A plain stack host: its children are destroyed with it on return, after add has already
    // grabbed each one.
    QWidget host;
    const struct {
        const char *caption;
        bool checked, hovered, enabled;
    } states[] = {
        {"normal", false, false, true},       {"hover", false, true, true},
        {"checked", true, false, true},       {"checked + hover", true, true, true},
        {"disabled", false, false, false},    {"disabled checked", true, false, false},
    };
    // Checked state, then enabled state, then the hover event, so each picture combines the three
    // as its row says.
    for (const auto &s : states) {
        myPushButton *b = makeButton(&host, true);
        b->setCheckedState(s.checked, false);
        b->setEnabled(s.enabled);
        if (s.hovered)
            ShowHovered(b);
        sheet.add(QString::fromLatin1(s.caption), b);
    }
    // Built without the disabled picture; the bold flag is a public field set before the texts,
    // with an empty second text.
    myPushButton *bold = makeButton(&host, false);
    bold->m_bBold = true;
    bold->setTexts(QString::fromUtf8("独奏 Solo"), QString());
    sheet.add(QStringLiteral("bold text"), bold);
    myPushButton *left = makeButton(&host, false);
    // All but the first picture name are empty; the button is then fixed at 80x18 through its
    // scaled setter, with left-aligned text 44 pixels in.
    left->setImages(galleryPic("Btn_Small"), QString(), QString(), QString(), QString(), QString());
    left->setFixedSizeScaled(80, 18);
    left->setTextAlignLeft();
    left->setTextLeftOffset(44);
    left->setTexts(QStringLiteral("CH1"), QString());
    sheet.add(QStringLiteral("fixed 80x18, text left 44"), left);
    // No setImages call at all, to show the button with no pictures, sized 72x26 by hand.
    auto *noPicture = new myPushButton(&host);
    noPicture->resize(72, 26);
    noPicture->setText(QStringLiteral("text"));
    sheet.add(QStringLiteral("no pictures"), noPicture);

    const struct {
        const char *caption;
        bool selected, muted, hovered;
    } looks[] = {
        {"speaker normal", false, false, false}, {"speaker hover", false, false, true},
        {"speaker selected", true, false, false}, {"speaker muted", false, true, false},
        {"muted hover", false, true, true},       {"muted selected", true, true, false},
    };
    // Each speaker button gets three plain and three muted pictures, then selection, mute and
    // hover as its row says.
    for (const auto &l : looks) {
        auto *m = new MuteButton(&host);
        m->setImages(galleryPic("Speaker_Normal"), galleryPic("Speaker_Focus"), galleryPic("Speaker_Sel"),
                     galleryPic("Speaker_Mute_Normal"), galleryPic("Speaker_Mute_Focus"),
                     galleryPic("Speaker_Mute_Sel"));
        m->setCheckedState(l.selected);
        m->setMuteState(l.muted);
        if (l.hovered)
            ShowHovered(m);
        sheet.add(QString::fromLatin1(l.caption), m);
    }
    auto *step = new CustomButton(&host);
    step->setText(QStringLiteral("+"));
    step->resize(28, 24);
    sheet.add(QStringLiteral("CustomButton (repeat step)"), step);
    // The off picture fills the first two picture slots and the on picture the third.
    auto *sw = new myPushButton(&host);
    sw->setImages(galleryPic("Switch_Off"), galleryPic("Switch_Off"), galleryPic("Switch_On"), QString(), QString(),
                  QString());
    // Grabbed by hand before the state changes; the next add grabs the same widget once it is on,
    // so one widget yields both pictures.
    sheet.add(QStringLiteral("switch off"), sw->grab());
    sw->setCheckedState(true, false);
    sheet.add(QStringLiteral("switch on"), sw);
}

PixmapSlider *makeSlider(QWidget *host, bool vertical, int value)
{
    auto *s = new PixmapSlider(host);
    // Vertical sliders pass the fill groove first and horizontal ones the plain groove first; each
    // also gets a thumb and a pressed thumb.
    if (vertical) {
        s->setGrooveImages(galleryPic("Groove_V_Fill"), galleryPic("Groove_V"));
        s->setThumbImages(galleryPic("Thumb_V"), galleryPic("Thumb_V_Press"));
    } else {
        s->setGrooveImages(galleryPic("Groove_H"), galleryPic("Groove_H_Fill"));
        s->setThumbImages(galleryPic("Thumb_H"), galleryPic("Thumb_H_Press"));
    }
    s->setRange(0, 600);
    s->setValue(value, false);
    return s;
}

void sliderSheet(GallerySheet &sheet)
{
    QWidget host;
    for (int value : {0, 300, 600})
        sheet.add(QStringLiteral("vertical %1 of 600").arg(value), makeSlider(&host, true, value));
    PixmapSlider *pressed = makeSlider(&host, true, 450);
    // The host is shown before the handle's rectangle is read and the press is sent, and it stays
    // shown for the sliders made after.
    host.show();
    QMouseEvent press(QEvent::MouseButtonPress, pressed->handleRect().center(), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A left press at the handle's centre, sent straight to the slider, so the grab can show the
    // pressed handle.
    QApplication::sendEvent(pressed, &press);
    sheet.add(QStringLiteral("vertical, handle pressed"), pressed);
    PixmapSlider *disabled = makeSlider(&host, true, 200);
    disabled->setEnabled(false);
    sheet.add(QStringLiteral("vertical, disabled"), disabled);
    for (int value : {0, 150, 600})
        sheet.add(QStringLiteral("horizontal %1 of 600").arg(value), makeSlider(&host, false, value));
}

void indicatorsSheet(GallerySheet &sheet)
{
    QWidget *host = NewGalleryHost("#25303c");
    // The current route and the type of band 4 of output 0 are program-wide; they are set before
    // any widget is made, so whatever reads them during this sheet sees route 0 and an allpass
    // band.
    g_nCurRoute = 0;
    g_CurGroup.output[0].eq[4].nType = EQ_TYPE_ALLPASS;
    const struct {
        const char *text;
        int radius;
    } markers[] = {{"1", 5}, {"12", 14}, {"5", 9}, {"H", 5}, {"L", 18}};
    for (const auto &m : markers) {
        auto *c = new Circlewidget(host);
        c->resize(40, 40);
        c->setNumText(QLatin1String(m.text));
        // Steps radius minus 5 frames: marker 12 at radius 14 gets 9 nextAnimationFrame calls,
        // markers at 5 get none; the caption reads back the halo radius the widget reports, not
        // the table's.
        for (int i = 5; i < m.radius; ++i)
            QMetaObject::invokeMethod(c, "nextAnimationFrame");
        sheet.add(QStringLiteral("marker %1, halo %2").arg(QLatin1String(m.text)).arg(c->haloRadius()), c);
    }
    for (int value : {0, 40, 75, 150}) {
        auto *t = new TempLightPack(host);
        t->resize(120, 14);
        t->setRange(0, 150);
        t->setValue(value);
        sheet.add(QStringLiteral("temperature %1 of 150").arg(value), t);
    }
    auto *label = new NumLabel(host);
    label->setText(QString::fromUtf8("增益"));
    label->setTextColor(QStringLiteral("#FAAA43"));
    label->resize(80, 20);
    sheet.add(QStringLiteral("NumLabel selected band"), label);
    // Two channel markers: channel 0 alone, and channel 3 with a bar colour added to its channel
    // colour.
    auto *marker = new NumLabel(host);
    marker->resize(80, 20);
    marker->setChannel(0, QColor("#1d93ff"));
    sheet.add(QStringLiteral("channel marker (current)"), marker);
    auto *other = new NumLabel(host);
    other->resize(80, 20);
    other->setChannel(3, QColor("#ff52df"));
    other->setBarColor(QStringLiteral("#f0e431"));
    sheet.add(QStringLiteral("channel marker + bar"), other);
    // The host is deleted before the band type is set to EQ_TYPE_PEAK, which later sheets then see
    // rather than the type it held before.
    delete host;
    g_CurGroup.output[0].eq[4].nType = EQ_TYPE_PEAK;
}

ComBoxBtn *makeCombo(QWidget *host)
{
    // Three items, then the normal and hover background pictures, the same for every combo on the
    // sheet.
    auto *c = new ComBoxBtn(host);
    c->addItems({QString::fromUtf8("林克维茨"), QString::fromUtf8("巴特沃斯"), QString::fromUtf8("贝塞尔")});
    c->setBackImages(galleryPic("Combo_Normal"), galleryPic("Combo_Focus"));
    return c;
}

void comboSheet(GallerySheet &sheet)
{
    QWidget host;
    sheet.add(QStringLiteral("normal"), makeCombo(&host));
    ComBoxBtn *hovered = makeCombo(&host);
    ShowHovered(hovered);
    sheet.add(QStringLiteral("hover"), hovered);
    ComBoxBtn *strike = makeCombo(&host);
    strike->setStrikeColor(true, QStringLiteral("#f00"));
    sheet.add(QStringLiteral("conflict (struck, red)"), strike);
    ComBoxBtn *grey = makeCombo(&host);
    grey->setStrikeColor(false, QStringLiteral("#d9d9d9"));
    sheet.add(QStringLiteral("normal grey text"), grey);
    ComBoxBtn *offset = makeCombo(&host);
    offset->setTextOffset(15);
    sheet.add(QStringLiteral("text offset 15"), offset);
    ComBoxBtn *open = makeCombo(&host);
    // The host is shown before the list opens, and processEvents runs the pending events so the
    // popup has appeared before its window is grabbed.
    host.show();
    open->popupTop();
    QApplication::processEvents();
    // The list lives in its own top-level window; only that window is added, not the combo under
    // it.
    if (QWidget *popup = open->view()->window())
        sheet.add(QStringLiteral("open list"), popup->grab());
    // Closed before the host goes out of scope with the combo.
    open->hidePopup();
}

void numSpinSheet(GallerySheet &sheet)
{
    QWidget *host = NewGalleryHost("#25303c");
    // Type number, range, step, display offset, value and special text per row; a null special
    // skips setSpecialValueText, and the off row's value 0 sits at the bottom of its 0..600 range.
    const struct {
        const char *caption;
        int type, min, max;
        double step;
        int offset, value;
        const char *special;
    } fields[] = {
        {"band gain (2)", 2, 480, 720, 10, 600, 615, nullptr},
        {"channel gain (3)", 3, 0, 600, 10, 600, 355, nullptr},
        {"channel gain off (3)", 3, 0, 600, 10, 600, 0, "关闭"},
        {"delay ms (4)", 4, 0, 1920, 1, 0, 96, nullptr},
        {"delay cm (5)", 5, 0, 1920, 1, 0, 1920, nullptr},
        {"delay inch (6)", 6, 0, 1920, 1, 0, 1920, nullptr},
        {"crossover (7)", 7, 20, 20000, 1, 0, 80, nullptr},
        {"master volume (8)", 8, 0, 66, 1, 60, 54, nullptr},
        {"attenuation (9)", 9, 0, 100, 1, 100, 30, nullptr},
        {"Q (0)", 0, 0, 295, 1, 0, 60, nullptr},
        {"temperature (18)", 18, 0, 150, 1, 0, 42, nullptr},
        {"slope (19)", 19, 0, 8, 1, 0, 3, nullptr},
    };
    for (const auto &f : fields) {
        auto *spin = new NumSpin(host);
        // Each spin carries its own style sheet on top of the host's background.
        spin->setStyleSheet(QStringLiteral("background:#171d24;color:#fff;border:1px solid #435a6a;"));
        // Type first, then range, step, offset and special text, with the value set last, after
        // everything it is shown with.
        spin->setNumType(f.type, false);
        spin->setValueRange(f.min, f.max);
        spin->setDoubleStep(f.step);
        spin->setDisplayOffset(f.offset);
        if (f.special)
            spin->setSpecialValueText(QString::fromUtf8(f.special));
        spin->setValueChecked(f.value);
        spin->resize(86, 22);
        sheet.add(QString::fromLatin1(f.caption), spin);
    }
    delete host;
}

void msgBoxSheet(GallerySheet &sheet)
{
    // Icon kind, button kind and message of each box; the caption adds the box's window title to
    // the two numbers.
    const struct {
        int icon, buttons;
        const char *text;
    } boxes[] = {
        {MSG_INFO, MSG_BTN_NONE, "保存成功"},
        {MSG_ERROR, MSG_BTN_OK, "文件打开失败"},
        {MSG_WARN, MSG_BTN_OK_CANCEL, "是否恢复出厂设置？"},
        {MSG_UPGRADE_FAIL, MSG_BTN_OK, "固件更新失败"},
        {MSG_UPGRADE_SUCCESS, MSG_BTN_OK, "固件更新完成"},
        {MSG_USB_CLOSED, MSG_BTN_NONE, "USB连接已断开"},
        {MSG_INFO, MSG_BTN_YES_NO, "是否清除延时联调设置？"},
        {MSG_INFO, MSG_BTN_DEFAULT_CUSTOM_CANCEL, "请选择均衡模式"},
        {MSG_INFO, MSG_BTN_OK_CANCEL_IGNORE, "检测到数据错误"},
        {MSG_INFO, MSG_BTN_EXIT, "设备更换，软件即将重新检测"},
    };
    for (const auto &b : boxes) {
        // A parentless box on the stack for each row: shown, grabbed, hidden, then destroyed as
        // the loop moves on.
        QMsgBox box(nullptr, QString::fromUtf8(b.text), b.icon, b.buttons, 0);
        box.show();
        sheet.add(QStringLiteral("icon %1, buttons %2: %3").arg(b.icon).arg(b.buttons).arg(box.windowTitle()),
                  box.grab());
        box.hide();
    }
}

QPixmap fakeMainWindow(const QSize &size)
{
    // A picture the size of the overlay area, with a dark fill, a 40-pixel top strip of page names
    // and vertical lines every 60 pixels from x = 20, so the overlay has something to be seen
    // over.
    QPixmap pixmap(size);
    pixmap.fill(QColor("#313a3d"));
    QPainter p(&pixmap);
    p.fillRect(QRect(0, 0, size.width(), 40), QColor("#5d767f"));
    p.setPen(QColor("#9ca4b0"));
    for (int x = 20; x < size.width(); x += 60)
        p.drawLine(x, 60, x, size.height() - 20);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Microsoft YaHei"), 14));
    p.drawText(QRect(12, 0, 400, 40), Qt::AlignVCenter, QString::fromUtf8("均衡 延时 混音"));
    return pixmap;
}

void overlaySheet(GallerySheet &sheet)
{
    const QSize area(640, 400);
    // Steps 0, 2, 4 and 5 of a maximum of 5, so the empty bar, two middle states and the full bar
    // are all shown.
    for (int step : {0, 2, 4, 5}) {
        LoadDisplayDlg overlay;
        overlay.setMaxRange(5);
        overlay.setShowRect(QRect(QPoint(0, 0), area));
        overlay.progressBar()->setPersent(step);
        // Set before rendering, so the overlay is drawn with a translucent background over the
        // picture.
        overlay.setAttribute(Qt::WA_TranslucentBackground);
        QPixmap shot = fakeMainWindow(area);
        QPainter p(&shot);
        // Rendered at the origin with its children, straight onto the picture through the painter.
        overlay.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        // The painter is ended before the picture is handed to the sheet.
        p.end();
        sheet.add(QStringLiteral("progress %1 of 5").arg(step), shot);
    }
}

// The registry writes these in name order among all the program's sheets: kit-buttons,
// kit-combobox, kit-indicators, kit-msgbox, kit-numspin, kit-overlay, kit-slider; each name is
// also the PNG's file name.
const GallerySheetRegistration buttonsRegistration("kit-buttons", "myPushButton / MuteButton / CustomButton",
                                                   buttonsSheet);
const GallerySheetRegistration sliderRegistration("kit-slider", "PixmapSlider", sliderSheet);
const GallerySheetRegistration indicatorsRegistration("kit-indicators", "Circlewidget / TempLightPack / NumLabel",
                                                      indicatorsSheet);
const GallerySheetRegistration comboRegistration("kit-combobox", "ComBoxBtn", comboSheet);
const GallerySheetRegistration numSpinRegistration("kit-numspin", "NumSpin", numSpinSheet);
const GallerySheetRegistration msgBoxRegistration("kit-msgbox", "QMsgBox: icon kinds and button kinds", msgBoxSheet);
const GallerySheetRegistration overlayRegistration("kit-overlay", "LoadDisplayDlg over the main window", overlaySheet);

} // namespace
