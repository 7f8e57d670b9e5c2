#pragma once

#include "model/Records.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace Ui {
class SingleDelayForm;
}

class NumSpin;
class myPushButton;

// One output channel on the delay page: its delay in milliseconds, centimetres
// and inches and on a slider, mute, phase, the delay bypass and its delay link
// group. Edits go straight into the channel's record of the live image; the
// change scan sends its item 31 to the device. A delay edit moves the other
// members of the channel's delay link group by the same difference.
class SingleDelayForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGroupButtons = 7;   // A..F, then X for none
    static constexpr int kNoGroupButton = 6;

    explicit SingleDelayForm(QWidget *parent = nullptr);
    ~SingleDelayForm() override;

    void SetRouteID(int nRoute);
    int RouteID() const { return m_nRoute; }
    // Marks the strip (the current channel or a member of its group): the
    // channel label is drawn disabled.
    void setSelected(bool bSel);
    bool isSelected() const;
    void UpdateRouteName();
    void UpdateDelayData();
    void UpdateDelayValue();
    void UpdateMuteStatus();
    void UpdatePhaseStatus();
    void UpdateBypassStatus();
    void UpdateLanguage();
    void ClearGroupButtons();
    void setRouteLabelEnabled(bool enabled);
    NumSpin *GetCurUnitSpin() const;
    const QList<myPushButton *> &groupButtons() const { return m_lstGroupBtn; }

signals:
    void clicked(int nRoute);
    void groupClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void SLOT_SpinMSDelayChanged(int nDelay);
    void SLOT_SpinINCHDelayChanged(int nDelay);
    void SLOT_SpinCMDelayChanged(int nDelay);
    void SLOT_SliderDelayChanged(int nDelay);
    void Slot_Groud_Clicked();
    void CurRoute_clicked();
    void on_QBtn_delaypass_clicked();
    void on_QCH_B_Mute_clicked();
    void on_QCH_B_Pharse_clicked();
    void On_CHType_Changed();

private:
    // The channel's record in the live image; only under the image lock.
    OutputData &LiveRecord() const;
    // Mute and phase: a button selected while its byte is zero or non-zero.
    void ShowSwitch(myPushButton *button, std::uint8_t OutputData::*field, bool selectedNonZero);
    void ToggleSwitch(myPushButton *button, std::uint8_t OutputData::*field, bool selectedNonZero);
    void SetupSwitchButtons();
    void SetupGroupButtons();
    void SetupDelayEditors();
    void ApplyTexts();
    void ApplyDelay(int value, const QObject *source);
    void ShowDelay(int value, const QObject *except);
    void ShowGroup(int group);
    void RefreshStrips(const QList<int> &channels);
    void SelectRoute();
    void SelectRouteIfNotCurrent();

    QString m_strImagePath;
    Ui::SingleDelayForm *m_pUi;
    QList<myPushButton *> m_lstGroupBtn;
    int m_nRoute = -1;
    int m_nLastDelta = 0;
};
