#pragma once

#include <QColor>

// One dark theme for every picture: slate panels, a blue accent for active parts and the
// warm orange the style sheet uses for hover and selection.
namespace Palette {
inline const QColor kPanel{"#25303c"};
inline const QColor kPanelLight{"#313a3d"};
inline const QColor kPanelDark{"#171d24"};
inline const QColor kEdge{"#435a6a"};
inline const QColor kEdgeLight{"#5d767f"};
inline const QColor kAccent{"#2c9afe"};
inline const QColor kAccentLight{"#7cc4ff"};
inline const QColor kCyan{"#22e5d2"};
inline const QColor kHover{"#f9a941"};
inline const QColor kHoverLight{"#ffc752"};
inline const QColor kText{"#ffffff"};
inline const QColor kMuted{"#8f8f8f"};
inline const QColor kInfo{"#2c9afe"};
inline const QColor kError{"#f13854"};
inline const QColor kWarn{"#f9a941"};
inline const QColor kSuccess{"#37c871"};
}
