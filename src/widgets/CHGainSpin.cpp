#include "widgets/CHGainSpin.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegExpValidator>
#include <QWheelEvent>

namespace {
const QColor kDiscColour("#26333b");
const QColor kSweepDisabled("#32414c");
const QColor kSweepEnabled(49, 154, 244);
const QColor kInnerDisc(26, 33, 39);
constexpr int kRingWidth = 3;
constexpr int kFullTurn = 360;
// Six o'clock in the painter's angles (counter-clockwise from three o'clock).
constexpr int kSixOClock = 270;
constexpr int kQtAngleUnits = 16;
} // namespace

CHGainSpin::CHGainSpin(QWidget *parent)
    : QSpinBox(parent)
    , m_pValidator(new QRegExpValidator(QRegExp(QStringLiteral("-?[0-9]?[0-9]")), this))
{
    // The field starts on the range its members describe.
    QSpinBox::setRange(m_nMin, m_nMax);
    connect(this, &QWidget::customContextMenuRequested, this, &CHGainSpin::RightButtonMenuClicked);
}

void CHGainSpin::setValueRange(int min, int max)
{
    m_nMin = min;
    m_nMax = max;
    QSpinBox::setRange(min, max);
}

void CHGainSpin::setStep(int step)
{
    m_nStep = step;
}

void CHGainSpin::setOffset(int offset)
{
    m_nOffset = offset;
}

// The ring follows what the field holds, so a value outside the range never
// sweeps past the full circle.
void CHGainSpin::storeAndSet(int value)
{
    QSpinBox::setValue(value);
    m_nStoredValue = QSpinBox::value();
    update();
}

void CHGainSpin::setSpinValue(int value, bool notify)
{
    storeAndSet(value);
    if (notify)
        emit spinValue_Changed();
}

void CHGainSpin::stepUpValue()
{
    if (m_nStep == 0)
        return;
    storeAndSet(qMin(value() + m_nStep, m_nMax));
    emit spinValue_Changed();
}

void CHGainSpin::stepDownValue()
{
    if (m_nStep == 0)
        return;
    storeAndSet(qMax(value() - m_nStep, m_nMin));
    emit spinValue_Changed();
}

void CHGainSpin::commitText()
{
    if (m_nStep == 0)
        return;
    storeAndSet(valueFromText(lineEdit()->text()));
    emit spinValue_Changed();
}

int CHGainSpin::sweepAngle() const
{
    if (m_nMax == 0)
        return 0;
    return m_nStoredValue * kFullTurn / m_nMax;
}

QValidator::State CHGainSpin::validate(QString &input, int &pos) const
{
    return m_pValidator->validate(input, pos);
}

QString CHGainSpin::textFromValue(int value) const
{
    if (m_nStep == 0)
        return QString();
    return QString::number(value / m_nStep - m_nOffset);
}

// The inverse of textFromValue, so that Return and focus out read the typed
// text the same way.
int CHGainSpin::valueFromText(const QString &text) const
{
    bool ok = false;
    int n = text.toInt(&ok, 10);
    if (!ok)
        n = 0;
    return (n + m_nOffset) * m_nStep;
}

// The arrow keys and the wheel step by the field's own step.
void CHGainSpin::stepBy(int steps)
{
    for (int i = 0; i < qAbs(steps); ++i) {
        if (steps > 0)
            stepUpValue();
        else
            stepDownValue();
    }
}

void CHGainSpin::RightButtonMenuClicked(QPoint mPos)
{
    emit rightButtonClicked(mapToGlobal(mPos));
}

void CHGainSpin::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QSpinBox::wheelEvent(event);
}

void CHGainSpin::focusInEvent(QFocusEvent *event)
{
    emit spinClicked();
    QSpinBox::focusInEvent(event);
}

void CHGainSpin::focusOutEvent(QFocusEvent *event)
{
    commitText();
    QSpinBox::focusOutEvent(event);
}

void CHGainSpin::paintEvent(QPaintEvent *)
{
    if (m_nMax == 0)
        return;
    m_nAngle = sweepAngle();
    const int side = qMin(width(), height());
    const QRect square(0, 0, side, side);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDiscColour);
    painter.drawEllipse(square);
    painter.setBrush(isEnabled() ? kSweepEnabled : kSweepDisabled);
    // Counter-clockwise from the end point back to six o'clock: the sweep grows clockwise.
    painter.drawPie(square, (kSixOClock - m_nAngle) * kQtAngleUnits, m_nAngle * kQtAngleUnits);
    painter.setBrush(kInnerDisc);
    painter.drawEllipse(square.adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth));
}
