#pragma once

#include <QWidget>

class QTimer;

// Pulsing signal dot: a green disc whose opacity runs down from full to a
// fifth and back while the animation runs.
class SignalWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SignalWidget(QWidget *parent = nullptr);

    void setAnimation(bool on);
    bool isAnimating() const;
    // Opacity in tenths: 10 full, 2 the faintest.
    int level() const { return m_nLevel; }

private slots:
    void nextAnimationFrame();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_pAnimTimer;
    int m_nLevel = 10;
    bool m_bFalling = false;
};
