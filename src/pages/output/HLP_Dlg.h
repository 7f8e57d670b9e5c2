#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class HLP_Dlg;
}

class ComBoxBtn;
class NumSpin;
class PixmapSlider;
class QPushButton;
struct HLPData;

// The crossover panel of the equaliser page: type, slope and corner of the
// high-pass (or, in low-pass mode, the low-pass) filter of the current output
// channel. Edits write the channel's crossover item and move the same filter
// of every linked channel along, each within its own high-pass..low-pass span.
class HLP_Dlg : public QWidget
{
    Q_OBJECT

public:
    // The part of the form the page shows (its minimum width in the page's
    // form): wide enough for "Linkwitz-Riley" at the panel's own font.
    static constexpr int kShownWidth = 139;
    static constexpr int kShownHeight = 160;

    explicit HLP_Dlg(QWidget *parent = nullptr);
    ~HLP_Dlg() override;

    void SetFilterMode(bool bHighPass);
    void InitHLPData();
    void UpdateLanguage();
    bool IsHighPass() const { return m_bHighPass; }

signals:
    void hlpChanged(int row);

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void SLOT_HiFreq_SpinChanged(int mHifreq);
    void SLOT_LoFreq_SpinChanged(int mLoFreq);
    void on_QComBox_LoType_currentIndexChanged(int index);
    void on_QComBox_HiType_currentIndexChanged(int index);
    void on_QComBox_HiOct_currentIndexChanged(int index);
    void on_QComBox_LoOct_currentIndexChanged(int index);
    void on_QBtn_Hi_ButterW_clicked();
    void on_QBtn_Hi_Bessel_clicked();
    void on_QBtn_Hi_LinkRil_clicked();
    void on_QBtn_Lo_ButterW_clicked();
    void on_QBtn_Lo_Bessel_clicked();
    void on_QBtn_Lo_LinkRil_clicked();
    void SLOT_HiDialFreq_Changed(int mHiFreq);
    void SLOT_LoDialFreq_Changed(int mLoFreq);

private:
    // The widgets of one filter: the high-pass set or the low-pass set.
    struct FilterWidgets
    {
        bool high;
        NumSpin *freq;
        PixmapSlider *dial;
        ComBoxBtn *type;
        ComBoxBtn *slope;
        QPushButton *typeButtons[3];   // Linkwitz-Riley, Butterworth, Bessel
    };

    FilterWidgets Widgets(bool high) const;
    static int RowOf(bool high);
    void FreqEntered(bool high, int hz);
    void DialMoved(bool high, int position);
    void StoreFreq(bool high, int hz);
    void SlopeChosen(bool high, int slope);
    void TypeChosen(bool high, int type);
    void TypeButtonClicked(bool high, int type);
    void ShowFilter(bool high, const HLPData &hlp);
    void UpdateTypeBox(bool high, int slope, int type);
    void SetUpDial(PixmapSlider *dial, NumSpin *focus);
    void FitCaptions();

    Ui::HLP_Dlg *ui;
    QString m_strPath;
    int m_nFreqDelta = 0;
    bool m_bHighPass = false;
};
