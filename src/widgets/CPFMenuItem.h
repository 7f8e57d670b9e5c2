#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// A menu row that can be removed: a click on the row reports its text with
// clicked, the small delete button at its left with delItem.
class CPFMenuItem : public QWidget
{
    Q_OBJECT
public:
    CPFMenuItem(QWidget *parent, const QString &text);

    QString text() const { return m_strText; }
    bool isHovered() const { return m_bHover; }

signals:
    void clicked(QString text);
    void delItem(QString text);

private slots:
    void On_Del_Item_Func();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_strText;
    QLabel *m_pTitle;
    QPushButton *m_pDelBtn;
    QHBoxLayout *m_pLayout;
    bool m_bHover = false;
};
