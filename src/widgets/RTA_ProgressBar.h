#pragma once

#include <QWidget>

class QTimer;

// Vertical level meter: a gradient bar that jumps up to each new value and
// falls one unit every 20 ms, and a peak line that falls one unit every 100 ms.
class RTA_ProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit RTA_ProgressBar(QWidget *parent = nullptr);

    void setRange(int min, int max);
    void setValue(int v);

    int value() const { return m_nValue; }
    int barLevel() const { return m_nBarLevel; }
    int lineLevel() const { return m_nLineLevel; }
    bool isBarFalling() const;
    bool isLineFalling() const;

private slots:
    void RTA_Buffer();
    void RTALine_Buffer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_pLineTimer;
    QTimer *m_pBarTimer;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nValue = 0;
    int m_nMin = 0;
    int m_nMax = 60;
    double m_dPixelsPerUnit = 0.0;
    int m_nLineLevel = 0;
    int m_nBarLevel = 0;
};
