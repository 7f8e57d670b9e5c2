/*
 * Builds a two-segment switch from two checkable push buttons placed side by side with no spacing,
 * and paints the segment shapes itself behind the transparent buttons. Clicks go through the two
 * slots, which make the clicked half active through applyState and then emit changeType. setState
 * uses applyState without emitting. The mode flag picks the button texts and how the halves are
 * drawn. In text mode, the active half is filled and the other half is only outlined. In input
 * mode, a rounded background is drawn under the filled active half.
 */
#include "widgets/SwitchButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {
const char *const kOutline = "#435a6a";
const char *const kActiveFill = "#2c9afe";
const char *const kInputModeBack = "#25303c";
constexpr qreal kQuarterTurn = 90.0;

// The outline of the left or the right half: straight at the middle, rounded
// at the outer corners.
QPainterPath HalfPath(const QSizeF &size, int radius, bool right)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal r = radius;
    const qreal d = 2 * r;
    QPainterPath path;
    if (right) {
        path.moveTo(w, h - r);
        path.lineTo(w, r);
        // The right half runs up its right edge and arcs through the top-right corner from 0 to 90
        // degrees. It then crosses the top to the middle, runs straight down, and along the bottom
        // to the bottom-right arc, which starts at 270 degrees.
        path.arcTo(QRectF(w - d, 0, d, d), 0, kQuarterTurn);
        path.lineTo(w / 2, 0);
        path.lineTo(w / 2, h);
        path.arcTo(QRectF(w - d, h - d, d, d), 3 * kQuarterTurn, kQuarterTurn);
    } else {
        path.moveTo(w / 2, 0);
        path.arcTo(QRectF(0, 0, d, d), kQuarterTurn, kQuarterTurn);
        path.lineTo(0, h - r);
        path.arcTo(QRectF(0, h - d, d, d), 2 * kQuarterTurn, kQuarterTurn);
        path.lineTo(w / 2, h);
        path.lineTo(w / 2, 0);
    }
    path.closeSubpath();
    return path;
}
} // namespace

SwitchButton::SwitchButton(QWidget *parent)
    : QWidget(parent), m_pLeft(new QPushButton(this)), m_pRight(new QPushButton(this))
{
    for (QPushButton *button : {m_pLeft, m_pRight}) {
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
    }
    // The left button starts checked to match the initial m_bState of false, the left half.
    m_pLeft->setChecked(true);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pLeft);
    layout->addWidget(m_pRight);
    setButtonTexts();
    connect(m_pLeft, &QPushButton::clicked, this, &SwitchButton::Slot_PGCall_func);
    connect(m_pRight, &QPushButton::clicked, this, &SwitchButton::Slot_PGSave_func);
    // Without "border:none" the Fusion style draws its own bevel over the halves.
    setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:#cbd3db;padding:0px;"
                                 "margin:0px;}QPushButton:checked{color:#ffffff;}"));
}

void SwitchButton::setSwitchMode(bool textMode)
{
    m_bTextMode = textMode;
    setButtonTexts();
    update();
}

void SwitchButton::setButtonTexts()
{
    if (m_bTextMode) {
        m_pLeft->setText(tr("调用"));
        m_pRight->setText(tr("保存"));
    } else {
        m_pLeft->setText(tr("被动输入"));
        m_pRight->setText(tr("主动输入"));
    }
}

void SwitchButton::applyState(bool right)
{
    m_bState = right;
    // Both buttons are set explicitly because they share no button group. Clicking the already
    // active half toggles it off, and this step checks it again.
    m_pLeft->setChecked(!right);
    m_pRight->setChecked(right);
    update();
}

void SwitchButton::setState(bool right)
{
    applyState(right);
}

void SwitchButton::setRadius(int radius)
{
    m_nRadius = radius;
    update();
}

void SwitchButton::Slot_PGCall_func()
{
    applyState(false);
    emit changeType(0);
}

void SwitchButton::Slot_PGSave_func()
{
    applyState(true);
    emit changeType(1);
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(kOutline));
    if (!m_bTextMode) {
        painter.setBrush(QColor(kInputModeBack));
        // The background's corners use twice the radius of the halves' corners.
        painter.drawRoundedRect(rect(), 2 * m_nRadius, 2 * m_nRadius);
    }
    painter.setBrush(QColor(kActiveFill));
    // When m_bState is true the right half is filled; when it is false, the left half is.
    painter.drawPath(HalfPath(size(), m_nRadius, m_bState));
    if (m_bTextMode) {
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(HalfPath(size(), m_nRadius, !m_bState));
    }
}
