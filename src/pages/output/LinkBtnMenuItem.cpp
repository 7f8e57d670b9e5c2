/*
 * Builds a menu row whose only label fills a horizontal layout with no margins or spacing.
 */
#include "pages/output/LinkBtnMenuItem.h"

#include <QHBoxLayout>
#include <QLabel>

LinkBtnMenuItem::LinkBtnMenuItem(QWidget *parent)
    : QWidget(parent), m_pLabel(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pLabel);
}
