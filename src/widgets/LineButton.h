#pragma once

#include <QColor>
#include <QPushButton>
#include <QRect>
#include <QString>

// Flat legend button: a text and, at its left edge, a round marker, both in
// the colour of the button's state (normal, hover, selected, selected and
// hovered).
class LineButton : public QPushButton
{
    Q_OBJECT
public:
    explicit LineButton(QWidget *parent = nullptr);

    bool isSelected() const { return m_bSelected; }
    void setSelected(bool selected);
    void setColors(const QColor &normal, const QColor &hover, const QColor &selected);
    void setTexts(const QString &text);
    void setFontPixelSize(int size);
    void setTextTopOffset(int offset);
    void setTextLeftOffset(int offset);

    bool isHovered() const { return m_bHover; }
    // The colour text and marker take in the current state.
    QColor stateColor() const;

signals:
    void mouseEntered();
    void mouseLeaved();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_bHover = false;
    bool m_bSelected = false;
    QString m_strText;
    QString m_strSelText;
    QColor m_clrNormal{"#9aa3b3"};
    QColor m_clrHover{"#3798f2"};
    QColor m_clrSelected{"#FFF"};
    // Until setColors, a selected button keeps its selected colour under the mouse.
    QColor m_clrSelectedHover{"#FFF"};
    QRect m_rcText;
    int m_nTextTop = 0;
    int m_nTextLeft = 0;
    int m_nFontPixelSize = 12;
};
