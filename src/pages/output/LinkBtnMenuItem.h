#pragma once

#include <QWidget>

class QLabel;

// A row of the output link button's menu: one label that fills the row.
class LinkBtnMenuItem : public QWidget
{
    Q_OBJECT

public:
    explicit LinkBtnMenuItem(QWidget *parent = nullptr);

    QLabel *Label() const { return m_pLabel; }

private:
    QLabel *m_pLabel;
};
