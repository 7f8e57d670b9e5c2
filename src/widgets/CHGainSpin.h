#pragma once

#include <QSpinBox>

class QRegExpValidator;

// Circular gain field: the value shown in steps with an offset (value / step −
// offset), and a ring around it that sweeps clockwise from six o'clock by the
// share of the maximum.
class CHGainSpin : public QSpinBox
{
    Q_OBJECT
public:
    explicit CHGainSpin(QWidget *parent = nullptr);

    void setValueRange(int min, int max);
    void setStep(int step);
    void setOffset(int offset);
    void setSpinValue(int value, bool notify);
    void stepUpValue();
    void stepDownValue();
    // Takes the typed text: (text + offset) × step.
    void commitText();

    int storedValue() const { return m_nStoredValue; }
    // Degrees of the ring for the stored value; 0 while the maximum is 0.
    int sweepAngle() const;

    QValidator::State validate(QString &input, int &pos) const override;
    QString textFromValue(int value) const override;
    int valueFromText(const QString &text) const override;
    void stepBy(int steps) override;

signals:
    void spinClicked();
    void spinValue_Changed();
    void rightButtonClicked(QPoint pos);

private slots:
    void RightButtonMenuClicked(QPoint mPos);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void storeAndSet(int value);

    QRegExpValidator *m_pValidator;
    int m_nAngle = 0;
    int m_nMax = 100;
    int m_nMin = 0;
    int m_nStep = 1;
    int m_nOffset = 0;
    int m_nStoredValue = 0;
};
