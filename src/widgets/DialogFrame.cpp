/*
 * Gives dialogs a close-only title bar and scales them by g_fUIScale. The dialog's size is fixed
 * in every case, while children are moved only when the scale differs from 1.
 */
#include "widgets/DialogFrame.h"

#include "model/Model.h"
#include "widgets/WidgetKit.h"

#include <QDialog>
#include <QPushButton>
#include <QShortcut>

void SetCloseOnlyFrame(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    ScaleDialogToUI(dialog);
}

void ScaleDialogToUI(QDialog *dialog)
{
    if (!qFuzzyCompare(g_fUIScale, 1.0f)) {
        // Widgets in layouts follow their layout.
        for (QWidget *child : dialog->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->setGeometry(ScaledRect(child->geometry()));
    }
    dialog->setFixedSize(ScaledSize(dialog->size()));
}

QShortcut *AddOkKeys(QPushButton *next)
{
    next->setShortcut(QKeySequence(Qt::Key_Enter));
    // The Return shortcut is parented to the button's window, which owns it.
    return new QShortcut(QKeySequence(Qt::Key_Return), next->window());
}
