#pragma once

#include <QPixmap>
#include <QWidget>

// Circular progress: a picture ring swept clockwise from twelve o'clock over a
// background ring, with "数据处理中" in the middle.
class QCustomProgressbar : public QWidget
{
    Q_OBJECT
public:
    explicit QCustomProgressbar(QWidget *parent = nullptr);

    void setPersent(int value);
    void setMaxRange(int max);
    int value() const { return m_nValue; }
    int maximum() const { return m_nMax; }
    // Degrees of the filled sweep for the current value.
    int sweepAngle() const;

signals:
    void hideShade();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void ResetPersent();

private:
    void loadPictures(const QSize &target);

    int m_nAngle = 0;
    int m_nValue = 0;
    int m_nMax = 100;
    // Scaled once per widget size, not on every paint.
    QSize m_picSize;
    QPixmap m_pixBack;
    QPixmap m_pixFront;
};
