#pragma once

#include <QPointer>
#include <QSlider>

// Slider with single steps for the keyboard routing; a left press can hand
// the keyboard focus to another widget (the field that shows its value).
class CustomSlider : public QSlider
{
    Q_OBJECT
public:
    explicit CustomSlider(QWidget *parent = nullptr);

    void setSliderValue(int value);
    void setSliderRange(int min, int max);
    void setFocusWidget(QWidget *widget, bool redirect);
    void stepUp();
    void stepDown();

signals:
    void sliderClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_nValue = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    bool m_bFocusRedirect = false;
    QPointer<QWidget> m_pFocusWidget;
};
