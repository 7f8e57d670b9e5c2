#pragma once

#include <QPushButton>
#include <QString>

// A button that shows a channel's delay as a number with its unit, in the
// program's delay unit.
class DelayButton : public QPushButton
{
    Q_OBJECT

public:
    explicit DelayButton(QWidget *parent = nullptr);

    // The channel whose delay the button shows.
    void setChannelID(int ch);
    int ChannelID() const { return m_nRoute; }
    // Reads the channel's delay in the unit of g_nDelayUnit; another unit
    // leaves the texts.
    void UpdateDelayText();
    QString ValueText() const { return m_strValue; }
    QString UnitText() const { return m_strUnit; }

signals:
    void rightButtonClicked(QPoint pos);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void CustomRightButtonClicked(QPoint mPos);

private:
    QString m_strValue;
    QString m_strUnit;
    int m_nRoute = 0;
    bool m_bHover = false;
    int m_nUnitWidth = 0;
};
