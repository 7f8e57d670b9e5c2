/*
 * Paints a tile: the background picture, the channel's speaker-type name in the top band, and the
 * delay in the two units not currently displayed. setChannel caches the three delay texts, read
 * under g_ImageMutex. Each paint reads the speaker type afresh under the same lock, so the name
 * follows edits while the delays wait for the next setChannel.
 */
#include "pages/delay/DelayArrowWidget.h"

#include "model/Model.h"
#include "pages/delay/DelayText.h"
#include "widgets/WidgetKit.h"

#include <QPainter>

namespace {
const QSize kTileSize(85, 86);
constexpr int kNameHeight = 30;
constexpr int kValueX = 8;
constexpr int kUnitX = 48;
constexpr int kUnitRightMargin = 6;
constexpr int kFirstBaseline = 50;
constexpr int kSecondBaseline = 75;
} // namespace

DelayArrowWidget::DelayArrowWidget(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    InitUnitNames();
    setFixedSize(ScaledSize(kTileSize));
    // The picture is loaded at the fixed size, so this must follow setFixedSize.
    m_pixTile = LoadPixmapToSize(g_strThemePath + "Sound/DelayAllUint", size());
}

void DelayArrowWidget::InitUnitNames()
{
    m_strMsName = tr("毫秒");
    m_strCmName = tr("厘米");
    m_strInchName = tr("英寸");
}

void DelayArrowWidget::setChannel(int ch)
{
    m_nChannel = ch;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // All three texts are taken under one lock, so they describe the same delay code.
        m_strMs = DelayText(ch, DELAY_UNIT_MS);
        m_strCm = DelayText(ch, DELAY_UNIT_CM);
        m_strInch = DelayText(ch, DELAY_UNIT_INCH);
    }
    update();
}

void DelayArrowWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.drawPixmap(rect(), m_pixTile);
    painter.setPen(QColor("#fff"));
    // An invalid channel shows the name of type 0.
    const int type = WithImageLock([this] { return IsValidChannel(m_nChannel) ? ChannelSpeakerType(m_nChannel) : 0; });
    painter.drawText(QRect(0, 0, width(), ScaledLength(kNameHeight)), Qt::AlignCenter, SpeakerTypeName(type));

    // The two units other than the one the program displays.
    struct Pair {
        const QString *value;
        const QString *unit;
    };
    Pair pairs[2] = {};
    switch (g_nDelayUnit) {
    case DELAY_UNIT_MS: pairs[0] = {&m_strCm, &m_strCmName}; pairs[1] = {&m_strInch, &m_strInchName}; break;
    case DELAY_UNIT_CM: pairs[0] = {&m_strMs, &m_strMsName}; pairs[1] = {&m_strInch, &m_strInchName}; break;
    case DELAY_UNIT_INCH: pairs[0] = {&m_strMs, &m_strMsName}; pairs[1] = {&m_strCm, &m_strCmName}; break;
    // With an unknown display unit only the picture and the name are drawn.
    default: return;
    }
    const int baselines[2] = {kFirstBaseline, kSecondBaseline};
    for (int i = 0; i < 2; ++i) {
        const int y = ScaledLength(baselines[i]);
        painter.drawText(ScaledLength(kValueX), y, *pairs[i].value);
        // A unit name longer than the Chinese one moves left rather than
        // running into the tile's edge.
        const int unitRoom = width() - ScaledLength(kUnitRightMargin) - painter.fontMetrics().horizontalAdvance(*pairs[i].unit);
        // Unscaled, in an 85-pixel tile a unit 40 pixels wide has room up to 39, so it starts at
        // 39 instead of 48.
        painter.drawText(qMin(ScaledLength(kUnitX), unitRoom), y, *pairs[i].unit);
    }
}
