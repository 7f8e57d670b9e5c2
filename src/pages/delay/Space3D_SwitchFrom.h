#pragma once

#include <QWidget>

namespace Ui {
class Space3D_SwitchFrom;
}

// One row of the 3D sound-field dialog: "CH" and the channel number, and a
// switch for that channel's 3D effect (b3DOn of its output record).
class Space3D_SwitchFrom : public QWidget
{
    Q_OBJECT

public:
    explicit Space3D_SwitchFrom(QWidget *parent = nullptr);
    ~Space3D_SwitchFrom() override;

    void SetChannelIndex(int n);
    int ChannelIndex() const { return m_nIndex; }
    void UpdateSwitchState();
    bool isSwitchedOn() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_pushButton_clicked();

private:
    Ui::Space3D_SwitchFrom *m_pUi;
    int m_nIndex = 0;
};
