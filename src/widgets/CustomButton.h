#pragma once

#include <QPushButton>
#include <QTimer>

// Step button: a left press gives one mouseClicked soon after, then one every repeat
// period while the button is held.
class CustomButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CustomButton(QWidget *parent = nullptr);

signals:
    void mouseClicked();
    void doubleClicked();
    void rightButtonClicked(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    void slotTimerTimeOut();
    void SLOT_PressTimeOut();

private:
    QTimer m_clickTimer;
    QTimer m_pressTimer;
};
