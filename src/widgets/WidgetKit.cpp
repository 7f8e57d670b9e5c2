#include "widgets/WidgetKit.h"

#include "model/Model.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStringList>
#include <QWidget>

#include <algorithm>

qreal PaintTargetRatio(QPainter &painter)
{
    const QPaintDevice *target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
    return target ? target->devicePixelRatioF() : 1.0;
}

int ScaledLength(int length)
{
    return int(length * g_fUIScale);
}

QSize ScaledSize(const QSize &size)
{
    return QSize(ScaledLength(size.width()), ScaledLength(size.height()));
}

QRect ScaledRect(const QRect &rect)
{
    return QRect(QPoint(ScaledLength(rect.x()), ScaledLength(rect.y())), ScaledSize(rect.size()));
}

void SetStyleSheetOnce(QWidget *widget, const QString &sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

QPixmap ScaledToSize(const QPixmap &pixmap, const QSize &size)
{
    if (pixmap.isNull())
        return pixmap;
    return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

namespace {
// The compiled-in pictures are PNG files named without their suffix. Told the
// format, the reader tries the name with ".png" first and reads it as PNG at
// once; left to guess, it tries every suffix it knows in turn and then asks
// every image plugin whether it can read the data (half of what decoding the
// start's pictures cost).
QPixmap DecodeResourcePicture(const QString &name)
{
    const QPixmap png(name, "PNG");
    return png.isNull() ? QPixmap(name) : png;
}
} // namespace

// Pictures compiled into the program never change while it runs; a page that
// builds hundreds of cells from the same few pictures decodes each only once.
// Pictures from files are read afresh.
// (QPixmapCache drops an entry as soon as a copy of it is painted on, so the
// decoded pictures are kept here; the theme holds a bounded set of them.)
QPixmap LoadPicture(const QString &name)
{
    if (!name.startsWith(QLatin1String(":/")))
        return QPixmap(name);
    static QHash<QString, QPixmap> decoded;
    const auto found = decoded.constFind(name);
    if (found != decoded.constEnd())
        return *found;
    const QPixmap pixmap = DecodeResourcePicture(name);
    decoded.insert(name, pixmap);
    return pixmap;
}

QPixmap LoadPixmapToSize(const QString &name, const QSize &size)
{
    return ScaledToSize(LoadPicture(name), size);
}

QPixmap LoadScaledPixmap(const QString &name)
{
    if (name.isEmpty())
        return QPixmap();
    const QPixmap pixmap = LoadPicture(name);
    return ScaledToSize(pixmap, ScaledSize(pixmap.size()));
}

int FittingPixelSize(QFont font, const QStringList &texts, int width, int minPixels)
{
    const int own = QFontInfo(font).pixelSize();
    for (int pixels = own; pixels > minPixels; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        if (std::all_of(texts.begin(), texts.end(),
                        [&](const QString &text) { return metrics.horizontalAdvance(text) <= width; }))
            return pixels;
    }
    return qMin(own, minPixels);
}

void FitLabelFonts(const QList<QLabel *> &labels, int margin, int minPixels)
{
    if (labels.isEmpty())
        return;
    // The size the style gives them, before any earlier fit.
    for (QLabel *label : labels) {
        label->setStyleSheet(QString());
        label->ensurePolished();
    }
    const int own = QFontInfo(labels.first()->font()).pixelSize();
    int shared = own;
    for (const QLabel *label : labels) {
        const int room = label->contentsRect().width() - margin;
        shared = qMin(shared, FittingPixelSize(label->font(), {label->text()}, room, minPixels));
    }
    if (shared >= own)
        return;
    for (QLabel *label : labels)
        label->setStyleSheet(QStringLiteral("font-size:%1px;").arg(shared));
}

QPropertyAnimation *NewOpacityFade(QWidget *window, int ms, qreal from, qreal to)
{
    auto *fade = new QPropertyAnimation(window, "windowOpacity", window);
    fade->setDuration(ScaledMs(ms));
    fade->setStartValue(from);
    fade->setEndValue(to);
    return fade;
}

bool IsFileExist(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile();
}

bool IsDirExist(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isDir();
}
