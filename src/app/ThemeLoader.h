#pragma once

#include <QString>

// Applies theme `themeNumber` of the theme table: its style sheet (lengths
// scaled by the UI scale) and the image path globals.
void LoadThemeStyle(const int &themeNumber);

// The style sheet text with every "<n>px" length multiplied by `scale`,
// rounded half away from zero.
QString ScaleStyleSheetLengths(const QString &sheet, double scale);
