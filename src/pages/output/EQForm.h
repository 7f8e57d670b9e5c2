#pragma once

#include "model/Records.h"

#include <QList>
#include <QWidget>

namespace Ui {
class EQForm;
}

class CCFStatic;
class CH_OutRoute;
class Channel_LineDlg;
class HLP_Dlg;
class NumSpin;
class OutEQControls;

// The equaliser page, page 0 of the main dialog: the twelve output strips,
// the response graph of the current output channel with the channel toggles
// and the reset, bypass-all and parametric/graphic buttons, and the crossover
// panels around the 31 band editors. It owns the program's current output
// channel: every page changes it through Slot_RouteID_Changed.
//
// page edit → g_CurGroup (the channel and its output link group) → change
// scan → frame → device; the page keeps no copy of any value.
class EQForm : public QWidget
{
    Q_OBJECT

public:
    explicit EQForm(QWidget *parent = nullptr);
    ~EQForm() override;

    void InitEQData();
    void UpdateEQMap();
    void UpdateGraphRect();
    void UpdateLanguage();
    QList<NumSpin *> GetNumSpinList();
    void ResetOutputConfig();
    void UpdateAllLinkState();

    CH_OutRoute *OutRoute(int ch) const;
    OutEQControls *BandEditor(int band) const;
    CCFStatic *Graph() const;
    HLP_Dlg *HighPassPanel() const;
    HLP_Dlg *LowPassPanel() const;
    Channel_LineDlg *ChannelLine() const;
    bool IsGraphicMode() const { return m_bGEQMode; }

signals:
    // What the delay and mixer pages follow; the main dialog connects them.
    // The current channel's mark: false just before the channel changes,
    // true once it has.
    void curRouteSelected(bool selected);
    // The link groups are cleared; ch is the current channel.
    void linksCleared(int ch);
    // A strip changed the mute or the phase of channel ch.
    void routeMuteChanged(int ch);
    void routePhaseChanged(int ch);
    // A strip changed the speaker type of channel ch, and with it the
    // channel's crossover and mix.
    void speakerTypeChanged(int ch);
    // Every channel's speaker type, crossover and mix are back at their defaults.
    void outputConfigReset();

public slots:
    void Slot_RouteID_Changed(int mroute);
    // The strips show the link state reset (the model's notice), and the
    // delay page hears of it.
    void ShowLinksCleared();

private slots:
    void SLOT_CheckEQByPass();
    void SLOT_UpdateLink_CHGain(int mRouteID);
    void on_QBtn_EQ_Reset_clicked();
    void on_QBtn_EQ_Bypass_clicked();
    void SLOT_UpdateEQData(int mEQ_Num, bool updateEQMap);
    void SLOT_UpdateEQData(int mEQ_Num);
    void SLOT_Update_EQMap(int mEQ_Num);
    void SLOT_Update_EQMap();
    void on_QBtn_PEQ_GEQ_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void SetUpButtons();
    void SetButtonTexts();
    void BuildBandEditors();
    void BuildStrips();
    void ReloadBandEditors();
    void SelectBand(int band);
    void CopyBandToLinked(int band);
    void ApplyModeToBands(bool graphic);
    QRect GraphGeometry() const;

    CH_OutRoute *m_pOutRoute[kOutputChannels] = {};
    bool m_bCanBypass = false;
    bool m_bGEQMode = false;
    Ui::EQForm *ui;
    OutEQControls *m_pEQControls[kOutputBands] = {};
};
