/*
 * Builds a menu row whose label fills a zero-margin layout, with a delete button floating over its
 * left edge. Both signals carry the text the row was built with. Entering and leaving the row
 * toggle m_bHover and repaint it, and the paint handler fills the row only while hovered.
 */
#include "widgets/CPFMenuItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kRowMinHeight = 30;
constexpr int kDelButtonSide = 20;
const QPoint kDelButtonPos(0, 5);
const QColor kHoverFill("#4fa5ff");
} // namespace

CPFMenuItem::CPFMenuItem(QWidget *parent, const QString &text)
    : QWidget(parent)
    , m_strText(text)
    , m_pTitle(new QLabel(text, this))
    , m_pDelBtn(new QPushButton(this))
    , m_pLayout(new QHBoxLayout(this))
{
    setMinimumHeight(kRowMinHeight);
    m_pTitle->setObjectName(QStringLiteral("CFP_MenuTitle"));
    m_pTitle->setWordWrap(true);
    m_pDelBtn->setObjectName(QStringLiteral("CFP_MenuDelBtn"));
    m_pDelBtn->setFixedSize(kDelButtonSide, kDelButtonSide);
    m_pDelBtn->setCursor(Qt::PointingHandCursor);
    // Over the row, not in the layout: the title keeps the whole width.
    m_pDelBtn->move(kDelButtonPos);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    m_pLayout->addWidget(m_pTitle);
    // Raised after the layout takes the title, so the button stays above the label.
    m_pDelBtn->raise();
    connect(m_pDelBtn, &QPushButton::clicked, this, &CPFMenuItem::On_Del_Item_Func);
}

void CPFMenuItem::On_Del_Item_Func()
{
    // Sends the stored text, not the label's current text.
    emit delItem(m_strText);
}

void CPFMenuItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release counts; other buttons do nothing.
    if (event->button() == Qt::LeftButton)
        emit clicked(m_strText);
}

void CPFMenuItem::enterEvent(QEvent *)
{
    m_bHover = true;
    update();
}

void CPFMenuItem::leaveEvent(QEvent *)
{
    m_bHover = false;
    update();
}

void CPFMenuItem::paintEvent(QPaintEvent *)
{
    // A row that is not hovered paints nothing, so what lies under it shows through.
    if (!m_bHover)
        return;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), kHoverFill);
}
