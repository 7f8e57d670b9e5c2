/*
 * An image button that paints one of its six pixmaps, chosen by the checked, hover and enabled
 * state, and then draws its own text over it in a colour chosen by the same state. The setters
 * only store pictures, texts, colours and text offsets. paintEvent lets QPushButton paint first,
 * then works out the text rectangle, centres the picture and draws it, and draws the text at the
 * size shownPixelSize gives. Enter and leave events keep the hover flag and emit mouseEntered and
 * mouseLeaved. The constructor gives the transparent sheet at once, and a later single-shot keeps
 * it or drops it according to what setFrameVisible chose meanwhile.
 */
#include "widgets/myPushButton.h"

#include "model/Model.h"
#include "widgets/HoverWatch.h"
#include "widgets/WidgetKit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOptionFocusRect>
#include <QTimer>

namespace {
constexpr int kTransparentDelayMs = 100;
// Set after the disabled picture is drawn, so it dims only what drawStatePicture draws: the state
// picture and the text.
constexpr qreal kDisabledOpacity = 0.5;

// Buttons keep their own scaled copies; the shared cache would only hold stale ones.
constexpr int kPixmapCacheKb = 1;
// The free columns a fitted text keeps at either side of its picture; below
// kMinFitPixels a text stops being readable and may touch the edges instead.
constexpr int kFitMargin = 4;
constexpr int kMinFitPixels = 8;
} // namespace

myPushButton::myPushButton(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    // The transparent sheet is given now, while the button is not polished
    // yet: set later, it would polish the button a second time (a page has
    // hundreds of these buttons, and that was a seventh of the program's
    // start). The single-shot after the form has set the button up still
    // decides, as it always did: it leaves a framed button without the
    // sheet and gives it back to a button whose form replaced it.
    m_bTransparentPending = true;
    setTransparentSheet();
    // The pending flag is cleared before the check, so a setFrameVisible(true) that comes after
    // this no longer removes the sheet.
    QTimer::singleShot(ScaledMs(kTransparentDelayMs), this, [this] {
        m_bTransparentPending = false;
        if (!m_bFrame)
            setTransparentSheet();
    });
    // The limit is application-wide and is set again by every button built.
    QPixmapCache::setCacheLimit(kPixmapCacheKb);
}

bool myPushButton::hasTransparentSheet() const
{
    // Only this exact sheet counts; any other sheet, such as the one setPlainMode gives, reads as
    // not transparent.
    return styleSheet() == QLatin1String(kTransparentButtonSheet);
}

void myPushButton::setTransparentSheet()
{
    SetStyleSheetOnce(this, QString::fromLatin1(kTransparentButtonSheet));
}

void myPushButton::setImages(const QString &normal, const QString &hover, const QString &checked,
                             const QString &checkedHover, const QString &disabled,
                             const QString &disabledChecked)
{
    // The normal picture's size is the size every other picture is loaded to, and the button's
    // fixed size.
    m_pixNormal = LoadScaledPixmap(normal);
    const QSize size = m_pixNormal.size();
    m_pixHover = LoadPixmapToSize(hover, size);
    m_pixChecked = LoadPixmapToSize(checked, size);
    m_pixDisabled = LoadPixmapToSize(disabled, size);
    m_pixDisabledChecked = LoadPixmapToSize(disabledChecked, size);
    // With no checked-hover file the checked picture stands in, so hovering a checked button
    // changes only the text colour.
    m_pixCheckedHover = checkedHover.isEmpty() ? m_pixChecked : LoadPixmapToSize(checkedHover, size);
    // A missing disabled-checked picture falls back to the disabled one.
    if (m_pixDisabledChecked.isNull() && !m_pixDisabled.isNull())
        m_pixDisabledChecked = m_pixDisabled;
    setFixedSize(size);
}

void myPushButton::setTexts(const QString &text, const QString &checkedText)
{
    m_strText = text;
    m_strCheckedText = checkedText.isEmpty() ? text : checkedText;
}

void myPushButton::setTextColors(const QColor &normal, const QColor &hover, const QColor &checked,
                                 const QColor &checkedHover)
{
    m_clrNormal = normal;
    m_clrHover = hover;
    m_clrChecked = checked;
    // A default, invalid QColor falls back to the hover colour.
    m_clrCheckedHover = checkedHover.isValid() ? checkedHover : hover;
}

