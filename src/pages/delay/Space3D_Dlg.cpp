/*
 * Builds the 3D sound-field dialog as a column of per-channel switch rows, and can later re-read
 * their states from the image. Each row handles its own clicks and the device-wide 3D bit, so the
 * dialog only lays the rows out and retranslates its title.
 */
#include "pages/delay/Space3D_Dlg.h"

#include "model/Model.h"
#include "pages/delay/Space3D_SwitchFrom.h"
#include "widgets/DialogFrame.h"
#include "widgets/TitleDrag.h"
#include "widgets/WidgetKit.h"

#include "ui_Space3D_Dlg.h"

namespace {
const QPoint kFirstSwitch(10, 18);
constexpr int kSwitchPitch = 39;
} // namespace

Space3D_Dlg::Space3D_Dlg(QWidget *parent)
    : QDialog(parent), m_pUi(new Ui::Space3D_Dlg)
{
    m_pUi->setupUi(this);
    new TitleDrag(this, kDialogTitleStripHeight);
    SetCloseOnlyFrame(this);
    setWindowTitle(tr("空间全景声"));
    m_pUi->QB_CloseDlg->hide();
    m_pUi->QWidget_Title_Label->hide();
    // The switches show the channels as the image has them; opening the dialog
    // changes nothing.
    for (int n = 0; n < kOutputChannels; ++n) {
        auto *row = new Space3D_SwitchFrom(this);
        // Row n is placed at scaled (10, 18 + 39·n); for example, the fourth row (n = 3) gets an
        // unscaled y of 135.
        row->move(ScaledLength(kFirstSwitch.x()), ScaledLength(kFirstSwitch.y() + kSwitchPitch * n));
        row->show();
        row->SetChannelIndex(n);
        row->UpdateSwitchState();
        m_switches[n] = row;
    }
}

Space3D_Dlg::~Space3D_Dlg()
{
    delete m_pUi;
}

Space3D_SwitchFrom *Space3D_Dlg::Switch(int n) const
{
    // Indices outside the channel range return null instead of reading past the array.
    return IsValidChannel(n) ? m_switches.at(n) : nullptr;
}

void Space3D_Dlg::InitSpace3DData()
{
    // Re-reads each row's switch from the image and writes nothing back.
    for (Space3D_SwitchFrom *row : m_switches)
        row->UpdateSwitchState();
}

void Space3D_Dlg::UpdateLanguage()
{
    setWindowTitle(tr("空间全景声"));
    m_pUi->QWidget_Title_Label->setText(tr("空间全景声"));
}

void Space3D_Dlg::on_QB_CloseDlg_clicked()
{
    close();
}
