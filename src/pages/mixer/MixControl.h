#pragma once

#include <QWidget>

namespace Ui {
class MixControl;
}

class NumSpin;
class myPushButton;

// One cell of the mixer: how much of one input goes into one output channel.
// Its value is byte m_nMixIndex of nMix of output channel m_nRouteID in the
// live group, 0 (not mixed in) to 100. The off switch mixes the input out and
// back in, remembering the level in g_nMixSaved. Mix levels are per channel:
// a cell writes its own byte only and the change scan sends it.
class MixControl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLevelMax = 100;

    explicit MixControl(QWidget *parent = nullptr);
    ~MixControl() override;

    void SetRouteID(int ch);
    void SetMixIndex(int index);
    int RouteID() const { return m_nRouteID; }
    int MixIndex() const { return m_nMixIndex; }
    // Shows the stored level; while the data is locked, 0 and off.
    void UpdateMixData();
    void SelectCurRoute();

    NumSpin *LevelSpin() const;
    myPushButton *OffSwitch() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void On_SPMIXEdit_Changed(int m_MixPos);
    void On_Spin_Clicked();
    void on_QBtn_mixoff_clicked();

private:
    bool HasCell() const;
    int StoredLevel() const;
    void StoreLevel(int level);

    Ui::MixControl *ui;
    int m_nRouteID = -1;
    int m_nMixIndex = -1;
};
