#pragma once

#include <QSpinBox>

class NumLabel;

// Number types of NumSpin: how the raw image value is shown, parsed and stepped.
enum NumSpinType {
    NUM_Q = 0,             // bandwidth index shown as Q
    NUM_INT = 1,           // plain integer
    NUM_GAIN = 2,          // gain code, no unit, steps of g_nEQGainStep
    NUM_GAIN_DB = 3,       // gain in dB
    NUM_DELAY_MS = 4,      // delay in milliseconds
    NUM_DELAY_CM = 5,      // delay as distance in centimetres
    NUM_DELAY_INCH = 6,    // delay as distance in inches
    NUM_XOVER_FREQ = 7,    // crossover frequency, grid steps above 50 Hz
    NUM_LEVEL_DB = 8,      // level in dB, general format
    NUM_PERCENT_DOWN = 9,  // percentage counted down from the offset
    NUM_INT_DB = 10,       // integer dB
    NUM_MIX = 11,          // plain integer
    NUM_SECONDS = 12,      // plain integer
    NUM_ANGLE = 13,        // angle in steps of 2 degrees
    NUM_LEVEL_DBU = 14,    // level in dBu
    NUM_LEVEL = 15,        // level without unit
    NUM_SECONDS_ALT = 16,  // plain integer
    NUM_SCALED = 17,       // value divided by the double step
    NUM_TEMPERATURE = 18,  // temperature in degrees Celsius (display only)
    NUM_SLOPE = 19,        // filter slope index shown as dB/Oct
    NUM_FREQ = 30,         // frequency
    NUM_GAIN_DB_ALT = 32,  // gain in dB
};

// Numeric field of every editor: holds the raw image value, shows and parses it by its
// number type.
class NumSpin : public QSpinBox
{
    Q_OBJECT
public:
    explicit NumSpin(QWidget *parent = nullptr);

    void setNumType(int type, bool refresh);
    int numType() const { return m_nNumType; }
    void setValueRange(int min, int max);
    void setDoubleStep(double step);
    void setDisplayOffset(double offset);
    void setLinkLabel(NumLabel *label, bool linked);
    void setValueChecked(int value);
    void stepUpValue();
    void stepDownValue();
    void commitText();
    int textToValue(const QString &text) const;

    QString textFromValue(int value) const override;
    int valueFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void stepBy(int steps) override;

    // Field name of the data-error question for a number type (translated).
    static QString fieldName(int type);

signals:
    void spinValue_Changed(int value, int Route = -1);
    void spinClicked(int Route = -1);
    void spinFocusOut();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    StepEnabled stepEnabled() const override;

private:
    int steppedValue(int value, bool up);
    int stepFreqGrid();
    bool isDisplayOnly() const;
    bool isOffText(const QString &text) const;
    QString unitText() const;
    QString numberText(int value) const;
    bool typedNumber(const QString &text, QString &number) const;
    bool readTypedText(const QString &text, int &value) const;
    QString distanceText(int value) const;
    int distanceToValue(double x) const;
    int delayMsToValue(double ms) const;
    double valueToDelayMs(int value) const;
    double scale() const;

    NumLabel *m_pLinkLabel = nullptr;
    int m_nStoredValue = 0;
    int m_nNumType = 0;
    int m_nCheckMin = 0;
    int m_nCheckMax = 0;
    double m_dDoubleStep = 1.0;
    int m_nDisplayOffset = 0;
    bool m_bStepUp = false;
    bool m_bLabelLinked = false;
    int m_nRoute = -1;
};

// While one is alive, the data-error question is asked at most once, however many
// fields a reload finds out of range; the others show their clamped value quietly.
// Scopes nest: the outermost one decides.
class DataErrorQuestionOnce
{
public:
    DataErrorQuestionOnce();
    ~DataErrorQuestionOnce();
    DataErrorQuestionOnce(const DataErrorQuestionOnce &) = delete;
    DataErrorQuestionOnce &operator=(const DataErrorQuestionOnce &) = delete;
};

// While one is alive, no data-error question is asked at all: fields show the
// clamped value quietly. For pages made after the window is up, which show the
// image as it stands, perhaps half way through a device read: its reload, or
// the page's own switch, is where the user is asked.
class QuietDataErrors
{
public:
    QuietDataErrors();
    ~QuietDataErrors();
    QuietDataErrors(const QuietDataErrors &) = delete;
    QuietDataErrors &operator=(const QuietDataErrors &) = delete;
};
