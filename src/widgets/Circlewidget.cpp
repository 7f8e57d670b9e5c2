#include "widgets/Circlewidget.h"

#include "model/Model.h"
#include "widgets/WidgetKit.h"

#include <QPainter>
#include <QTimer>

#include <mutex>

namespace {
constexpr int kHaloStartRadius = 5;
constexpr int kHaloFullOpacity = 7;
// The halo starts fading this many pixels before it reaches the widget's edge.
constexpr int kFadeDistance = 6;
constexpr int kFramePeriodMs = 60;
constexpr int kCircleHalf = 9;
constexpr int kCircleSide = 18;
// How far inside the circle's edge a halo must stay for the circle to cover
// every pixel it touches: a pixel's half diagonal on each side, rounded up.
constexpr int kCircleCover = 2;

enum CursorMode { CursorHorizontal = 1, CursorAll = 2, CursorVertical = 3 };
} // namespace

Circlewidget::Circlewidget(QWidget *parent)
    : QWidget(parent)
    , m_nHaloRadius(ScaledLength(kHaloStartRadius))
    , m_pAnimTimer(new QTimer(this))
{
    connect(m_pAnimTimer, &QTimer::timeout, this, &Circlewidget::nextAnimationFrame);
}

void Circlewidget::setColor(const QColor &colour)
{
    m_clrMarker = colour;
}

void Circlewidget::setTextColor(const QColor &colour)
{
    m_clrText = colour;
}

bool Circlewidget::isAllPassBand() const
{
    if (m_nBandNumber < 1 || m_nBandNumber > kOutputBands || g_nCurRoute < 0 || g_nCurRoute >= kOutputChannels)
        return false;
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_CurGroup.output[g_nCurRoute].eq[m_nBandNumber - 1].nType == EQ_TYPE_ALLPASS;
}

void Circlewidget::setNumText(const QString &text)
{
    m_strText = text;
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    m_nBandNumber = ok ? n : 0;
    if (m_nBandNumber != 0 && !isAllPassBand())
        setCursor(m_bFixedFreq ? Qt::SizeVerCursor : Qt::SizeAllCursor);
    else
        setCursor(Qt::SizeHorCursor);
}

void Circlewidget::setAnimation(bool on)
{
    if (on)
        m_pAnimTimer->start(ScaledMs(kFramePeriodMs));
    else
        m_pAnimTimer->stop();
}

bool Circlewidget::isAnimating() const
{
    return m_pAnimTimer->isActive();
}

void Circlewidget::setCursorMode(int mode)
{
    switch (mode) {
    case CursorHorizontal: setCursor(Qt::SizeHorCursor); break;
    case CursorAll: setCursor(Qt::SizeAllCursor); break;
    case CursorVertical: setCursor(Qt::SizeVerCursor); break;
    default: break;
    }
}

QColor Circlewidget::fillColor() const
{
    return m_nBandNumber != 0 && isAllPassBand() ? m_clrAllPass : m_clrMarker;
}

QRect Circlewidget::haloSquare(int radius) const
{
    // An antialiased edge reaches into the pixel beyond the ellipse.
    const int reach = radius + 1;
    return QRect(width() / 2 - reach, height() / 2 - reach, 2 * reach, 2 * reach);
}

// The marker pulses for as long as its band stays selected, on a window
// nobody may be touching: a frame repaints the square its halo changes, not
// the marker (and so not the graph under it) as a whole.
QRect Circlewidget::haloChange(int radiusBefore, int opacityBefore) const
{
    if (radiusBefore == m_nHaloRadius && opacityBefore == m_nHaloOpacity)
        return QRect();
    const int radius = qMax(radiusBefore, m_nHaloRadius);
    // Wholly under the circle, which is opaque, the halo shows nothing.
    if (radius + kCircleCover <= ScaledLength(kCircleHalf))
        return QRect();
    return haloSquare(radius);
}

void Circlewidget::nextAnimationFrame()
{
    const int radiusBefore = m_nHaloRadius;
    const int opacityBefore = m_nHaloOpacity;
    const int half = width() / 2;
    if (m_nHaloRadius < half)
        ++m_nHaloRadius;
    else
        m_nHaloRadius = ScaledLength(kHaloStartRadius);
    if (m_nHaloRadius + kFadeDistance < half)
        m_nHaloOpacity = kHaloFullOpacity;
    else
        --m_nHaloOpacity;
    const QRect changed = haloChange(radiusBefore, opacityBefore);
    if (!changed.isEmpty())
        update(changed);
    if (geometry().isNull())
        m_pAnimTimer->stop();
}

// Every frame copies pictures drawn once: the circle with its label, and
// the halo at its radius and opacity. They are drawn at the pixel ratio of
// what the marker is painted on, and afresh when its look changes.
void Circlewidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Look look{fillColor(), m_clrText, m_strText, font(), size(), PaintTargetRatio(painter)};
    if (!(look == m_look)) {
        // The halo is the fill alone: a new label keeps its pictures.
        if (!look.SameHalo(m_look))
            m_haloPictures.clear();
        m_look = look;
        m_pixCircle = QPixmap();
    }
    const int r = m_nHaloRadius;
    painter.drawPixmap(haloSquare(r).topLeft(), haloPicture(r, m_nHaloOpacity));
    painter.drawPixmap(0, 0, circlePicture());
}

bool Circlewidget::Look::SameHalo(const Look &other) const
{
    return fill == other.fill && size == other.size && qFuzzyCompare(ratio, other.ratio);
}

bool Circlewidget::Look::operator==(const Look &other) const
{
    return SameHalo(other) && text == other.text && textColour == other.textColour && font == other.font;
}

QPixmap Circlewidget::newPicture(const QSize &size) const
{
    QPixmap picture(size * m_look.ratio);
    picture.setDevicePixelRatio(m_look.ratio);
    picture.fill(Qt::transparent);
    return picture;
}

const QPixmap &Circlewidget::haloPicture(int radius, int opacitySteps)
{
    const int key = radius * (kHaloFullOpacity + 1) + qBound(0, opacitySteps, kHaloFullOpacity);
    auto found = m_haloPictures.find(key);
    if (found != m_haloPictures.end())
        return *found;
    const QRect square = haloSquare(radius);
    QPixmap picture = newPicture(square.size());
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2 - square.left(), height() / 2 - square.top());
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_look.fill);
    painter.setOpacity(opacitySteps * 0.1);
    painter.drawEllipse(QRect(-radius, -radius, 2 * radius, 2 * radius));
    painter.end();
    return *m_haloPictures.insert(key, picture);
}

const QPixmap &Circlewidget::circlePicture()
{
    if (!m_pixCircle.isNull())
        return m_pixCircle;
    m_pixCircle = newPicture(size());
    QPainter painter(&m_pixCircle);
    painter.setFont(m_look.font);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2, height() / 2);
    painter.setPen(m_look.fill);
    painter.setBrush(m_look.fill);
    const int a = ScaledLength(-kCircleHalf);
    const int b = ScaledLength(kCircleSide);
    const QRect circle(a, a, b, b);
    painter.drawEllipse(circle);
    if (!m_look.text.isEmpty()) {
        painter.setPen(m_look.textColour);
        painter.drawText(circle, Qt::AlignCenter, m_look.text);
    }
    painter.end();
    return m_pixCircle;
}
