#include "widgets/NumSpin.h"

#include "model/Model.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumLabel.h"
#include "widgets/WidgetKit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace {
constexpr int kSelectAllDelayMs = 20;
constexpr double kFullDelayMs = 20.0;
constexpr double kCentimetresPerMeter = 100.0;
constexpr int kLinearFreqLimit = 50;  // crossover steps of 1 Hz up to here, grid steps above
constexpr int kSlopeDbPerStep = 6;
constexpr int kDecimalsQ = 3;
constexpr int kDecimalsDelay = 3;
constexpr int kDecimalsDistance = 1;
constexpr int kDecimalsGain = 1;
constexpr int kSignificant = 6;

int truncToInt(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (x <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(x);
}

// Integer division rounding toward minus infinity (g > 0).
int floorDiv(int a, int g)
{
    return a >= 0 ? a / g : -((-a + g - 1) / g);
}

QString general(double x)
{
    return QString::number(x, 'g', kSignificant);
}

QString fixed(double x, int decimals)
{
    return QString::number(x, 'f', decimals);
}

// The reload scopes of DataErrorQuestionOnce and the quiet scopes of
// QuietDataErrors (GUI thread only).
int g_nQuestionScopes = 0;
bool g_bQuestionAsked = false;
int g_nQuietScopes = 0;

// False when a reload has asked its one question already, or inside a quiet scope.
bool MayAskDataErrorQuestion()
{
    if (g_nQuietScopes > 0)
        return false;
    if (g_nQuestionScopes == 0)
        return true;
    if (g_bQuestionAsked)
        return false;
    g_bQuestionAsked = true;
    return true;
}

bool hasOffRule(int type)
{
    switch (type) {
    case NUM_GAIN: case NUM_GAIN_DB: case NUM_LEVEL_DB: case NUM_PERCENT_DOWN: case NUM_LEVEL_DBU:
    case NUM_LEVEL: case NUM_SCALED: case NUM_SLOPE: case NUM_GAIN_DB_ALT:
        return true;
    default:
        return false;
    }
}
} // namespace

NumSpin::NumSpin(QWidget *parent)
    : QSpinBox(parent)
{
    setAlignment(Qt::AlignCenter);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setFocusPolicy(Qt::ClickFocus);
    // The value changes when the text is committed, not with each keystroke:
    // a half-typed "4" of "4000" must never become the value.
    setKeyboardTracking(false);
}

void NumSpin::setNumType(int type, bool refresh)
{
    m_nNumType = type;
    if (refresh)
        setValue(value());
}

void NumSpin::setValueRange(int min, int max)
{
    m_nCheckMin = min;
    m_nCheckMax = max;
    setRange(min, max);
}

void NumSpin::setDoubleStep(double step)
{
    m_dDoubleStep = step;
    setSingleStep(int(step));
}

void NumSpin::setDisplayOffset(double offset)
{
    m_nDisplayOffset = int(offset);
}

void NumSpin::setLinkLabel(NumLabel *label, bool linked)
{
    m_pLinkLabel = label;
    m_bLabelLinked = linked;
}

double NumSpin::scale() const
{
    // A zero scale would divide by zero; no page sets one.
    return m_dDoubleStep != 0 ? m_dDoubleStep : 1.0;
}

QString NumSpin::fieldName(int type)
{
    switch (type) {
    case NUM_Q: return tr("Q值");
    case NUM_INT: return tr("EQ频率");
    case NUM_GAIN: return tr("EQ增益");
    case NUM_GAIN_DB: return tr("通道音量");
    case NUM_DELAY_MS: case NUM_DELAY_CM: case NUM_DELAY_INCH: return tr("延时");
    case NUM_XOVER_FREQ: return tr("高低通频率");
    case NUM_LEVEL_DB: return tr("主音量");
    case NUM_MIX: return tr("混音");
    case NUM_ANGLE: return tr("低音相位");
    default: return QString();
    }
}

bool NumSpin::isDisplayOnly() const
{
    // A device reading must never offer a factory reset: such fields clamp silently.
    return m_nNumType == NUM_TEMPERATURE || isReadOnly();
}

