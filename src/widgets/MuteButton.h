#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QTimer>

// Speaker-position button: pictures only, normal / selected / muted sets; a single click
// is reported after a short delay so that a double click can replace it.
class MuteButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MuteButton(QWidget *parent = nullptr);

    void setImages(const QString &normal, const QString &hover, const QString &selected,
                   const QString &mutedNormal, const QString &mutedHover,
                   const QString &mutedSelected);
    void setImageSize(int w, int h);
    // Selected look (the current channel).
    void setCheckedState(bool on, bool notify = false);
    // Muted look (the channel's output is off).
    void setMuteState(bool muted, bool notify = false);
    bool isSelectedLook() const { return m_bSelected; }
    bool isMutedLook() const { return m_bMuted; }

    int m_nRoute = -1;

signals:
    void mouseEntered();
    void mouseLeaved();
    void rightButtonClicked(QPoint pos);
    void doubleClicked();
    void mouseClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void slotTimerTimeOut();

private:
    const QPixmap &currentPicture() const;

    bool m_bHover = false;
    bool m_bMuted = false;
    bool m_bSelected = false;
    QPixmap m_pixNormal;
    QPixmap m_pixHover;
    QPixmap m_pixSelected;
    QPixmap m_pixMutedNormal;
    QPixmap m_pixMutedHover;
    QPixmap m_pixMutedSelected;
    bool m_bFixedPicSize = false;
    QSize m_picSize;
    QTimer m_clickTimer;
};
