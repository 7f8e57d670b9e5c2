/*
 * Draws a flat, unfocusable push button only from pictures and turns raw mouse input into its own
 * signals. setImages loads the picture sets and fixes the widget to the normal picture's size. At
 * each paint, currentPicture uses the selected, muted and hover flags to pick one picture. A left
 * press starts m_clickTimer, and only its timeout reports mouseClicked, so a double click arriving
 * first stops the timer and reports doubleClicked alone. Right release, enter and leave report
 * their own signals, and enter and leave also notify HoverWatch.
 */
#include "widgets/MuteButton.h"

#include "widgets/HoverWatch.h"
#include "widgets/WidgetKit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

namespace {
// Long enough for the second press of a double click to cancel the single click.
constexpr int kClickDelayMs = 200;
// Passed to QPixmapCache::setCacheLimit, whose limit is in kilobytes and covers the whole
// application's cache, not just this button.
constexpr int kPixmapCacheKb = 1;
} // namespace

MuteButton::MuteButton(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QString::fromLatin1(kTransparentButtonSheet));
    QPixmapCache::setCacheLimit(kPixmapCacheKb);
    // The timer is not single-shot, so slotTimerTimeOut stops it to report exactly one click per
    // press.
    connect(&m_clickTimer, &QTimer::timeout, this, &MuteButton::slotTimerTimeOut);
}

void MuteButton::setImages(const QString &normal, const QString &hover, const QString &selected,
                           const QString &mutedNormal, const QString &mutedHover,
                           const QString &mutedSelected)
{
    if (m_bFixedPicSize) {
        m_pixNormal = LoadPixmapToSize(normal, m_picSize);
        m_pixHover = LoadPixmapToSize(hover, m_picSize);
        m_pixSelected = LoadPixmapToSize(selected, m_picSize);
    } else {
        m_pixNormal = LoadScaledPixmap(normal);
        const QSize size = m_pixNormal.size();
        // The other pictures are loaded to the normal picture's size, so paintEvent can centre any
        // of them with the normal picture's offsets.
        m_pixHover = LoadPixmapToSize(hover, size);
        m_pixSelected = LoadPixmapToSize(selected, size);
        m_pixMutedNormal = LoadPixmapToSize(mutedNormal, size);
        m_pixMutedHover = LoadPixmapToSize(mutedHover, size);
        m_pixMutedSelected = LoadPixmapToSize(mutedSelected, size);
    }
    const QSize size = m_pixNormal.size();
    setFixedSize(size);
}

void MuteButton::setImageSize(int w, int h)
{
    m_bFixedPicSize = true;
    m_picSize = QSize(ScaledLength(w), ScaledLength(h));
}

void MuteButton::setCheckedState(bool on, bool notify)
{
    if (m_bSelected != on) {
        m_bSelected = on;
        update();
    }
    if (notify)
        emit mouseEntered();
}

void MuteButton::setMuteState(bool muted, bool notify)
{
    if (m_bMuted != muted) {
        m_bMuted = muted;
        update();
    }
    if (notify)
        emit mouseEntered();
}

void MuteButton::mousePressEvent(QMouseEvent *event)
{
    // No base call: the button never shows a pressed state nor emits clicked().
    if (event->button() == Qt::LeftButton)
        m_clickTimer.start(ScaledMs(kClickDelayMs));
}

void MuteButton::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->localPos().toPoint()));
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so the timer
// is not restarted, and stopping it drops the pending single click.
void MuteButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_clickTimer.stop();
        emit doubleClicked();
    }
}

void MuteButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    if (isEnabled()) {
        m_bHover = true;
        update();
        HoverWatch::Entered(this);
    }
}

void MuteButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    HoverWatch::Left(this);
    m_bHover = false;
    update();
    emit mouseLeaved();
}

void MuteButton::slotTimerTimeOut()
{
    m_clickTimer.stop();
    emit mouseClicked();
}

const QPixmap &MuteButton::currentPicture() const
{
    // Selected wins over hover: a selected button shows its selected picture whether or not the
    // mouse is over it.
    if (m_bSelected)
        return m_bMuted ? m_pixMutedSelected : m_pixSelected;
    if (m_bMuted)
        return m_bHover ? m_pixMutedHover : m_pixMutedNormal;
    return m_bHover ? m_pixHover : m_pixNormal;
}

void MuteButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    if (m_pixNormal.isNull()) {
        painter.setPen(Qt::transparent);
        painter.setBrush(palette().window());
        painter.drawRect(rect());
        return;
    }
    const QPixmap &pix = currentPicture();
    // Centred: a 40 pixel wide button with a 32 pixel picture draws it at x = 4.
    if (!pix.isNull())
        painter.drawPixmap((width() - m_pixNormal.width()) / 2, (height() - m_pixNormal.height()) / 2, pix);
}