void NumSpin::setValueChecked(int value)
{
    m_nStoredValue = value;
    if (value >= m_nCheckMin && value <= m_nCheckMax) {
        QSpinBox::setValue(value);
        return;
    }
    if (!isDisplayOnly() && MayAskDataErrorQuestion()) {
        MsgRequest request;
        request.kind = MsgRequest::DataErrorQuestion;
        request.text = tr("检测到数据错误！");
        request.informativeText = fieldName(m_nNumType) + tr("Pos数据错误：") + QString::number(value);
        request.icon = 1;
        request.buttonTexts = QStringList{tr("忽略"), tr("恢复出厂")};
        const int answer = CurrentMsgPresenter()->present(request);
        if (answer == DATA_ERROR_FACTORY_RESET && g_bConnected) {
            std::lock_guard<std::mutex> lock(g_ImageMutex);
            g_bReqFactoryReset = true;
        }
    }
    QSpinBox::setValue(m_nStoredValue);
}

DataErrorQuestionOnce::DataErrorQuestionOnce()
{
    if (g_nQuestionScopes++ == 0)
        g_bQuestionAsked = false;
}

DataErrorQuestionOnce::~DataErrorQuestionOnce()
{
    --g_nQuestionScopes;
}

QuietDataErrors::QuietDataErrors()
{
    ++g_nQuietScopes;
}

QuietDataErrors::~QuietDataErrors()
{
    --g_nQuietScopes;
}

QString NumSpin::distanceText(int value) const
{
    const double ms = valueToDelayMs(value);
    const double meters = ms * (SpeedOfSound() / 1000.0);
    const double distance = m_nNumType == NUM_DELAY_CM ? meters * kCentimetresPerMeter : meters * kMetersToInches;
    return fixed(RoundToDecimals(distance, 3), kDecimalsDistance);
}

// The unit a number type shows after its number; typed text may carry it or leave it out.
QString NumSpin::unitText() const
{
    switch (m_nNumType) {
    case NUM_GAIN_DB: case NUM_GAIN_DB_ALT: case NUM_LEVEL_DB: case NUM_INT_DB:
        return QStringLiteral("dB");
    case NUM_DELAY_MS:
        return QStringLiteral("ms");
    case NUM_DELAY_CM:
        return QStringLiteral("cm");
    case NUM_DELAY_INCH:
        return QStringLiteral("inch");
    case NUM_XOVER_FREQ: case NUM_FREQ:
        return QStringLiteral("Hz");
    case NUM_PERCENT_DOWN:
        return QStringLiteral("%");
    case NUM_ANGLE:
        return QStringLiteral("\u00B0");
    case NUM_LEVEL_DBU:
        return QStringLiteral("dBu");
    case NUM_TEMPERATURE:
        return QStringLiteral("\u00B0C");
    case NUM_SLOPE:
        return QStringLiteral("dB/Oct");
    default:
        return QString();
    }
}

// The number part of the shown text; a null text for a type without a meaning.
QString NumSpin::numberText(int v) const
{
    const double s = scale();
    const int o = m_nDisplayOffset;
    switch (m_nNumType) {
    case NUM_Q:
        return fixed(BWIndexToQ(v), kDecimalsQ);
    case NUM_INT: case NUM_MIX: case NUM_SECONDS: case NUM_SECONDS_ALT: case NUM_XOVER_FREQ: case NUM_FREQ:
    case NUM_TEMPERATURE:
        return QString::number(v);
    case NUM_GAIN: case NUM_GAIN_DB: case NUM_GAIN_DB_ALT:
        return fixed((v - o) / s, kDecimalsGain);
    case NUM_DELAY_MS:
        return fixed(RoundToDecimals(valueToDelayMs(v), kDecimalsDelay), kDecimalsDelay);
    case NUM_DELAY_CM: case NUM_DELAY_INCH:
        return distanceText(v);
    case NUM_LEVEL_DB:
        return general((v - o) / s);
    case NUM_PERCENT_DOWN:
        return general(o - v);
    case NUM_INT_DB:
        return QString::number(v - o);
    case NUM_ANGLE:
        return QString::number(2 * (v - o));
    case NUM_LEVEL_DBU: case NUM_LEVEL:
        return general(v * s - o);
    case NUM_SCALED:
        return general(v / s);
    case NUM_SLOPE:
        return QStringLiteral("-") + general(kSlopeDbPerStep * v + kSlopeDbPerStep);
    default:
        return QString();
    }
}

QString NumSpin::textFromValue(int v) const
{
    if (m_nNumType == NUM_SLOPE && v == kSlopeOff)
        return tr("关闭");
    const QString number = numberText(v);
    if (number.isNull())
        return QStringLiteral("null");
    // Times and distances keep a space before their unit.
    const bool spaced = m_nNumType == NUM_DELAY_MS || m_nNumType == NUM_DELAY_CM || m_nNumType == NUM_DELAY_INCH;
    return number + (spaced ? QStringLiteral(" ") : QString()) + unitText();
}

