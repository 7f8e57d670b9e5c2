/*
 * Collects captioned pictures and paints them onto one image per sheet. add stores each caption
 * and picture in call order, and the widget overload first turns the widget into a grab after
 * polishing and, if it has no size, sizing it. save lays the pictures out in rows of six cells,
 * fills the dark background, writes the title in the top strip and each caption under its picture,
 * and saves the image. ShowHovered and NewGalleryHost help sheet functions put controls into a
 * state and give them a painted parent before they are added.
 */
#include "widgets/gallery/GallerySheet.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {
const QColor kSheetBackground("#1b2228");
const QColor kCaption("#9ca4b0");
constexpr int kCell = 12;
constexpr int kCaptionHeight = 34;
constexpr int kSheetColumns = 6;
constexpr int kMinCellWidth = 110;
constexpr int kTitlePixels = 13;
constexpr int kCaptionPixels = 11;

QSize cellSize(const QPixmap &pixmap)
{
    // The picture is widened to at least 110, then a 12-pixel gap and a 34-pixel caption strip are
    // added: an 80x20 grab takes a 122x54 cell.
    return pixmap.size().expandedTo(QSize(kMinCellWidth, 0)) + QSize(kCell, kCaptionHeight);
}

// The top-left corner of every cell, six to a row, and the size of the whole sheet.
QList<QPoint> layoutCells(const QList<QPair<QString, QPixmap>> &items, QSize *sheetSize)
{
    QList<QPoint> corners;
    int width = 0;
    int x = kCell;
    int y = kCaptionHeight;
    int rowHeight = 0;
    for (int i = 0; i < items.size(); ++i) {
        // Every sixth item starts a new row: width keeps the widest right edge so far, and the
        // next row starts under the tallest cell of the last one.
        if (i % kSheetColumns == 0 && i > 0) {
            width = qMax(width, x);
            x = kCell;
            y += rowHeight;
            rowHeight = 0;
        }
        const QSize size = cellSize(items.at(i).second);
        corners.append(QPoint(x, y));
        x += size.width();
        rowHeight = qMax(rowHeight, size.height());
    }
    *sheetSize = QSize(qMax(width, x) + kCell, y + rowHeight + kCell);
    return corners;
}
} // namespace

GallerySheet::GallerySheet(QString title)
    : m_title(std::move(title))
{
}

void GallerySheet::add(const QString &caption, const QPixmap &pixmap)
{
    m_items.append({caption, pixmap});
}

void GallerySheet::add(const QString &caption, QWidget *widget)
{
    widget->ensurePolished();
    if (widget->size().isEmpty())
        widget->adjustSize();
    // The grab is taken now, so a state the widget gets later reaches the sheet only through
    // another add.
    add(caption, widget->grab());
}

bool GallerySheet::save(const QString &path) const
{
    QSize size;
    const QList<QPoint> corners = layoutCells(m_items, &size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kSheetBackground);
    QPainter p(&image);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(kTitlePixels);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(kCell, 0, size.width(), kCaptionHeight), Qt::AlignVCenter, m_title);
    font.setPixelSize(kCaptionPixels);
    p.setFont(font);
    p.setPen(kCaption);
    for (int i = 0; i < m_items.size(); ++i) {
        const auto &item = m_items.at(i);
        const QPoint at = corners.at(i);
        p.drawPixmap(at, item.second);
        p.drawText(QRect(at.x(), at.y() + item.second.height() + 2, cellSize(item.second).width() - kCell,
                         kCaptionHeight - 4),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, item.first);
    }
    p.end();
    return image.save(path);
}

void ShowHovered(QWidget *widget)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(widget, &enter);
}

QWidget *NewGalleryHost(const char *background)
{
    auto *host = new QWidget;
    host->setAttribute(Qt::WA_StyledBackground);
    host->setStyleSheet(QStringLiteral("background:%1;").arg(QLatin1String(background)));
    return host;
}
