#include "pages/mixer/SourceButtons.h"

#include "widgets/myPushButton.h"

void SetupSourceButton(myPushButton *button, const QString &picture, int code)
{
    button->setImages(picture, picture, picture, QString(), QString(), QString());
    button->setFrameVisible(true);
    button->m_Data = code;
}

int SourceCodeOf(const QObject *button)
{
    const auto *source = qobject_cast<const myPushButton *>(button);
    return source && source->m_Data.isValid() ? source->m_Data.toInt() : -1;
}

void MarkSourceButtons(const QList<myPushButton *> &buttons, const QList<QWidget *> &labels, int code,
                       bool chosenLabelEnabled)
{
    for (int i = 0; i < buttons.size(); ++i) {
        const bool chosen = SourceCodeOf(buttons.at(i)) == code;
        buttons.at(i)->setCheckedState(chosen, false);
        if (i < labels.size())
            labels.at(i)->setEnabled(chosen == chosenLabelEnabled);
    }
}
