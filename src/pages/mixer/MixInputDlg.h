#pragma once

#include "model/Records.h"

#include <QDialog>
#include <QList>

namespace Ui {
class MixInputDlg;
}

class MixRouteWidget;
class NumSpin;
class QLabel;
class SwitchButton;

// The twelve mixer columns in a window of their own, with the switch between
// passive and active input (system byte 35). A change of the input mode
// resets every channel's mix row to the default of its speaker type.
class MixInputDlg : public QDialog
{
    Q_OBJECT
public:
    explicit MixInputDlg(QWidget *parent = nullptr);
    ~MixInputDlg() override;

    MixRouteWidget *Route(int ch) const;
    SwitchButton *ModelSwitch() const;
    const QList<NumSpin *> &NumSpinList() const { return m_lstNumSpin; }

public slots:
    void InitMixData();

private slots:
    void Slot_ModelSwitch_Changed(int m_type);

private:
    Ui::MixInputDlg *ui;
    MixRouteWidget *m_pMixRoute[kOutputChannels] = {};
    QList<QLabel *> m_lstLabel;
    QList<NumSpin *> m_lstNumSpin;
};
