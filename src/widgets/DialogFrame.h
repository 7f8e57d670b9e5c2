#pragma once

class QDialog;
class QPushButton;
class QShortcut;

// The look of the program's small dialogs: a title bar with only a close
// button, at the form's size scaled by the UI scale, not resizable. The
// Windows fixed-size hint does nothing here, so the size is fixed instead.
void SetCloseOnlyFrame(QDialog *dialog);
// Scales the position and size of every widget the form places itself (at
// scale 1), and the dialog's own size, which it then fixes.
void ScaleDialogToUI(QDialog *dialog);

// A left press at most this many form pixels below a dialog's top moves it (TitleDrag).
constexpr int kDialogTitleStripHeight = 25;

// Keypad Enter presses the OK button; the returned window shortcut is for
// Return, which answers OK wherever the focus is. The caller connects it.
QShortcut *AddOkKeys(QPushButton *next);
