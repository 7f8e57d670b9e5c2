/*
 * Extends a label with extra drawing and input on top of its text. Colours go through applyColor
 * as a style sheet. setTextColor remembers its colour, while showSignal's timed flash does not,
 * and the flash ends on a fixed colour. setChannel and setBarColor only store state that
 * paintEvent draws after the label's own text. Left releases report the channel or click number
 * when the label is clickable.
 */
#include "widgets/NumLabel.h"

#include "model/Model.h"
#include "widgets/WidgetKit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {
constexpr int kFlashMs = 1600;
const char *const kFlashColor = "#ffa000";
const char *const kAfterFlashColor = "#fff";
constexpr int kMarkerTextLeft = 18;
constexpr int kMarkerCentreX = 7;
constexpr int kBarHeight = 3;
constexpr int kCornerTop = -3;
// A whole circle in QPainter's sixteenths of a degree.
constexpr int kFullArc = 360 * 16;
} // namespace

NumLabel::NumLabel(QWidget *parent)
    : QLabel(parent)
    , m_pFlashTimer(new QTimer(this))
{
    // The timer repeats unless stopped, so Slot_signal_over stops it to end each flash once; a
    // second showSignal during a flash restarts the full delay.
    connect(m_pFlashTimer, &QTimer::timeout, this, &NumLabel::Slot_signal_over);
}

void NumLabel::applyColor(const QString &colour)
{
    SetStyleSheetOnce(this, QStringLiteral("color:") + colour);
}

void NumLabel::setTextColor(const QString &colour)
{
    m_strTextColor = colour;
    applyColor(colour);
}

void NumLabel::showFocusColor()
{
    setTextColor(m_strFocusColor);
}

void NumLabel::showNormalColor()
{
    setTextColor(m_strNormalColor);
}

void NumLabel::showSignal()
{
    m_pFlashTimer->start(ScaledMs(kFlashMs));
    applyColor(QString::fromLatin1(kFlashColor));
}

void NumLabel::Slot_signal_over()
{
    m_pFlashTimer->stop();
    applyColor(QString::fromLatin1(kAfterFlashColor));
}

void NumLabel::setChannel(int channel, const QColor &colour)
{
    m_nChannel = channel;
    m_clrChannel = colour;
    update();
}

void NumLabel::setBarColor(const QString &colour)
{
    m_strBarColor = colour;
}

void NumLabel::setCornerPixmap(const QString &path)
{
    // The corner label is created once and reused, so later calls only swap its picture and size.
    if (!m_pCornerLabel)
        m_pCornerLabel = new QLabel(this);
    const QPixmap pixmap = LoadScaledPixmap(path);
    m_pCornerLabel->setPixmap(pixmap);
    m_pCornerLabel->resize(pixmap.size());
    m_pCornerLabel->move(0, ScaledLength(kCornerTop));
    m_pCornerLabel->show();
}

void NumLabel::setFontPointSize(int size)
{
    m_font.setPointSize(size);
    // Size and weight both start from m_font, so setFontPointSize and setBold keep each other's
    // setting.
    setFont(m_font);
}

void NumLabel::setBold(bool bold)
{
    m_font.setWeight(bold ? QFont::Bold : QFont::Normal);
    setFont(m_font);
}

void NumLabel::setClickable(bool on)
{
    m_bClickable = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void NumLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_bClickable)
        return;
    // When both m_nChannel and m_nClickNumber are set, one release emits clicked twice, channel
    // first.
    if (m_nChannel != -1)
        emit clicked(m_nChannel);
    if (m_nClickNumber != -1)
        emit clicked(m_nClickNumber);
}

void NumLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void NumLabel::paintChannelMarker(QPainter &painter)
{
    const int w = width();
    const int h = height();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor("#8f8f8f"), 1));
    painter.drawText(QRect(kMarkerTextLeft, 0, w - kMarkerTextLeft, h), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("CH") + QString::number(m_nChannel + 1));
    painter.save();
    painter.translate(kMarkerCentreX, h / 2);
    painter.setPen(QPen(m_clrChannel, 2));
    const int q = h / 4;
    // A circle of half the label's height, centred kMarkerCentreX from the left: with h = 20, q =
    // 5 and the square is (-5, -5, 10, 10).
    const QRect square(-q, -q, h / 2, h / 2);
    // Filled for the current route, a ring for any other.
    if (m_nChannel == g_nCurRoute) {
        painter.setBrush(m_clrChannel);
        painter.drawEllipse(square);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(square, 0, kFullArc);
    }
    painter.restore();
}

void NumLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (m_nChannel == -1 && m_strBarColor.isEmpty())
        return;
    QPainter painter(this);
    if (m_nChannel != -1)
        paintChannelMarker(painter);
    if (!m_strBarColor.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(m_strBarColor));
        // A QRect built from two points includes both corners: for h = 20 the bar covers rows 17
        // to 19, which is kBarHeight rows.
        painter.drawRect(QRect(QPoint(0, height() - kBarHeight), QPoint(width() - 1, height() - 1)));
    }
}