void myPushButton::setFontPixelSize(int size)
{
    m_nFontPixelSize = size;
}

void myPushButton::setFitTexts(bool fit)
{
    m_bFitTexts = fit;
    // The fitted size changes what is drawn, so this setter repaints; the other setters take
    // effect at the next paint.
    update();
}

QFont myPushButton::textFont(int pixelSize) const
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(m_bBold ? QFont::Bold : QFont::Normal);
    return font;
}

int myPushButton::shownPixelSize() const
{
    // For example, 12 pixels at a UI scale of 1.5 gives 18.
    const int own = qRound(m_nFontPixelSize * g_fUIScale);
    if (!m_bFitTexts)
        return own;
    // Before the first paint copies text() into m_strText, the QPushButton text is measured.
    const QString shown = m_strText.isEmpty() ? text() : shownText();
    // For example, a text rectangle 100 wide with a scaled margin of 4 leaves 92 pixels of room.
    const int room = computeTextRect().width() - 2 * ScaledLength(kFitMargin);
    // Every repaint asks; the text and the room change only with the state, the language and the scale.
    const FitInput input{shown, room, own, m_bBold};
    // The starting room of -1 differs from any real room, so the first call always computes a
    // size. Both cache members are mutable so that this const method can fill them.
    if (input != m_FitInput) {
        m_FitInput = input;
        m_nFitPixels = FittingPixelSize(textFont(own), {shown}, room, ScaledLength(kMinFitPixels));
    }
    return m_nFitPixels;
}

void myPushButton::setTextAlignLeft()
{
    m_bAlignLeft = true;
}

void myPushButton::setTextTopOffset(int offset)
{
    m_nTextTop = offset;
}

void myPushButton::setTextLeftOffset(int offset)
{
    m_nTextLeft = offset;
}

void myPushButton::setTextRightOffset(int offset)
{
    m_nTextRight = offset;
}

void myPushButton::setTextBottom(int bottom)
{
    m_nTextBottom = bottom;
}

void myPushButton::setFixedSizeScaled(int w, int h)
{
    // A nonzero fixed width stops placePicture from centring the picture horizontally, so m_nPicX
    // is reset to 0, which keeps the picture at the left edge.
    m_nFixedWidth = ScaledLength(w);
    m_nFixedHeight = ScaledLength(h);
    setFixedSize(m_nFixedWidth, m_nFixedHeight);
    m_nPicX = 0;
    update();
}

void myPushButton::setCheckedState(bool checked, bool notify)
{
    // Only m_bCheckedState drives painting. QPushButton's checked state follows it only when the
    // button is checkable, and notify emits mouseEntered even when no mouse is involved.
    if (m_bCheckedState != checked) {
        m_bCheckedState = checked;
        update();
    }
    if (isCheckable())
        setChecked(checked);
    if (notify)
        emit mouseEntered();
}

bool myPushButton::isCheckedState() const
{
    return m_bCheckedState;
}

void myPushButton::setFrameVisible(bool visible)
{
    m_bFrame = visible;
    // A framed button that still holds the constructor's sheet while the single-shot is pending
    // loses it. A button framed after the single-shot keeps whatever sheet it has.
    if (!visible)
        setTransparentSheet();
    else if (m_bTransparentPending && hasTransparentSheet())
        setStyleSheet(QString());   // framed before the single-shot: it never had the sheet
}

void myPushButton::setPlainMode(bool plain)
{
    m_bPlainMode = plain;
    // Plain mode disables the button, and paintEvent then stops after the base paint. Leaving
    // plain mode does not remove its sheet.
    if (plain) {
        setCursor(Qt::ArrowCursor);
        setEnabled(false);
        setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    } else {
        setCursor(Qt::PointingHandCursor);
        setEnabled(true);
    }
    update();
}

bool myPushButton::isPlainMode() const
{
    return m_bPlainMode;
}

void myPushButton::setEnterSignalOnlyWhenEnabled(bool only)
{
    m_bEnterOnlyEnabled = only;
}

void myPushButton::mousePressEvent(QMouseEvent *event)
{
    // Focus moves to the chosen widget before the base class handles the press.
    if (event->button() == Qt::LeftButton && m_pFocusWidget)
        m_pFocusWidget->setFocus(Qt::OtherFocusReason);
    QPushButton::mousePressEvent(event);
}

