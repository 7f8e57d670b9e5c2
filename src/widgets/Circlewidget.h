#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QWidget>

class QTimer;

// Marker of one equaliser band (or crossover handle) on the response graph.
class Circlewidget : public QWidget
{
    Q_OBJECT
public:
    explicit Circlewidget(QWidget *parent = nullptr);

    void setColor(const QColor &colour);
    void setTextColor(const QColor &colour);
    // Reads the band type from the image under g_ImageMutex: never call it,
    // or paint, with the mutex held.
    void setNumText(const QString &text);
    void setAnimation(bool on);
    void setCursorMode(int mode);

    int haloRadius() const { return m_nHaloRadius; }
    int haloOpacitySteps() const { return m_nHaloOpacity; }
    int bandNumber() const { return m_nBandNumber; }
    bool isAnimating() const;
    // The fill colour the next paint uses.
    QColor fillColor() const;
    // The square a halo of this radius may touch, in the marker's pixels.
    QRect haloSquare(int radius) const;

    bool m_bFixedFreq = false;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void nextAnimationFrame();

private:
    bool isAllPassBand() const;
    QRect haloChange(int radiusBefore, int opacityBefore) const;
    QPixmap newPicture(const QSize &size) const;
    const QPixmap &haloPicture(int radius, int opacitySteps);
    const QPixmap &circlePicture();

    // What the pictures were drawn for.
    struct Look
    {
        QColor fill;
        QColor textColour;
        QString text;
        QFont font;
        QSize size;
        qreal ratio = 0;
        // The halo pictures depend on these three alone.
        bool SameHalo(const Look &other) const;
        bool operator==(const Look &other) const;
    };

    int m_nHaloRadius;
    int m_nHaloOpacity = 7;
    QString m_strText;
    int m_nBandNumber = 1;
    QColor m_clrMarker{"#22e5d2"};
    QColor m_clrText{"#000"};
    QColor m_clrAllPass{"#37f123"};
    QTimer *m_pAnimTimer;
    Look m_look;
    QPixmap m_pixCircle;
    QHash<int, QPixmap> m_haloPictures;   // by radius and opacity
};
