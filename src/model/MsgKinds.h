#pragma once

#include <QString>

#include <functional>

// Icon kinds of the program's message box: title and picture. Any value not listed shows the warning.
enum MsgIcon {
    MSG_WARN = 1,
    MSG_INFO = 2,
    MSG_ERROR = 3,
    MSG_UPGRADE_FAIL = 4,
    MSG_UPGRADE_SUCCESS = 5,
    MSG_USB_CLOSED = 6,
};

// Button kinds of the message box: which of the three buttons show, with which words.
enum MsgButtons {
    MSG_BTN_OK = 0,
    MSG_BTN_OK_CANCEL = 1,
    MSG_BTN_OK_CANCEL_IGNORE = 3,
    MSG_BTN_YES_NO = 4,
    MSG_BTN_DEFAULT_CUSTOM_CANCEL = 5,
    MSG_BTN_EXIT = 6,
    MSG_BTN_NONE = 7,
    MSG_BTN_OK_CANCEL_EN = 16,
};

// The auto-close time of a box that stays until it is answered.
constexpr int kMsgNoAutoClose = 0;
// How long a notice (a box that only tells, and closes by itself) shows.
constexpr int kMsgNoticeMs = 2200;

// Choices of button kind 5.
enum MsgChoice { MSG_CHOICE_CANCEL = 0, MSG_CHOICE_CUSTOM = 1, MSG_CHOICE_DEFAULT = 2 };

// How widget-free code shows a message: the shape of ShowMsgBox (text, icon
// kind, button kind, auto-close ms), which the program hands it.
using MsgCallback = std::function<int(const QString &, int, int, int)>;
