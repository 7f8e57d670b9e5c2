/*
 * Declares a picture-drawn slider whose range, page step, margins and pictures are set by calls
 * before use, with setGrooveImages also fixing its size and axis. Private helpers turn that
 * geometry into handle positions that painting and mouse handling share.
 */
#pragma once

#include <QPixmap>
#include <QWidget>

// Fader painted from theme pictures: groove, filled groove revealed up to the handle,
// handle and pressed handle. Vertical when the groove picture is at least as high as wide.
class PixmapSlider : public QWidget
{
    Q_OBJECT
public:
    explicit PixmapSlider(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    // notify chooses whether valueChanged is emitted; the widget repaints either way.
    void setValue(int value, bool notify);
    int value() const { return m_nValue; }
    int minimum() const { return m_nMin; }
    int maximum() const { return m_nMax; }
    void stepUp();
    void stepDown();
    // The step taken by stepUp, stepDown and each press.
    void setPageStep(int step) { m_nPageStep = step; }
    int pageStep() const { return m_nPageStep; }
    void setFocusWidget(QWidget *widget, bool enable);
    void setMargins(int left, int top, int right, int bottom);
    void setThumbImages(const QString &handle, const QString &pressedHandle);
    void setGrooveImages(const QString &groove, const QString &filled);
    void setMouseLocked(bool locked);
    bool isVertical() const { return m_bVertical; }
    bool isPressedLook() const { return m_bPressedLook; }

    // Centre of the handle along the travel axis for a value, in widget pixels.
    int valueToPixel(int value) const;
    // The pixel is a handle centre along the travel axis, as valueToPixel returns it.
    int pixelToValue(int pixel) const;
    QRect handleRect() const;

signals:
    void sliderClicked();
    void valueChanged(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int travelLength() const;
    int centreMin() const;
    int centreMax() const;
    int handleHalfAlongAxis() const;
    int clampToTravel(int centre) const;
    int axisCoordinate(const QPointF &pos) const;
    bool hasUsableGeometry() const;
    void stepTowardPress(int target);

    bool m_bPressedLook = false;
    bool m_bPressed = false;
    bool m_bHandleGrabbed = false;
    bool m_bMouseLocked = false;
    // Signed distance from the handle centre to the press along the axis, subtracted from every
    // drag position.
    int m_nGrabOffset = 0;
    bool m_bVertical = false;
    int m_nPageStep = 1;
    int m_nValue = 0;
    // Both are 0 until setRange, which keeps the handle at the start of travel.
    int m_nMax = 0;
    int m_nMin = 0;
    int m_nHandleHeight = 0;
    int m_nHandleWidth = 0;
    bool m_bFocusWidget = false;
    QWidget *m_pFocusWidget = nullptr;
    QPixmap m_pixGroove;
    QPixmap m_pixFilled;
    QPixmap m_pixHandle;
    QPixmap m_pixHandlePressed;
    QRect m_rcGroove;
    // Refreshed from the current value by each press and each paint.
    QRect m_rcHandle;
    QRect m_rcFilled;
    // Stored already scaled by setMargins.
    int m_nLeftMargin = 0;
    int m_nRightMargin = 0;
    int m_nTopMargin = 0;
    int m_nBottomMargin = 0;
};
