#pragma once

#include "model/Model.h"
#include "widgets/WidgetKit.h"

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