bool NumSpin::isOffText(const QString &text) const
{
    return text == tr("关闭");
}

// The top of the range stands for the full delay, not one step short of it.
double NumSpin::valueToDelayMs(int value) const
{
    return value == m_nCheckMax ? kFullDelayMs : value * g_dDelayStep;
}

int NumSpin::delayMsToValue(double ms) const
{
    if (ms >= kFullDelayMs)
        return m_nCheckMax;
    return truncToInt(ms / g_dDelayStep + 0.5);
}

int NumSpin::distanceToValue(double x) const
{
    const double c = SpeedOfSound();
    const double metersPerUnit = m_nNumType == NUM_DELAY_CM ? 1.0 / kCentimetresPerMeter : 1.0 / kMetersToInches;
    const double meters = x * metersPerUnit;
    const double fullMeters = c / 1000.0 * kFullDelayMs;
    double ms = 0;
    if (meters > fullMeters)
        ms = kFullDelayMs;
    else if (meters >= 0)
        ms = meters * 1000.0 / c;
    return delayMsToValue(ms);
}

int NumSpin::textToValue(const QString &text) const
{
    if (hasOffRule(m_nNumType) && isOffText(text))
        return minimum();
    const double x = TextToDouble(text);
    const double s = scale();
    const int o = m_nDisplayOffset;
    switch (m_nNumType) {
    case NUM_Q:
        return QValueToBWIndex(x);
    case NUM_INT: case NUM_XOVER_FREQ: case NUM_MIX: case NUM_SECONDS: case NUM_SECONDS_ALT:
    case NUM_TEMPERATURE: case NUM_FREQ:
        return truncToInt(x);
    case NUM_GAIN: case NUM_GAIN_DB: case NUM_LEVEL_DB: case NUM_GAIN_DB_ALT:
        return truncToInt(x * s + o + 0.5);
    case NUM_DELAY_MS:
        return x < 0 ? 0 : delayMsToValue(x);
    case NUM_DELAY_CM: case NUM_DELAY_INCH:
        return distanceToValue(x);
    case NUM_PERCENT_DOWN:
        return truncToInt(o - x);
    case NUM_INT_DB:
        // Read as every other field reads its number: "-2.0dB" is -2 dB, and a
        // fraction is cut as the plain integer fields cut it.
        return truncToInt(x) + o;
    case NUM_ANGLE:
        return truncToInt(x) / 2 + o;
    case NUM_LEVEL_DBU: case NUM_LEVEL:
        return truncToInt((x + o) / s);
    case NUM_SCALED:
        return truncToInt(x * s);
    case NUM_SLOPE:
        return truncToInt(std::abs(x) / kSlopeDbPerStep - 1);
    default:
        return 0;
    }
}

int NumSpin::valueFromText(const QString &text) const
{
    int typed = 0;
    return readTypedText(text, typed) ? typed : value();
}

// The number a text holds when it reads wholly as one of this field: a plain
// decimal number, with or without the field's own unit (in any case) and with
// spaces around them. Letters, a comma, a second number or nothing at all do
// not, and a field of a type without a meaning, which shows "null", holds none.
bool NumSpin::typedNumber(const QString &text, QString &number) const
{
    if (numberText(value()).isNull())
        return false;
    QString t = text.trimmed();
    const QString unit = unitText();
    if (!unit.isEmpty() && t.endsWith(unit, Qt::CaseInsensitive))
        t.chop(unit.size());
    t = t.trimmed();
    // An optional minus, up to nine digits, an optional point and up to nine
    // more, with at least one digit somewhere.
    static const QRegularExpression plainNumber(QStringLiteral("\\A(?=.*[0-9])-?[0-9]{0,9}\\.?[0-9]{0,9}\\z"));
    if (!plainNumber.match(t).hasMatch())
        return false;
    number = t;
    return true;
}

// The raw value of a typed text (the toolkit's prefix and suffix included),
// or false when the text is no number of this field and no special-value text.
bool NumSpin::readTypedText(const QString &text, int &value) const
{
    if (!specialValueText().isEmpty() && text == specialValueText()) {
        value = minimum();
        return true;
    }
    QString clean = text;
    if (!prefix().isEmpty() && clean.startsWith(prefix()))
        clean.remove(0, prefix().size());
    if (!suffix().isEmpty() && clean.endsWith(suffix()))
        clean.chop(suffix().size());
    if (hasOffRule(m_nNumType) && isOffText(clean.trimmed())) {
        value = minimum();
        return true;
    }
    QString number;
    if (!typedNumber(clean, number))
        return false;
    value = textToValue(number);
    return true;
}

