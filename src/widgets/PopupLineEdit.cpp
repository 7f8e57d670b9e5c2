/*
 * Draws a line edit's text itself, centred over the whole widget in the palette's window-text
 * colour, optionally struck through. Every mouse release becomes a clicked signal, and double
 * clicks do nothing.
 */
#include "widgets/PopupLineEdit.h"

#include "widgets/ComBoxBtn.h"

#include <QPainter>

namespace {
constexpr int kStrikeLeft = 3;
constexpr int kStrikeRightInset = 2;
} // namespace

PopupLineEdit::PopupLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void PopupLineEdit::mouseReleaseEvent(QMouseEvent *)
{
    emit clicked();
}

void PopupLineEdit::mouseDoubleClickEvent(QMouseEvent *)
{
    // No word selection: the text is a label, not an editor.
}

void PopupLineEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor colour = palette().color(QPalette::WindowText);
    // Drawn fully opaque, whatever alpha the palette colour carries.
    colour.setAlpha(255);
    painter.setPen(colour);
    // Inside a ComBoxBtn the text takes that box's item font; elsewhere it takes the edit's own
    // font.
    const auto *box = qobject_cast<const ComBoxBtn *>(parentWidget());
    painter.setFont(box ? box->itemTextFont() : font());
    painter.drawText(QRect(0, 0, width(), height()), Qt::AlignCenter, text());
    if (m_bStrike)
        painter.drawLine(kStrikeLeft, height() / 2, width() - kStrikeRightInset, height() / 2);
}
