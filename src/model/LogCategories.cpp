/*
 * Defines the four categories the header declares, each showing warnings and above by default.
 */
#include "model/LogCategories.h"

Q_LOGGING_CATEGORY(lcDevice, "zelk.device", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLink, "zelk.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLauncher, "zelk.launcher", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApp, "zelk.app", QtWarningMsg)
