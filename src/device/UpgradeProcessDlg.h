#pragma once

#include <QDialog>

namespace Ui {
class UpgradeProcessDlg;
}

// The modal progress window of a firmware upgrade: a busy bar until the
// device has answered a few steps, then the share of the steps done, and the
// step text ("连接Usb", "擦除中...", a percentage). It closes itself when the
// progress reaches the upgrade's total.
class UpgradeProcessDlg : public QDialog
{
    Q_OBJECT

public:
    // Presses this far below the top edge move the window.
    static constexpr int kDragBandHeight = 150;

    explicit UpgradeProcessDlg(QWidget *parent = nullptr);
    ~UpgradeProcessDlg() override;

    void setPersent(int n);
    void setProcess(const QString &text);

    QString text() const;
    int barValue() const;
    int barMaximum() const;

signals:
    void closeUSB(bool);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::UpgradeProcessDlg *m_pUi;
    double m_dPersentFactor = 0.0;
};
