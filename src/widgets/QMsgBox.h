#pragma once

#include <QDialog>

class QFontMetrics;

// Icon kinds of ShowMsgBox: title and picture. Any value not listed shows the warning.
enum MsgIcon {
    MSG_WARN = 1,
    MSG_INFO = 2,
    MSG_ERROR = 3,
    MSG_UPGRADE_FAIL = 4,
    MSG_UPGRADE_SUCCESS = 5,
    MSG_USB_CLOSED = 6,
};

// Button kinds of ShowMsgBox: which of the three buttons show, with which words.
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

// Choices of button kind 5.
enum MsgChoice { MSG_CHOICE_CANCEL = 0, MSG_CHOICE_CUSTOM = 1, MSG_CHOICE_DEFAULT = 2 };

namespace Ui {
class QMsgBox;
}

// The program's own message box: picture by icon kind, up to three buttons by button
// kind, optional auto-close.
class QMsgBox : public QDialog
{
    Q_OBJECT
public:
    QMsgBox(QWidget *parent, const QString &text, int icon, int buttons, int ms);
    ~QMsgBox() override;

    int choice() const { return m_nChoice; }
    // A name inside the text (a file name) that is shortened in the middle
    // as far as the whole text needs to fit the box; the rest stays whole.
    void setElidableName(const QString &name);

private slots:
    void on_QB_CloseDlg_clicked();
    void on_QB_skip_clicked();
    void on_QB_next_clicked();
    void on_QB_cancel_clicked();

private:
    void setupIcon();
    void setupButtons();
    void setupKeys();
    void scaleGeometry();
    void showText();
    QString textThatFits(const QFontMetrics &metrics, int width, int maxLines) const;

    int m_nChoice = 0;
    Ui::QMsgBox *ui;
    int m_nButtons;
    int m_nMs;
    int m_nIcon;
    QString m_strText;
    QString m_strElidableName;
};

// Shows the program's message box modally through the message presenter. Returns 1 when
// the box was accepted and 0 otherwise; for button kind 5 the choice 0, 1 or 2.
int ShowMsgBox(const QString &text, int icon, int buttons, int ms);
// The same for a text that holds a name (a file name) the box may shorten in
// the middle, so that a long name leaves the rest of the message readable.
int ShowMsgBoxEliding(const QString &text, const QString &name, int icon, int buttons, int ms);
