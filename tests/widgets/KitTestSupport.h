#pragma once

#include "model/Model.h"
#include "widgets/WidgetKit.h"

#include <QImage>
#include <QWidget>

// Shared set-up of the widget tests: theme paths as the theme loader leaves them, a UI
// scale of 1 and kit timers a hundred times faster than in the program.
constexpr double kTestTimeScale = 0.01;

inline void InitKitTest()
{
    InitParamMemory();
    g_fUIScale = 1.0f;
    g_fTimeScale = kTestTimeScale;
    g_strThemePath = QStringLiteral(":/Theme/Default/");
    g_strPublicPath = g_strThemePath + QStringLiteral("Public/");
    g_strOutputPath = g_strThemePath + QStringLiteral("Output/");
    g_strButtonPath = g_strThemePath + QStringLiteral("Button/");
    g_strInputMusicPath = g_strThemePath + QStringLiteral("InputMusic/");
}

// What a widget paints itself, without its background or its children, on a
// transparent image: pixels it leaves alone have alpha 0.
inline QImage RenderOnTransparent(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}
