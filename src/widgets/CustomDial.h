#pragma once

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

// Rotary knob: a background picture and a needle (a picture, or a drawn white
// needle) turned about the centre. 0 and 360 degrees point down, 90 left,
// 180 up and 270 right; a left-button drag turns it and maps the angle onto
// the value range.
class CustomDial : public QWidget
{
    Q_OBJECT
public:
    explicit CustomDial(QWidget *parent = nullptr);

    void setAngleRange(int lower, int upper);
    void setRange(int minimum, int maximum);
    void setValue(int v);
    void setBackgroundImage(const QString &path);
    void setNeedleImage(const QString &path);
    void setFocusWidget(QWidget *widget);

    int value() const { return m_nValue; }
    int angle() const { return m_nAngle; }
    int minimumAngle() const { return m_nMinAngle; }
    int maximumAngle() const { return m_nMaxAngle; }

    // Dial angle of a point in a widget of the given size.
    static int AngleFromPos(const QPointF &pos, const QSize &size);

signals:
    void valueChanged(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A value range or an angle span of 0 would divide by zero: such a dial
    // draws nothing and does not turn.
    bool isUsable() const;
    void turnBy(int degrees);
    void drawNeedle(QPainter &painter) const;

    bool m_bPressed = false;
    int m_nMinAngle = 0;
    int m_nMaxAngle = 360;
    int m_nValue = 0;
    int m_nAngle = 0;
    int m_nLastMouseAngle = 0;
    int m_nMinValue = 0;
    int m_nMaxValue = 100;
    QString m_strBackground;
    QString m_strNeedle;
    QPixmap m_pixBackground;
    QPixmap m_pixNeedle;
    QPointer<QWidget> m_pFocusWidget;
};
