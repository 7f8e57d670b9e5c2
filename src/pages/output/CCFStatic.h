#pragma once

#include "model/Records.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRect>
#include <QString>

class Circlewidget;
class EQFilter;
class QPainter;
class QRegion;

// The response graph of the equaliser page: the summed response of the
// current output channel over 20 Hz..20 kHz and ±12 dB, the curves of the
// other channels the page shows, a handle for every band and both crossover
// filters, and the info text and bandwidth markers of the current handle.
//
// drag → EQFilter (under g_ImageMutex) → image of the channel and its link
// group → eqChanged after the lock is released → the page's band editor.
class CCFStatic : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kGridLines = 28;
    static constexpr int kCurveColours = 16;

    explicit CCFStatic(QWidget *parent = nullptr);
    ~CCFStatic() override;

    void InitGraph(const QRect &geometry, int kind, int channel);
    void UpdateGraph(int row);
    void ReloadGraph(int row);
    void SetFixedFreq(bool on, bool reset);
    void ResetEQ();
    void SetEQEnable(bool on);
    void SetEQEnableFlag(bool flag);
    // The colour the graph stands on, painted by the graph itself: the
    // windows under it need not repaint when it does.
    void SetBackdrop(const QColor &colour);

    // The filter of the current channel; its rectangles are in widget pixels.
    const EQFilter *Filter() const { return m_pFilter; }
    QRect PlotRect() const { return m_rcPlot; }
    int CurrentItem() const { return m_nCurItem; }
    int HoverItem() const { return m_nHoverItem; }
    int Channel() const { return m_nChannel; }
    bool IsFixedFreq() const { return m_bFixFreq; }
    const Circlewidget *Marker() const { return m_pCircle; }
    // Other channels' curves computed since construction; a curve is
    // recomputed only when its channel's bands, crossover or the plot changed.
    int MapCurveComputations() const { return m_nMapComputations; }

    static QPainterPath CreateSmoothPath(const QPolygonF &points, bool closed, double tension, int segments);

signals:
    void eqChanged(int row, bool updateEQMap);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Which handle, or which of the current band's bandwidth markers, lies
    // under a point.
    struct Hit
    {
        int row = -1;
        bool bwLeft = false;
        bool bwRight = false;
        bool isHit() const { return row >= 0; }
    };

    // The inputs a shown channel's curve is computed from, and the curve.
    struct MapCurve
    {
        bool valid = false;
        QRect plot;
        EQData eq[kOutputBands];
        HLPData hlp;
        quint16 defaultFreq[kOutputBands];
        QPainterPath path;
    };

    void DrawGraph(QPainter &painter, const QRect &area);
    bool PaintUnderMarker(QPainter &painter, const QRegion &region);
    const QPixmap &PictureUnderMarker(const QRect &area, qreal ratio);
    QRect OpaqueArea() const;
    void DrawBackground(QPainter &painter);
    void DrawDBLabels(QPainter &painter);
    void DrawFreqLabels(QPainter &painter);
    void DrawLabel(QPainter &painter, const QPointF &baseline, const QString &text) const;
    void DrawCurves(QPainter &painter);
    void DrawLocked(QPainter &painter);
    void DrawItem(QPainter &painter, int row, bool normal);
    void DrawOtherChannels(QPainter &painter);
    void DrawCurrentInfo(QPainter &painter);
    void FillCurve(QPainter &painter) const;
    void StrokeCurve(QPainter &painter, const QPainterPath &path) const;
    bool NeedsPainting(const QRectF &area) const;
    // A handle's picture and where it stands from the handle's top left corner.
    struct Sprite
    {
        QPixmap picture;
        QPointF offset;
    };
    const Sprite &HandleSprite(const QString &label, const QSizeF &size, qreal ratio);
    QRect HandleArea() const;
    void UpdatePlot(const QRect &before);
    void HideMarker();
    void RefreshMapCurves();
    bool MapCurveIsCurrent(int ch) const;
    void StoreMapCurveKey(int ch);
    QString ItemLabel(int row) const;
    const QPixmap &ScaledLogo();
    const QPixmap &PlotBackground(qreal ratio);

    Hit HitTest(const QPoint &p) const;
    void HoverAt(const QPoint &p);
    void DragTo(const QPoint &p);
    Qt::CursorShape CursorFor(const Hit &hit) const;
    static QPoint RoundedPos(const QMouseEvent *event);
    static QList<double> CalcSmoothPoints(const QPolygonF &points, bool closed, double tension, int segments);

    EQFilter *m_pFilter;
    EQFilter *m_pMapFilter;
    Circlewidget *m_pCircle;

    int m_nKind = 4;
    int m_nChannel = 0;
    int m_nBandNum = 0;
    int m_nHPRow = 0;
    int m_nLPRow = 0;
    QRect m_rcPlot{0, 0, -1, -1};
    double m_dGridFreq[kGridLines] = {};
    double m_dGridX[kGridLines] = {};
    int m_nCurItem = -1;
    int m_nHoverItem = -1;
    bool m_bFixFreq = false;
    QList<QColor> m_lstColor;
    QFont m_font;
    QString m_strDBLabel[9];
    QPixmap m_pixLogo;
    QPixmap m_pixPlot;
    QRect m_rcPlotDrawn;
    double m_dPlotDrawnScale = 0;
    QPainterPath m_pathCurve;

    QColor m_clrFrame{"#505050"};
    QColor m_clrPlot{"#010100"};
    QColor m_clrGrid{"#505050"};
    QColor m_clrDBText{"#222222"};
    QColor m_clrFreqText{"#222222"};
    QColor m_clrHandle{"#CCD3DB"};
    QColor m_clrHandleText{"#383838"};
    QColor m_clrInfoText{"#ffffff"};
    QColor m_clrBWMark{"#FFC752"};
    QColor m_clrMarker{"#FAAA43"};
    QColor m_clrHighPass{"#3f7cff"};
    QColor m_clrLowPass{"#41f32a"};

    // The part of the widget the paint in progress covers.
    QRect m_rcPainting;
    // Discs of the handles that are not current, with their numbers, by label.
    QHash<QString, Sprite> m_handleSprites;
    QSizeF m_spriteSize;
    qreal m_dSpriteRatio = 0;

    // What the graph shows in the plot under the marker (m_rcUnderMarker,
    // empty when it must be drawn again), for the halo's frames; the picture
    // has the widget's size.
    QPixmap m_pixUnderMarker;
    QRect m_rcUnderMarker;

    MapCurve m_mapCurves[kOutputChannels];
    int m_nMapComputations = 0;
    QPixmap m_pixLogoScaled;
    QSize m_logoBox;
};
