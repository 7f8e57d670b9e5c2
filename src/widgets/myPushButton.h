#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>
#include <QVariant>

// Image button: one of six pictures by state, with its own text drawn over it.
class myPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit myPushButton(QWidget *parent = nullptr);

    void setImages(const QString &normal, const QString &hover, const QString &checked,
                   const QString &checkedHover, const QString &disabled,
                   const QString &disabledChecked);
    void setTexts(const QString &text, const QString &checkedText);
    // The text drawn in the state the button is in.
    QString shownText() const { return m_bCheckedState ? m_strCheckedText : m_strText; }
    void setTextColors(const QColor &normal, const QColor &hover, const QColor &checked,
                       const QColor &checkedHover);
    void setFontPixelSize(int size);
    // The shown text drawn at the largest size, up to the button's own, at
    // which it keeps the kit's margin free at either side of the picture, so
    // that a longer translation never touches the edges; each state's text
    // is fitted on its own, so a short one keeps the button's size.
    void setFitTexts(bool fit);
    // The pixel size the shown text is drawn at.
    int shownPixelSize() const;
    void setTextAlignLeft();
    void setTextTopOffset(int offset);
    void setTextLeftOffset(int offset);
    void setTextRightOffset(int offset);
    void setTextBottom(int bottom);
    void setFixedSizeScaled(int w, int h);
    void setCheckedState(bool checked, bool notify);
    bool isCheckedState() const;
    void setFrameVisible(bool visible);
    void setPlainMode(bool plain);
    bool isPlainMode() const;
    void setEnterSignalOnlyWhenEnabled(bool only);

    bool m_bBold = false;
    QWidget *m_pFocusWidget = nullptr;
    int m_nIndex = -1;
    QVariant m_Data;

signals:
    void mouseEntered();
    void mouseLeaved();
    void rightButtonClicked(QPoint pos);
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool hasTransparentSheet() const;
    void setTransparentSheet();
    QRect computeTextRect() const;
    QFont textFont(int pixelSize) const;
    void placePicture();
    void drawStatePicture(QPainter &painter);

    bool m_bHover = false;
    bool m_bCheckedState = false;
    bool m_bFrame = false;
    // The constructor's transparent sheet waits for its single-shot to confirm it.
    bool m_bTransparentPending = false;
    QString m_strText;
    QString m_strCheckedText;
    QPixmap m_pixNormal;
    QPixmap m_pixHover;
    QPixmap m_pixChecked;
    QPixmap m_pixCheckedHover;
    QPixmap m_pixDisabled;
    QPixmap m_pixDisabledChecked;
    QColor m_clrNormal{"#000"};
    QColor m_clrHover{"#F00"};
    QColor m_clrChecked{"#FFF"};
    QColor m_clrCheckedHover;
    QRect m_rcText;
    int m_nPicX = 0;
    int m_nPicY = 0;
    bool m_bPlainMode = false;
    bool m_bAlignLeft = false;
    int m_nTextTop = 0;
    int m_nTextLeft = 0;
    int m_nTextRight = 0;
    int m_nTextBottom = 0;
    int m_nFontPixelSize = 12;
    bool m_bFitTexts = false;
    // What the fitted size was found for, and the size.
    struct FitInput
    {
        QString text;
        int room = -1;
        int pixelSize = 0;
        bool bold = false;
        bool operator!=(const FitInput &o) const
        {
            return text != o.text || room != o.room || pixelSize != o.pixelSize || bold != o.bold;
        }
    };
    mutable FitInput m_FitInput;
    mutable int m_nFitPixels = 0;
    bool m_bEnterOnlyEnabled = false;
    int m_nFixedWidth = 0;
    int m_nFixedHeight = 0;
};
