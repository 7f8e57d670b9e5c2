/*
 * Creates one sensitivity row per output channel, stacked 26 unscaled pixels apart, and forwards
 * reloads and language changes to every row.
 */
#include "pages/delay/SensitivityDialog.h"

#include "model/Model.h"
#include "pages/delay/SensitivityForm.h"
#include "widgets/DialogFrame.h"
#include "widgets/WidgetKit.h"

#include "ui_SensitivityDialog.h"

namespace {
const QRect kFirstRow(20, 25, 230, 25);
constexpr int kRowPitch = 26;
} // namespace

SensitivityDialog::SensitivityDialog(QWidget *parent)
    : QDialog(parent), m_pUi(new Ui::SensitivityDialog)
{
    m_pUi->setupUi(this);
    SetCloseOnlyFrame(this);
    m_pUi->QWidget_Title_Label->hide();
    m_pUi->QB_CloseDlg->hide();
    for (int n = 0; n < kOutputChannels; ++n) {
        auto *row = new SensitivityForm(this);
        // Example: row 2 sits at y 25 + 52 = 77 before scaling.
        row->setGeometry(ScaledRect(kFirstRow.translated(0, kRowPitch * n)));
        row->SetInputIndex(n);
        row->show();
        m_rows[n] = row;
    }
    setWindowTitle(tr("灵敏度设置"));
}

SensitivityDialog::~SensitivityDialog()
{
    delete m_pUi;
}

SensitivityForm *SensitivityDialog::Row(int n) const
{
    // An invalid index gives nullptr rather than throwing from at().
    return IsValidChannel(n) ? m_rows.at(n) : nullptr;
}

void SensitivityDialog::InitSensitivityData()
{
    for (SensitivityForm *row : m_rows)
        row->InitData();
}

void SensitivityDialog::UpdateLanguage()
{
    m_pUi->retranslateUi(this);
    for (SensitivityForm *row : m_rows)
        row->UpdateLanguage();
    // Set again after retranslateUi, which writes the form's own title back.
    setWindowTitle(tr("灵敏度设置"));
}
