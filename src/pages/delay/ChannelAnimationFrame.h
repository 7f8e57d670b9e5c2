#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A rectangle in one colour whose opacity pulses between 0.2 and 1.0 while it is
// switched on.
class ChannelAnimationFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 120;
    static constexpr int kTopLevel = 10;
    static constexpr int kBottomLevel = 2;

    explicit ChannelAnimationFrame(QWidget *parent = nullptr);

    void setAnimating(bool on);
    bool isAnimating() const { return m_timer.isActive(); }
    int level() const { return m_nLevel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void nextAnimationFrame();

private:
    int m_nLevel = kTopLevel;
    bool m_bFalling = false;
    QColor m_colour{"#053154"};
    QTimer m_timer;
};
