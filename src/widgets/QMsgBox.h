#pragma once

#include "model/MsgKinds.h"

#include <QDialog>

class QFontMetrics;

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

// How long the notice below stays unless told otherwise.
constexpr int kNotConnectedMs = kMsgNoticeMs;
// The notice that what was asked needs a connected device: "未连接设备",
// gone by itself after ms.
void ShowNotConnected(int ms = kNotConnectedMs);
