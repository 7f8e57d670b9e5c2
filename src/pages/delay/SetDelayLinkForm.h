#pragma once

#include <QList>
#include <QWidget>

namespace Ui {
class SetDelayLinkForm;
}

class myPushButton;

// The delay group selector: five mutually exclusive buttons, front, rear,
// all, none and subwoofer, of which the chosen one is kept in
// g_nDelayLinkType. Choosing changes nothing else.
class SetDelayLinkForm : public QWidget
{
    Q_OBJECT

public:
    // Indexes of the buttons, in the order the form creates them.
    enum LinkType { LINK_FRONT = 0, LINK_REAR = 1, LINK_ALL = 2, LINK_NONE = 3, LINK_SUB = 4 };

    explicit SetDelayLinkForm(QWidget *parent = nullptr);
    ~SetDelayLinkForm() override;

    // Shows the choice g_nDelayLinkType holds.
    void UpdateDelayLinkState();
    void UpdateLanguage();
    const QList<myPushButton *> &Buttons() const { return m_lstButtons; }

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void SLOT_SetDelayLink();

private:
    void SetButtonTexts();
    void SetLabelFont();

    Ui::SetDelayLinkForm *m_pUi;
    QList<myPushButton *> m_lstButtons;
};
