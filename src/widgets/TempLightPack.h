#pragma once

#include <QWidget>

// Striped green-yellow-red level bar (the device temperature).
class TempLightPack : public QWidget
{
    Q_OBJECT
public:
    explicit TempLightPack(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    void setValue(int value);
    int value() const { return m_nValue; }
    // Width in pixels of the filled part at the current size.
    int filledWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nValue = 0;
    int m_nMin = 0;
    int m_nMax = 100;
    double m_dPixelsPerUnit = 0;
};
