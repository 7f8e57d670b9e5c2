#pragma once

// The kit's timers and fades run at the program's time scale.
#include "model/TimeScale.h"

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class QFont;
class QLabel;
class QPainter;
class QPropertyAnimation;
class QStringList;
class QWidget;

// The frameless windows that draw their own title strip (a dialog style of the
// program): no frame, with the system menu and the minimise and maximise hints.
constexpr Qt::WindowFlags kFramelessWindowFlags = Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                                                  | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

// Style sheet of the picture buttons: the pictures are all they show.
constexpr const char *kTransparentButtonSheet = "QPushButton{background:transparent;}";

// Gives the widget the style sheet unless it has that one already: setting a
// sheet again polishes the widget and its children again for nothing.
void SetStyleSheetOnce(QWidget *widget, const QString &sheet);

// A length at the UI scale, truncated toward zero (picture and fixed sizes).
int ScaledLength(int length);
QSize ScaledSize(const QSize &size);
// Position and size at the UI scale, each truncated (a form laid out at scale 1).
QRect ScaledRect(const QRect &rect);

// A picture as it is stored, not scaled; each compiled-in one is decoded once.
QPixmap LoadPicture(const QString &name);
QPixmap LoadScaledPixmap(const QString &name);
// A picture scaled to fit the size, aspect ratio kept, smooth.
QPixmap ScaledToSize(const QPixmap &pixmap, const QSize &size);
// The pixel ratio of what a painter draws on: the window's backing store, or
// the picture a widget is rendered into (the widget's own ratio is the
// screen's in either case). Pictures drawn once for a widget take it.
qreal PaintTargetRatio(QPainter &painter);
QPixmap LoadPixmapToSize(const QString &name, const QSize &size);

// A window opacity fade over ms kit milliseconds, owned by the window, not started
// yet so that the caller can connect to it first.
QPropertyAnimation *NewOpacityFade(QWidget *window, int ms, qreal from, qreal to);

// The largest pixel size, up to the font's own, at which every text is at most
// `width` wide; minPixels when none is. Longer translations get a smaller size
// instead of running into their neighbours.
int FittingPixelSize(QFont font, const QStringList &texts, int width, int minPixels);
// One font size for a group of labels (such as the captions of a panel): the
// largest at which each label's text leaves `margin` free in the label. The
// labels' own style sheets carry the size.
void FitLabelFonts(const QList<QLabel *> &labels, int margin, int minPixels);

bool IsFileExist(const QString &path);
bool IsDirExist(const QString &path);
