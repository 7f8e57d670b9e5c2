#pragma once

#include <QDialog>
#include <QPoint>

namespace Ui {
class AMPDialog;
}

// A frameless window with one built-in amplifier switch, dragged by its
// title strip. The switch changes no data.
class AMPDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AMPDialog(QWidget *parent = nullptr);
    ~AMPDialog() override;

    bool IsDragging() const { return m_bPressed; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    void on_QBtn_NoiseSwitch_clicked();
    void on_QB_CloseDlg_clicked();

private:
    Ui::AMPDialog *ui;
    bool m_bPressed = false;
    QPoint m_ptOffset;
};
