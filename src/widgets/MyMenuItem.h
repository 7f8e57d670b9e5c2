#pragma once

#include <QWidget>

// A row of a popup menu; gives menu rows a class of their own for the style sheet.
class MyMenuItem : public QWidget
{
    Q_OBJECT
public:
    explicit MyMenuItem(QWidget *parent = nullptr);
};
