/*
 * Paints a progress bar from a back picture stretched over the widget and a front picture
 * stretched over the done share, then emits that share as percentage text on every paint. Its own
 * maximum and value drive painting; only the maximum is passed on to QProgressBar.
 */
#include "widgets/RadiusProgressBar.h"

#include "model/Model.h"

#include <QPainter>

namespace {
constexpr double kFullPercent = 100.0;
constexpr int kPercentDecimals = 2;
} // namespace

RadiusProgressBar::RadiusProgressBar(QWidget *parent)
    : QProgressBar(parent)
    , m_pixBack(g_strThemePath + QStringLiteral("Processbar/radius_back"))
    , m_pixFront(g_strThemePath + QStringLiteral("Processbar/radius_front"))
{
    QProgressBar::setMinimum(0);
}

void RadiusProgressBar::setMaxValue(int max)
{
    m_nMax = max;
    // A maximum of 400 gives 0.25 per unit, so value 100 shows "25.00%"; a maximum of 0 gives 0.
    m_dPercentPerUnit = max != 0 ? kFullPercent / max : 0.0;
    QProgressBar::setMaximum(max);
}

void RadiusProgressBar::setCurValue(int value)
{
    m_nValue = value;
    update();
}

int RadiusProgressBar::frontWidth() const
{
    if (m_nMax == 0)
        return 0;
    // A value outside 0..maximum neither mirrors nor overruns the back picture.
    return qBound(0, int(double(width()) * m_nValue / m_nMax), width());
}

QString RadiusProgressBar::percentText() const
{
    return QStringLiteral("%1%").arg(m_nValue * m_dPercentPerUnit, 0, 'f', kPercentDecimals);
}

void RadiusProgressBar::paintEvent(QPaintEvent *)
{
    if (m_nMax == 0)
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), m_pixBack);
    // The front picture is scaled into the narrower rectangle, not cropped.
    painter.drawPixmap(QRect(0, 0, frontWidth(), height()), m_pixFront);
    emit showCurPos(percentText());
}
