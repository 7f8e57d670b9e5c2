/*
 * Paints the legend button itself: the push-button frame without its text, then the text and a
 * round marker in the state colour. Enter sets the hover flag only while enabled, every leave
 * clears it, and both are reported to HoverWatch so a lost leave still arrives. Of the setters
 * only setSelected repaints; the rest show at the next paint.
 */
#include "widgets/LineButton.h"

#include "model/Model.h"
#include "widgets/HoverWatch.h"
#include "widgets/WidgetKit.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
constexpr int kMarkerSide = 8;
const QColor kMarkerOutline("#000");
} // namespace

LineButton::LineButton(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QString::fromLatin1(kTransparentButtonSheet));
}

void LineButton::setSelected(bool selected)
{
    if (m_bSelected == selected)
        return;
    m_bSelected = selected;
    update();
}

void LineButton::setColors(const QColor &normal, const QColor &hover, const QColor &selected)
{
    m_clrNormal = normal;
    m_clrHover = hover;
    m_clrSelected = selected;
    // setColors takes no separate selected-hover colour, so from then on a selected button looks
    // the same under the mouse.
    m_clrSelectedHover = selected;
}

void LineButton::setTexts(const QString &text)
{
    m_strText = text;
    m_strSelText = text;
}

void LineButton::setFontPixelSize(int size)
{
    m_nFontPixelSize = size;
}

void LineButton::setTextTopOffset(int offset)
{
    // Offsets are stored already scaled, while the font size is scaled at paint time.
    m_nTextTop = ScaledLength(offset);
}

void LineButton::setTextLeftOffset(int offset)
{
    m_nTextLeft = ScaledLength(offset);
}

QColor LineButton::stateColor() const
{
    if (m_bSelected)
        return m_bHover ? m_clrSelectedHover : m_clrSelected;
    return m_bHover ? m_clrHover : m_clrNormal;
}

void LineButton::enterEvent(QEvent *event)
{
    if (isEnabled()) {
        m_bHover = true;
        update();
        HoverWatch::Entered(this);
    }
    QPushButton::enterEvent(event);
}

void LineButton::leaveEvent(QEvent *event)
{
    HoverWatch::Left(this);
    m_bHover = false;
    update();
    QPushButton::leaveEvent(event);
}

// The button's own text is left out of the push-button painting: the legend
// draws it, once, in its state colour.
void LineButton::paintEvent(QPaintEvent *)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    QStylePainter base(this);
    base.drawControl(QStyle::CE_PushButton, option);
    base.end();
    // The rect keeps the full height but starts at twice the top offset: with a scaled offset of 3
    // it starts at y 6, so the vertically centred text sits 6 pixels below the button's middle.
    m_rcText = QRect(m_nTextLeft, 2 * m_nTextTop, width() - m_nTextLeft, height());
    // Until setTexts gives a text, the first paint takes the push button's own text as the
    // legend's.
    if (m_strText.isEmpty()) {
        m_strText = text();
        m_strSelText = text();
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    // Keeps the pixel size positive even when scaling gives zero.
    font.setPixelSize(qMax(1, ScaledLength(m_nFontPixelSize)));
    painter.setFont(font);
    const QColor colour = stateColor();
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawText(m_rcText, Qt::AlignLeft | Qt::AlignVCenter, m_strText);
    const int side = ScaledLength(kMarkerSide);
    painter.setPen(kMarkerOutline);
    // The marker is centred vertically at the left edge, outlined in black and filled with the
    // state colour still set as the brush.
    painter.drawEllipse(QRect(0, (height() - side) / 2, side, side));
}
