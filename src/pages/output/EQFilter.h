#pragma once

#include "pages/output/CrossoverDesign.h"
#include "pages/output/FilterSection.h"

#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QString>

// The computing half of the response graph for one output channel: working
// copies of the channel's 31 bands and crossover, their magnitude responses
// on the 241-point frequency grid, the summed curve in widget coordinates,
// the handle and marker rectangles, and the edits a drag makes in the
// channel's record and in the records of its output link group.
//
// Every operation that reads or writes the parameter image (InitFilter,
// ReloadChannel, LoadChannelData, GetItemText, the Move and Set operations,
// SaveCross, ResetEQ) expects its caller to hold g_ImageMutex; the filter
// never locks. GUI thread only.
class EQFilter : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBands = 31;
    static constexpr int kPoints = 241;
    static constexpr int kHighPassRow = 31;
    static constexpr int kLowPassRow = 32;
    static constexpr int kRows = 33;
    static constexpr int kAllRows = -1;

    EQFilter();

    void InitFilter(const QRect &plot, int channel, int kind);
    void ReloadChannel();
    void LoadChannelData();
    void UpdateCurves(int row);
    void CalcPeakCurve(int row);
    void CalcHighPassCurve();
    void CalcLowPassCurve();
    void CalcBandRect(int row);
    void CalcCrossRect();
    void CalcBWMarkRect(int row);
    QString GetItemText(int row);

    void SetGrabOffset(int x, int y, int row);
    bool MoveBand(int x, int y, int row);
    bool MoveCross(int x, int y, int limit, int row);
    bool MoveBandwidth(int x, int y, int row);
    void SetBandwidth(int row, double octaves);
    void SaveCross(int row);
    void ResetEQ();
    void SetEQEnable(bool on);
    void SetFixedFreq(bool on, bool reset);

    // The digital sections the curves are computed from, for reference checks.
    FilterSection BandSection(int row) const;
    int CrossSections(int row, FilterSection out[CrossoverDesign::kMaxSections]) const;

    // Nearest grid index of a frequency, ties to the upper entry: the
    // frequency-grid lookup of the model, by bisection.
    static int GridIndexOf(double hz);
    // Radians per sample of grid point i, as the curves evaluate it.
    static double GridW(int i);

    int m_nKind = 0;
    int m_nChannel = 0;
    int m_nBandNum = 0;
    int m_nHPRow = 0;
    int m_nLPRow = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nZeroY = 0;

    int m_nFreq[kBands] = {};
    int m_nBW[kBands] = {};
    int m_nGain[kBands] = {};
    int m_nHiFreq = 0;
    int m_nHiType = 0;
    int m_nHiOct = 0;
    int m_nLoFreq = 0;
    int m_nLoType = 0;
    int m_nLoOct = 0;

    double m_dBand[kBands][kPoints] = {};
    double m_dHP[kPoints] = {};
    double m_dLP[kPoints] = {};
    double m_dSum[kPoints] = {};
    float m_fX[kPoints] = {};
    float m_fY[kPoints] = {};
    QPolygonF m_polyCurve;
    QPointF m_ptFill[kPoints + 2];

    QRectF m_rcItem[kRows];
    QRectF m_rcText[kRows];
    QRect m_rcBWLeft[kBands];
    QRect m_rcBWRight[kBands];
    QRectF m_rcHP;
    QRectF m_rcLP;

    int m_nItemSize = 14;
    int m_nMarkSize = 6;
    int m_nDragItem = -1;
    int m_nGrabDX = 0;
    int m_nGrabDY = 0;
    bool m_bDragBWLeft = false;
    bool m_bDragBWRight = false;
    bool m_bFixFreq = true;
    int m_bEQEnable = 0;
    QString m_strOff;

private:
    bool isBandRow(int row) const { return row >= 0 && row < kBands; }
    bool isCrossRow(int row) const { return row == kHighPassRow || row == kLowPassRow; }
    int offsetX() const;
    int offsetY() const;
    int bandXPos(int hz) const;
    int crossXPos(int hz) const;
    void calcCrossTextRect(int row, int bottomMargin);
    void cascadeCurve(const FilterSection *sections, int count, double *outDB) const;
    void updateAllGeometry();
    void sumCurves();
    bool pointerMovedTo(int px);

    // Pixel of the pointer at the last drag step, so a frequency follows only
    // real horizontal moves, not the rounding between Hz and pixels.
    static constexpr int kNoPixel = -0x7fffffff;
    int m_nLastDragX = kNoPixel;
    int m_nGridWidth = -1;
    bool m_bBandFlat[kBands] = {};
};
