#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class QPropertyAnimation;
class QWidget;

// Multiplier for every timer and fade of the widget kit. 1.0 in the program; tests
// lower it so that auto-closing boxes, click delays and fades run in milliseconds.
extern double g_fTimeScale;

// A kit time in milliseconds at the current time scale (never 0 for a non-zero time).
int ScaledMs(int ms);

// The frameless windows that draw their own title strip (a dialog style of the
// program): no frame, with the system menu and the minimise and maximise hints.
constexpr Qt::WindowFlags kFramelessWindowFlags = Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                                                  | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

// Style sheet of the picture buttons: the pictures are all they show.
constexpr const char *kTransparentButtonSheet = "QPushButton{background:transparent;}";

// A length at the UI scale, truncated toward zero (picture and fixed sizes).
int ScaledLength(int length);
QSize ScaledSize(const QSize &size);
// Position and size at the UI scale, each truncated (a form laid out at scale 1).
QRect ScaledRect(const QRect &rect);

QPixmap LoadScaledPixmap(const QString &name);
// A picture scaled to fit the size, aspect ratio kept, smooth.
QPixmap ScaledToSize(const QPixmap &pixmap, const QSize &size);
QPixmap LoadPixmapToSize(const QString &name, const QSize &size);

// A window opacity fade over ms kit milliseconds, owned by the window, not started
// yet so that the caller can connect to it first.
QPropertyAnimation *NewOpacityFade(QWidget *window, int ms, qreal from, qreal to);

bool IsFileExist(const QString &path);
bool IsDirExist(const QString &path);
