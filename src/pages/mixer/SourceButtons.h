#pragma once

#include <QList>
#include <QString>

class QObject;
class QWidget;
class myPushButton;

// The picture buttons of the source dialogs: each carries its source code in
// its data value and draws the button frame that the dialog's style sheets
// colour by checked state.

// One source of a dialog's row: its button, the label under it, its picture
// (under the theme's "AudioMix/" folder) and its source code.
struct SourceButtonEntry {
    myPushButton *button;
    QWidget *label;
    const char *picture;
    int code;
};
// Sets up the entries in order and appends them to the dialog's two lists;
// every label gets the row's fixed label size.
void SetupSourceButtons(QList<myPushButton *> &buttons, QList<QWidget *> &labels,
                        const QList<SourceButtonEntry> &entries);
// The button of a code in a row, and the label under it; nullptr for none.
myPushButton *SourceButtonOf(const QList<myPushButton *> &buttons, int code);
QWidget *SourceLabelOf(const QList<myPushButton *> &buttons, const QList<QWidget *> &labels, int code);
// The source code a button carries; -1 for anything else.
int SourceCodeOf(const QObject *button);
// Checks the button of the code and unchecks the others; the label under the
// chosen button is enabled (or, with chosenLabelEnabled false, disabled) and
// the other labels the other way round.
void MarkSourceButtons(const QList<myPushButton *> &buttons, const QList<QWidget *> &labels, int code,
                       bool chosenLabelEnabled);
