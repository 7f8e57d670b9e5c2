#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// An 85 x 86 tile with one output channel's speaker type and its delay in the
// two display units other than the current one. It shows what its last
// setChannel found; later edits appear at the next call.
class DelayArrowWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DelayArrowWidget(QWidget *parent = nullptr);

    void setTileType(int type) { m_nTileType = type; }
    int tileType() const { return m_nTileType; }
    void setChannel(int ch);
    int channel() const { return m_nChannel; }
    QString msText() const { return m_strMs; }
    QString cmText() const { return m_strCm; }
    QString inchText() const { return m_strInch; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void InitUnitNames();

    int m_nTileType = 2;
    int m_nChannel = 0;
    QString m_strMs;
    QString m_strCm;
    QString m_strInch;
    QString m_strMsName;
    QString m_strCmName;
    QString m_strInchName;
    QPixmap m_pixTile;
};
