/*
 * Draws a push button that shows one output channel's delay as a value and a unit label side by
 * side, in the unit g_nDelayUnit selects. UpdateDelayText reads the text from the live image under
 * the image lock and caches it with its unit and the unit's drawing width. paintEvent only draws
 * from that cache, or the fixed zero-milliseconds texts while g_bDataLocked is set. A right-click
 * reaches rightButtonClicked in screen coordinates.
 */
#include "pages/delay/DelayButton.h"

#include "model/Model.h"
#include "pages/delay/DelayText.h"

#include <QPainter>

namespace {
constexpr int kFontPixelSize = 10;
constexpr int kUnitWidth = 13;
constexpr int kInchUnitWidth = 20;
// The unit ends this far before the right edge.
constexpr int kUnitRightGap = 3;
const QColor kOutline("#485e6e");
const QColor kOutlineHover("#3599ff");
const QColor kFill("#1e252d");
const QColor kValueColour("#cdd6e1");
const QColor kValueDisabled("#5c6c7b");
const QColor kUnitColour("#5f707f");
const QString kZeroMs = QStringLiteral("0.000");
const QString kMs = QStringLiteral("ms");
} // namespace

// Starts with the zero-milliseconds texts, then reads the real delay of channel 0, the default
// route.
DelayButton::DelayButton(QWidget *parent)
    : QPushButton(parent), m_strValue(kZeroMs), m_strUnit(kMs), m_nUnitWidth(kUnitWidth)
{
    setCursor(Qt::PointingHandCursor);
    // Without it the right-click signal would never come.
    setContextMenuPolicy(Qt::CustomContextMenu);
    UpdateDelayText();
    connect(this, &QWidget::customContextMenuRequested, this, &DelayButton::CustomRightButtonClicked);
}

void DelayButton::setChannelID(int ch)
{
    // Out-of-range channels are clamped, so -1 shows channel 0 and a too-large number shows the
    // last channel.
    m_nRoute = qBound(0, ch, kOutputChannels - 1);
    UpdateDelayText();
}

void DelayButton::UpdateDelayText()
{
    // The unit is read once so the value text and the unit label always come from the same unit.
    const int unit = g_nDelayUnit;
    const QString value = WithImageLock([this, unit] { return DelayText(m_nRoute, unit); });
    switch (unit) {
    case DELAY_UNIT_MS:
        m_strValue = value;
        m_strUnit = kMs;
        m_nUnitWidth = kUnitWidth;
        break;
    case DELAY_UNIT_CM:
        m_strValue = value;
        m_strUnit = QStringLiteral("cm");
        m_nUnitWidth = kUnitWidth;
        break;
    case DELAY_UNIT_INCH:
        m_strValue = value;
        m_strUnit = QStringLiteral("inch");
        m_nUnitWidth = kInchUnitWidth;
        break;
    default:
        break;
    }
    update();
}

void DelayButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    if (!isEnabled())
        return;
    m_bHover = true;
    update();
}

void DelayButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_bHover = false;
    update();
}

void DelayButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setPen(m_bHover ? kOutlineHover : kOutline);
    painter.setBrush(kFill);
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)));
    QFont font = painter.font();
    font.setPixelSize(kFontPixelSize);
    painter.setFont(font);
    // While the data is locked the button shows no delay.
    const bool locked = g_bDataLocked;
    const QString value = locked ? kZeroMs : m_strValue;
    const QString unit = locked ? kMs : m_strUnit;
    const int unitWidth = locked ? kUnitWidth : m_nUnitWidth;
    painter.setPen(isEnabled() ? kValueColour : kValueDisabled);
    // Worked example, width 80 in inches: the value is centred in x 0..59 and the unit in the 20
    // pixels from x 57.
    painter.drawText(QRect(0, 0, width() - unitWidth - 1, height()), Qt::AlignCenter, value);
    painter.setPen(kUnitColour);
    painter.drawText(QRect(width() - kUnitRightGap - unitWidth, 0, unitWidth, height()), Qt::AlignCenter, unit);
}

void DelayButton::CustomRightButtonClicked(QPoint mPos)
{
    emit rightButtonClicked(mapToGlobal(mPos));
}
