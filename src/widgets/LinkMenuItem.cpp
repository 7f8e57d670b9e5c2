/*
 * Only forwards the parent; the row's look comes from the style sheet.
 */
#include "widgets/LinkMenuItem.h"

LinkMenuItem::LinkMenuItem(QWidget *parent)
    : QWidget(parent)
{
}
