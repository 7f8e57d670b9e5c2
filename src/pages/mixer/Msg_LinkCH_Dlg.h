#pragma once

#include <QDialog>

namespace Ui {
class Msg_LinkCH_Dlg;
}

// Asks in which direction the equaliser and volume settings of a left/right
// pair are to be copied. The answer is the direction together with the
// dialog's accepted or rejected state. Frameless, dragged by its title strip.
class Msg_LinkCH_Dlg : public QDialog
{
    Q_OBJECT

public:
    enum LinkDirection { LEFT_TO_RIGHT = 0, RIGHT_TO_LEFT = 1 };

    explicit Msg_LinkCH_Dlg(QWidget *parent = nullptr);
    ~Msg_LinkCH_Dlg() override;

    int Direction() const { return m_nDirection; }

private slots:
    void on_QRB_LeftToRight_clicked();
    void on_QRB_RightToLeft_clicked();
    void on_QB_CloseDlg_clicked();
    void on_QB_next_clicked();
    void on_QB_skip_clicked();

private:
    void ShowDirection(int direction);

    int m_nDirection = LEFT_TO_RIGHT;
    Ui::Msg_LinkCH_Dlg *m_pUi;
};