void myPushButton::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->localPos().toPoint()));
}

void myPushButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A left double-click emits doubleClicked after the base handler runs.
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void myPushButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    // A disabled button never shows hover, but it still emits mouseEntered unless
    // setEnterSignalOnlyWhenEnabled(true) was called.
    if (isEnabled()) {
        m_bHover = true;
        update();
        HoverWatch::Entered(this);
    }
    if (!(m_bEnterOnlyEnabled && !isEnabled()))
        emit mouseEntered();
}

void myPushButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    // Leaving always clears the hover and emits the signal, even when entering did not set the
    // hover.
    HoverWatch::Left(this);
    m_bHover = false;
    update();
    emit mouseLeaved();
}

QRect myPushButton::computeTextRect() const
{
    const int x1 = qRound(m_nTextLeft * g_fUIScale);
    // The top offset is doubled before scaling: an offset of 3 at scale 1.0 gives y 6.
    const int y1 = qRound(2 * m_nTextTop * g_fUIScale);
    // The right edge is x1 + w - 1. For example, width 100, left offset 10 and right offset 20
    // give x from 10 to 89.
    const int w = width() - qRound(m_nTextRight * g_fUIScale);
    // A bottom of 0 means the button's full height.
    const int bottom = m_nTextBottom != 0 ? qRound(m_nTextBottom * g_fUIScale) : height();
    return QRect(QPoint(x1, y1), QPoint(x1 + w - 1, bottom));
}

void myPushButton::placePicture()
{
    // With no normal picture, the disabled one is centred on the whole button; >> 1 halves the
    // spare space.
    if (m_pixNormal.isNull()) {
        m_nPicX = (width() - m_pixDisabled.width()) >> 1;
        m_nPicY = (height() - m_pixDisabled.height()) >> 1;
        return;
    }
    // A fixed-width button keeps its picture at the left edge.
    if (m_nFixedWidth == 0)
        m_nPicX = (width() - m_pixNormal.width()) >> 1;
    // For example, a height of 40 and a 30-pixel picture give y 5.
    const int h = m_nFixedHeight != 0 ? m_nFixedHeight : height();
    m_nPicY = (h - m_pixNormal.height()) >> 1;
}

void myPushButton::drawStatePicture(QPainter &painter)
{
    const QPixmap *pix = &m_pixNormal;
    const QString *text = &m_strText;
    QColor colour = m_clrNormal;
    // The checked state takes precedence over hover. Only the checked state switches the text,
    // while unchecked hover changes just the picture and the colour.
    if (m_bCheckedState) {
        pix = m_bHover ? &m_pixCheckedHover : &m_pixChecked;
        text = &m_strCheckedText;
        colour = m_bHover ? m_clrCheckedHover : m_clrChecked;
    } else if (m_bHover) {
        pix = &m_pixHover;
        colour = m_clrHover;
    }
    if (!pix->isNull())
        painter.drawPixmap(m_nPicX, m_nPicY, *pix);
    if (text->isEmpty())
        return;
    painter.setPen(colour);
    const int flags = m_bAlignLeft ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    painter.drawText(m_rcText, flags, *text);
}

void myPushButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (m_bPlainMode)
        return;
    QPainter painter(this);
    m_rcText = computeTextRect();
    // With neither a normal nor a disabled picture, the text rectangle is filled with the window
    // colour and nothing else is drawn.
    if (m_pixNormal.isNull() && m_pixDisabled.isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().window());
        painter.drawRect(m_rcText);
        return;
    }
    if (m_bFrame) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameDefaultButton, &option, &painter, this);
    }
    placePicture();
    // The disabled picture goes underneath, and drawStatePicture then draws the state picture over
    // it at half opacity.
    if (!m_pixDisabled.isNull() && !isEnabled())
        painter.drawPixmap(m_nPicX, m_nPicY, m_bCheckedState ? m_pixDisabledChecked : m_pixDisabled);
    // When setTexts gave no text, the first paint copies QPushButton's text into both texts. A
    // later setText is not picked up.
    if (m_strText.isEmpty()) {
        m_strText = text();
        m_strCheckedText = text();
    }
    painter.setFont(textFont(shownPixelSize()));
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    drawStatePicture(painter);
}
