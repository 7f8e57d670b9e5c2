#include "widgets/WidgetKit.h"

#include "model/Model.h"

#include <QFileInfo>
#include <QPropertyAnimation>
#include <QWidget>

double g_fTimeScale = 1.0;

int ScaledMs(int ms)
{
    if (ms <= 0)
        return 0;
    return qMax(1, int(ms * g_fTimeScale));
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

QPixmap ScaledToSize(const QPixmap &pixmap, const QSize &size)
{
    if (pixmap.isNull())
        return pixmap;
    return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QPixmap LoadPixmapToSize(const QString &name, const QSize &size)
{
    return ScaledToSize(QPixmap(name), size);
}

QPixmap LoadScaledPixmap(const QString &name)
{
    if (name.isEmpty())
        return QPixmap();
    const QPixmap pixmap(name);
    return ScaledToSize(pixmap, ScaledSize(pixmap.size()));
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
