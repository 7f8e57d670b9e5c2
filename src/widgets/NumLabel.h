/*
 * Declares the label type shared by the numeric editors; its default values of minus one and empty
 * mean a feature is off.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

class QTimer;

// Text label of the band editor and the mixer rows, with optional channel marker,
// bar, corner picture, click reporting and a timed colour flash.
class NumLabel : public QLabel
{
    Q_OBJECT
public:
    explicit NumLabel(QWidget *parent = nullptr);

    void setTextColor(const QString &colour);
    QString textColor() const { return m_strTextColor; }
    void showFocusColor();
    void showNormalColor();
    void showSignal();
    void setChannel(int channel, const QColor &colour);
    void setBarColor(const QString &colour);
    void setCornerPixmap(const QString &path);
    void setFontPointSize(int size);
    void setBold(bool bold);
    void setClickable(bool on);

    // With -1, a release reports no click number; any other value is emitted through clicked on a
    // left release when the label is clickable.
    int m_nClickNumber = -1;

signals:
    void clicked(int m = -1);
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void Slot_signal_over();

private:
    void applyColor(const QString &colour);
    void paintChannelMarker(QPainter &painter);

    QString m_strTextColor{"#666"};
    QString m_strFocusColor{"#F00"};
    QString m_strNormalColor{"#666"};
    QFont m_font;
    bool m_bClickable = false;
    // -1 means no channel marker and no channel click.
    int m_nChannel = -1;
    QColor m_clrChannel;
    // Empty means no bar is drawn.
    QString m_strBarColor;
    // Created by the first setCornerPixmap.
    QLabel *m_pCornerLabel = nullptr;
    QTimer *m_pFlashTimer;
};