// Every keystroke is kept: a letter refused here would leave a number the
// installer never typed ("4k" read as 4). Only a text the field can read is
// acceptable; for any other the commit shows the field's value again.
QValidator::State NumSpin::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    int typed = 0;
    return readTypedText(input, typed) ? QValidator::Acceptable : QValidator::Intermediate;
}

int NumSpin::stepFreqGrid()
{
    const int i = FindFreqIndex(m_nStoredValue);
    const int last = kFreqPoints - 1;
    int next = 0;
    if (m_bStepUp) {
        next = int(g_dFreqTable[i == last ? last : i + 1]);
        next = qMin(next, m_nCheckMax);
    } else {
        next = int(g_dFreqTable[i == 0 ? 0 : i - 1]);
        next = qMax(next, m_nCheckMin);
    }
    m_nStoredValue = next;
    return next;
}

int NumSpin::steppedValue(int v, bool up)
{
    m_bStepUp = up;
    m_nStoredValue = v;
    switch (m_nNumType) {
    case NUM_GAIN: {
        const int g = g_nEQGainStep > 0 ? g_nEQGainStep : 1;
        // To the nearest multiple of the gain step beyond v, also from a value off the
        // step grid: 603 with step 5 goes down to 600, not past it to 595.
        return up ? g * (floorDiv(v, g) + 1) : g * (floorDiv(v + g - 1, g) - 1);
    }
    case NUM_XOVER_FREQ:
        if (v <= kLinearFreqLimit)
            return up ? v + 1 : v - 1;
        return stepFreqGrid();
    case NUM_PERCENT_DOWN:
        return up ? v - 1 : v + 1;
    case NUM_SCALED:
        return up ? truncToInt(v + m_dDoubleStep) : truncToInt(v - m_dDoubleStep);
    default:
        return up ? v + 1 : v - 1;
    }
}

void NumSpin::stepUpValue()
{
    QSpinBox::setValue(steppedValue(value(), true));
    emit spinValue_Changed(value(), m_nRoute);
}

void NumSpin::stepDownValue()
{
    QSpinBox::setValue(steppedValue(value(), false));
    emit spinValue_Changed(value(), m_nRoute);
}

void NumSpin::stepBy(int steps)
{
    if (steps == 0)
        return;
    const bool up = steps > 0;
    for (int i = 0; i < qAbs(steps); ++i)
        QSpinBox::setValue(steppedValue(value(), up));
    emit spinValue_Changed(value(), m_nRoute);
}

QAbstractSpinBox::StepEnabled NumSpin::stepEnabled() const
{
    // A read-only field only shows a value; keys and the wheel must not change it.
    if (isReadOnly())
        return StepNone;
    // Both directions always: a step at a range end still reports, and type 9 steps
    // against the value's direction.
    return StepUpEnabled | StepDownEnabled;
}

void NumSpin::commitText()
{
    int typed = 0;
    if (!readTypedText(lineEdit()->text(), typed)) {
        // Not a number of this field: it shows its value again and reports
        // nothing, so nothing reaches the image or the device.
        QSpinBox::setValue(value());
        return;
    }
    QSpinBox::setValue(typed);
    emit spinValue_Changed(value(), m_nRoute);
}

void NumSpin::wheelEvent(QWheelEvent *event)
{
    // An unfocused field lets the page under the mouse scroll.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QSpinBox::wheelEvent(event);
}

void NumSpin::focusInEvent(QFocusEvent *event)
{
    if (hasFocus()) {
        if (m_bLabelLinked && m_pLinkLabel)
            m_pLinkLabel->showFocusColor();
        QTimer::singleShot(ScaledMs(kSelectAllDelayMs), this, [this] {
            if (hasFocus())
                selectAll();
        });
        emit spinClicked(m_nRoute);
    }
    QSpinBox::focusInEvent(event);
}

void NumSpin::focusOutEvent(QFocusEvent *event)
{
    if (!hasFocus()) {
        commitText();
        if (m_bLabelLinked && m_pLinkLabel)
            m_pLinkLabel->showNormalColor();
        emit spinFocusOut();
    }
    clearFocus();
    QSpinBox::focusOutEvent(event);
}
