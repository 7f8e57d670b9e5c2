/*
 * Shows a small frameless dialog that asks which way a channel link copies. The two radio buttons
 * set m_nDirection through ShowDirection, which also dims the label of the chosen side. Next and
 * the OK keys accept the dialog, while Skip and Close reject it.
 */
#include "pages/mixer/Msg_LinkCH_Dlg.h"

#include "widgets/DialogFrame.h"
#include "widgets/TitleDrag.h"

#include "ui_Msg_LinkCH_Dlg.h"

#include <QShortcut>

namespace {
// A press this many form pixels below the top moves the dialog.
constexpr int kDragStripHeight = 30;
} // namespace

Msg_LinkCH_Dlg::Msg_LinkCH_Dlg(QWidget *parent)
    : QDialog(parent), m_pUi(new Ui::Msg_LinkCH_Dlg)
{
    m_pUi->setupUi(this);
    new TitleDrag(this, kDragStripHeight);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    ScaleDialogToUI(this);
    // The label of the chosen direction is the dimmed one.
    m_pUi->label_LinkName1->setEnabled(false);
    // The OK shortcut runs the same handler as the Next button, so both accept the dialog.
    connect(AddOkKeys(m_pUi->QB_next), &QShortcut::activated, this, &Msg_LinkCH_Dlg::on_QB_next_clicked);
}

Msg_LinkCH_Dlg::~Msg_LinkCH_Dlg()
{
    delete m_pUi;
}

void Msg_LinkCH_Dlg::ShowDirection(int direction)
{
    m_nDirection = direction;
    const bool leftToRight = direction == LEFT_TO_RIGHT;
    m_pUi->QRB_LeftToRight->setChecked(leftToRight);
    m_pUi->QRB_RightToLeft->setChecked(!leftToRight);
    // Left to right dims the first label and enables the second; right to left does the reverse.
    m_pUi->label_LinkName1->setEnabled(!leftToRight);
    m_pUi->label_LinkName2->setEnabled(leftToRight);
}

void Msg_LinkCH_Dlg::on_QRB_LeftToRight_clicked()
{
    ShowDirection(LEFT_TO_RIGHT);
}

void Msg_LinkCH_Dlg::on_QRB_RightToLeft_clicked()
{
    ShowDirection(RIGHT_TO_LEFT);
}

void Msg_LinkCH_Dlg::on_QB_next_clicked()
{
    accept();
}

void Msg_LinkCH_Dlg::on_QB_skip_clicked()
{
    reject();
}

void Msg_LinkCH_Dlg::on_QB_CloseDlg_clicked()
{
    reject();
}
