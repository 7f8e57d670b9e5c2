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

void Circlewidget::nextAnimationFrame()
{
    const int half = width() / 2;
    if (m_nHaloRadius < half)
        ++m_nHaloRadius;
    else
        m_nHaloRadius = ScaledLength(kHaloStartRadius);
    if (m_nHaloRadius + kFadeDistance < half)
        m_nHaloOpacity = kHaloFullOpacity;
    else
        --m_nHaloOpacity;
    update();
    if (geometry().isNull())
        m_pAnimTimer->stop();
}

void Circlewidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2, height() / 2);
    const QColor fill = fillColor();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.setOpacity(m_nHaloOpacity * 0.1);
    const int r = m_nHaloRadius;
    painter.drawEllipse(QRect(-r, -r, 2 * r, 2 * r));
    painter.setOpacity(1.0);
    painter.setPen(fill);
    const int a = ScaledLength(-kCircleHalf);
    const int b = ScaledLength(kCircleSide);
    const QRect circle(a, a, b, b);
    painter.drawEllipse(circle);
    if (m_strText.isEmpty())
        return;
    painter.setPen(m_clrText);
    painter.drawText(circle, Qt::AlignCenter, m_strText);
}
