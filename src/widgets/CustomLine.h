#pragma once

#include <QColor>
#include <QWidget>

// Horizontal line: a level bar filled from the left, a frequency band on the
// response graph's frequency axis, or a plain coloured strip, by its mode.
class CustomLine : public QWidget
{
    Q_OBJECT
public:
    enum Mode { LevelMode = 1200, BandMode = 1300, LevelModeAlt = 1400 };

    explicit CustomLine(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    void setValue(int value);
    void setStartFreq(int hz);
    void setEndFreq(int hz);
    void setMode(int mode);
    void setFillColor(const QString &colour);

    int value() const { return m_nValue; }
    int startFreq() const { return m_nStartFreq; }
    int endFreq() const { return m_nEndFreq; }
    // The part of the widget the fill colour takes by the mode; empty when
    // nothing is filled.
    QRect fillRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int clampToRange(int value) const;
    bool hasLevelScale() const;

    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    int m_nStartFreq = 0;
    int m_nEndFreq = 0;
    int m_nMode = 0;
    QColor m_clrFill;
    const QColor m_clrBackground{"#2d2d2d"};
};
