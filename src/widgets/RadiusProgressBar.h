#pragma once

#include <QPixmap>
#include <QProgressBar>

// Progress bar drawn from two theme pictures: the back over the whole bar and
// the front over the done share; each paint reports the share as a text.
class RadiusProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit RadiusProgressBar(QWidget *parent = nullptr);

    void setMaxValue(int max);
    void setCurValue(int value);

    // The width the front picture takes at the current value; 0 while the maximum is 0.
    int frontWidth() const;
    // "25.00%" for a quarter.
    QString percentText() const;

signals:
    void showCurPos(QString text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_nMax = 100;
    int m_nValue = 0;
    // Matches the default maximum, so the text is right before setMaxValue.
    double m_dPercentPerUnit = 1.0;
    QPixmap m_pixBack;
    QPixmap m_pixFront;
};
