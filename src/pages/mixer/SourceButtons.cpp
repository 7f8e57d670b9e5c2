/*
 * Helpers for rows of source picture buttons. A button's source code lives in its m_Data, and
 * buttons and labels sit in two parallel lists that index i ties together. SetupSourceButtons
 * fills both lists. The lookups and MarkSourceButtons then find or mark entries by code, matching
 * through SourceCodeOf.
 */
#include "pages/mixer/SourceButtons.h"

#include "model/Model.h"
#include "widgets/myPushButton.h"

namespace {
const QSize kLabelSize(80, 20);

void SetupSourceButton(myPushButton *button, const QString &picture, int code)
{
    // The same picture serves all three states, so the frame and the checked state alone show the
    // choice.
    button->setImages(picture, picture, picture, QString(), QString(), QString());
    button->setFrameVisible(true);
    button->m_Data = code;
}
} // namespace

int SourceCodeOf(const QObject *button)
{
    const auto *source = qobject_cast<const myPushButton *>(button);
    // A null pointer, an object of another type or a button with no data all give -1.
    return source && source->m_Data.isValid() ? source->m_Data.toInt() : -1;
}

void MarkSourceButtons(const QList<myPushButton *> &buttons, const QList<QWidget *> &labels, int code,
                       bool chosenLabelEnabled)
{
    for (int i = 0; i < buttons.size(); ++i) {
        // Example: for code 2, only the button carrying 2 is checked. A code that no button
        // carries, such as -1, leaves every button unchecked and every label in the unchosen
        // state.
        const bool chosen = SourceCodeOf(buttons.at(i)) == code;
        buttons.at(i)->setCheckedState(chosen, false);
        // A label list shorter than the button list leaves the extra buttons without a label to
        // set.
        if (i < labels.size())
            labels.at(i)->setEnabled(chosen == chosenLabelEnabled);
    }
}

void SetupSourceButtons(QList<myPushButton *> &buttons, QList<QWidget *> &labels,
                        const QList<SourceButtonEntry> &entries)
{
    for (const SourceButtonEntry &entry : entries) {
        // The picture path is the theme folder plus "AudioMix/" plus the entry's file name.
        SetupSourceButton(entry.button, g_strThemePath + "AudioMix/" + QLatin1String(entry.picture), entry.code);
        entry.label->setFixedSize(kLabelSize);
        buttons.append(entry.button);
        labels.append(entry.label);
    }
}

myPushButton *SourceButtonOf(const QList<myPushButton *> &buttons, int code)
{
    // The first button carrying the code wins if two carry it.
    for (myPushButton *button : buttons) {
        if (SourceCodeOf(button) == code)
            return button;
    }
    return nullptr;
}

QWidget *SourceLabelOf(const QList<myPushButton *> &buttons, const QList<QWidget *> &labels, int code)
{
    // With no match, indexOf(nullptr) gives -1 and the result is nullptr.
    const int i = buttons.indexOf(SourceButtonOf(buttons, code));
    return i >= 0 && i < labels.size() ? labels.at(i) : nullptr;
}
