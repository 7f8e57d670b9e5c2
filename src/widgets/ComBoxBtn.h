#pragma once

#include <QComboBox>
#include <QPixmap>

class PopupLineEdit;

// Drop-down selector drawn as an image button with the current item's text centred on it.
class ComBoxBtn : public QComboBox
{
    Q_OBJECT
public:
    explicit ComBoxBtn(QWidget *parent = nullptr);

    void setBackImages(const QString &normal, const QString &hover);
    void setTextOffset(int offset);
    void setTextColor(const QString &colour);
    void setStrikeColor(bool strike, const QString &colour);
    void setBorderRadius(int radius);
    void setLineEditObjectName(const QString &name);
    // Every item drawn at one font size: the largest, up to the style's, at
    // which the widest item stays clear of the arrow and the left edge.
    void setFitItemTexts(bool fit);
    // The font the text field draws the current item with.
    QFont itemTextFont() const;
    PopupLineEdit *popupLineEdit() const { return m_pLineEdit; }
    bool isHoverLook() const { return m_bHover; }

signals:
    void signalclicked();

public slots:
    void popupTop();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_bHover = false;
    bool m_bFitItems = false;
    // The fitted size, and the items, font and room it was found for.
    mutable QString m_strFitKey;
    mutable int m_nFitPixels = 0;
    int m_nTextOffset = 12;
    QPixmap m_pixNormal;
    QPixmap m_pixHover;
    PopupLineEdit *m_pLineEdit;
};
