#include "widgets/ComBoxBtn.h"

#include "widgets/ComboBoxDelegate.h"
#include "widgets/HoverWatch.h"
#include "widgets/PopupLineEdit.h"
#include "widgets/WidgetKit.h"

#include <QPainter>

namespace {
constexpr int kMaxVisibleItems = 20;
// The text area with an offset leaves room for the frame line at the bottom.
constexpr int kOffsetHeightInset = 2;
// Fitted item texts keep this far from the left edge and from the arrow, and
// are never drawn smaller than this.
constexpr int kFitMargin = 4;
constexpr int kMinFitPixels = 8;
const char kSelectorSheet[] = "QComboBox{background:transparent;padding:0;margin:0px;text-align:center;}"
                              "QComboBox::down-arrow{background:transparent;}";
} // namespace

ComBoxBtn::ComBoxBtn(QWidget *parent)
    : QComboBox(parent)
    , m_pLineEdit(new PopupLineEdit(this))
{
    setCursor(Qt::PointingHandCursor);
    m_pLineEdit->setReadOnly(true);
    m_pLineEdit->setAlignment(Qt::AlignCenter);
    setLineEdit(m_pLineEdit);
    setTextColor(QStringLiteral("#fff"));
    connect(m_pLineEdit, &PopupLineEdit::clicked, this, [this] { emit signalclicked(); });
    connect(m_pLineEdit, &PopupLineEdit::clicked, this, &ComBoxBtn::popupTop);
    setItemDelegate(new ComboBoxDelegate(this));
    setMaxVisibleItems(kMaxVisibleItems);
}

void ComBoxBtn::setBackImages(const QString &normal, const QString &hover)
{
    m_pixNormal = LoadScaledPixmap(normal);
    m_pixHover = LoadScaledPixmap(hover);
    m_pLineEdit->setFixedSize(qMax(0, m_pixNormal.width() - m_nTextOffset), m_pixNormal.height());
    setFixedSize(m_pixNormal.size());
    SetStyleSheetOnce(this, QLatin1String(kSelectorSheet));
}

void ComBoxBtn::setTextOffset(int offset)
{
    m_nTextOffset = offset;
    m_pLineEdit->setFixedSize(qMax(0, m_pixNormal.width() - offset), qMax(0, m_pixNormal.height() - kOffsetHeightInset));
}

void ComBoxBtn::setTextColor(const QString &colour)
{
    SetStyleSheetOnce(m_pLineEdit, QStringLiteral("background:transparent;text-align:center;padding:0;color:") + colour);
}

void ComBoxBtn::setStrikeColor(bool strike, const QString &colour)
{
    m_pLineEdit->m_bStrike = strike;
    setTextColor(colour);
    // The sheet may be the one it had: the line is drawn anew all the same.
    m_pLineEdit->update();
}

void ComBoxBtn::setBorderRadius(int radius)
{
    SetStyleSheetOnce(m_pLineEdit, QStringLiteral("border-radius:%1px;background:transparent;text-align:center;"
                                                  "padding:0;padding-right:-3px;").arg(radius));
}

void ComBoxBtn::setLineEditObjectName(const QString &name)
{
    m_pLineEdit->setObjectName(name);
}

void ComBoxBtn::setFitItemTexts(bool fit)
{
    m_bFitItems = fit;
    m_pLineEdit->update();
}

QFont ComBoxBtn::itemTextFont() const
{
    QFont font = m_pLineEdit->font();
    if (!m_bFitItems || count() == 0)
        return font;
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << itemText(i);
    // The text is centred on the field; the arrow takes the strip right of the text offset.
    const QRect field = m_pLineEdit->geometry();
    const int centre = field.left() + field.width() / 2;
    const int margin = ScaledLength(kFitMargin);
    const int room = 2 * qMin(centre - margin, width() - m_nTextOffset - margin - centre);
    // Every repaint of the field asks; the items, the font and the room change
    // only with the language and the scale.
    const QString key = texts.join(QChar(0)) + QChar(0) + font.key() + QChar(0) + QString::number(room);
    if (key != m_strFitKey) {
        m_strFitKey = key;
        m_nFitPixels = FittingPixelSize(font, texts, room, ScaledLength(kMinFitPixels));
    }
    font.setPixelSize(m_nFitPixels);
    return font;
}

void ComBoxBtn::popupTop()
{
    if (count() > 1)
        showPopup();
}

void ComBoxBtn::enterEvent(QEvent *event)
{
    QComboBox::enterEvent(event);
    if (isEnabled()) {
        m_bHover = true;
        update();
        HoverWatch::Entered(this);
    }
}

void ComBoxBtn::leaveEvent(QEvent *event)
{
    QComboBox::leaveEvent(event);
    HoverWatch::Left(this);
    m_bHover = false;
    update();
}

void ComBoxBtn::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    if (m_pixNormal.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bHover && !m_pixHover.isNull() ? m_pixHover : m_pixNormal);
}
