#pragma once

#include <QList>
#include <QString>

class QObject;
class QWidget;
class myPushButton;

// The picture buttons of the source dialogs: each carries its source code in
// its data value and draws the button frame that the dialog's style sheets
// colour by checked state.
void SetupSourceButton(myPushButton *button, const QString &picture, int code);
// The source code a button carries; -1 for anything else.
int SourceCodeOf(const QObject *button);
// Checks the button of the code and unchecks the others; the label under the
// chosen button is enabled (or, with chosenLabelEnabled false, disabled) and
// the other labels the other way round.
void MarkSourceButtons(const QList<myPushButton *> &buttons, const QList<QWidget *> &labels, int code,
                       bool chosenLabelEnabled);
