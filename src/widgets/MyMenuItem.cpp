/*
 * Constructs the row with its parent and adds no behaviour to QWidget.
 */
#include "widgets/MyMenuItem.h"

MyMenuItem::MyMenuItem(QWidget *parent)
    : QWidget(parent)
{
}
