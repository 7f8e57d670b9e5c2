#pragma once

#include <QWidget>

// A row of a delay link menu: a class of its own for the style sheet, with
// the row's label laid into it by the menu's owner.
class LinkMenuItem : public QWidget
{
    Q_OBJECT

public:
    explicit LinkMenuItem(QWidget *parent = nullptr);
};
