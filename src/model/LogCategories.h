#pragma once

#include <QLoggingCategory>

// The program's diagnostics, one category per area. Debug and info lines are
// off unless a rule turns them on, e.g. QT_LOGGING_RULES="zelk.*.debug=true";
// warnings show by default. The lock password is never logged.
Q_DECLARE_LOGGING_CATEGORY(lcDevice)     // "zelk.device": the USB port and the protocol worker
Q_DECLARE_LOGGING_CATEGORY(lcLink)       // "zelk.link": plug, unplug and the main dialog's link
Q_DECLARE_LOGGING_CATEGORY(lcLauncher)   // "zelk.launcher": the messages sent to the launcher
Q_DECLARE_LOGGING_CATEGORY(lcApp)        // "zelk.app": the close signals
