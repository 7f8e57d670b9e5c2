#pragma once

#include <QWidget>

class QPushButton;

// Two-segment switch: a left and a right button, one of them active. In the
// input mode it reads "被动输入" / "主动输入", in the text mode "调用" / "保存".
class SwitchButton : public QWidget
{
    Q_OBJECT
public:
    explicit SwitchButton(QWidget *parent = nullptr);

    // true: "调用" / "保存"; false: "被动输入" / "主动输入".
    void setSwitchMode(bool textMode);
    bool isTextMode() const { return m_bTextMode; }
    // Makes the right (true) or the left (false) button the active one, silently.
    void setState(bool right);
    bool state() const { return m_bState; }
    void setRadius(int radius);
    int radius() const { return m_nRadius; }

    QPushButton *leftButton() const { return m_pLeft; }
    QPushButton *rightButton() const { return m_pRight; }

signals:
    // 0 after the left button was chosen, 1 after the right one.
    void changeType(int type);

public slots:
    void Slot_PGCall_func();
    void Slot_PGSave_func();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyState(bool right);
    void setButtonTexts();

    QPushButton *m_pLeft;
    QPushButton *m_pRight;
    bool m_bState = false;
    bool m_bTextMode = true;
    int m_nRadius = 6;
};
