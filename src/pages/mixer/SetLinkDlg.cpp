/*
 * Edits one slice of the link function table through five check boxes found by name. setLinkMode
 * picks the slice (input or output) and loads the boxes from it. Slot_Checkbox_Changed keeps the
 * "全选" box in step with them. OK, by button or key, writes the boxes back through StoreTicks and
 * accepts. Skip and close only reject, so staged ticks are dropped.
 */
#include "pages/mixer/SetLinkDlg.h"

#include "model/Model.h"
#include "pages/mixer/LoadLinkFuncSettings.h"
#include "widgets/DialogFrame.h"
#include "widgets/WidgetKit.h"

#include "ui_SetLinkDlg.h"

#include <QCheckBox>
#include <QPainter>
#include <QShortcut>

#include <algorithm>

namespace {
const QColor kBackground("#353535");
const QColor kRuleColour("#5e5e5e");
// The rule above the button row, in form pixels.
constexpr int kRuleY = 190;
} // namespace

SetLinkDlg::SetLinkDlg(QWidget *parent)
    : QDialog(parent), m_pUi(new Ui::SetLinkDlg)
{
    m_pUi->setupUi(this);
    SetCloseOnlyFrame(this);
    m_pUi->QB_CloseDlg->hide();
    m_pUi->QWidget_Title_Label->hide();
    m_pUi->QSetLink_content->hide();
    // The form has a sixth box, but only QCB_Config0..4 (kFunctions) are collected, so this one
    // stays out of view.
    m_pUi->QCB_Config5->hide();
    for (int d = 0; d < kFunctions; ++d) {
        // Boxes are collected by object name in index order, so list index d matches table entry
        // EntryOffset() + d.
        auto *box = findChild<QCheckBox *>(QStringLiteral("QCB_Config") + QString::number(d));
        m_lstConfig.append(box);
        connect(box, &QCheckBox::clicked, this, &SetLinkDlg::Slot_Checkbox_Changed);
    }
    // The OK keys run the same store-and-accept path as the OK button.
    connect(AddOkKeys(m_pUi->QB_next), &QShortcut::activated, this, &SetLinkDlg::on_QB_next_clicked);
}

SetLinkDlg::~SetLinkDlg()
{
    delete m_pUi;
}

int SetLinkDlg::EntryOffset() const
{
    return m_nMode == kInputLinkMode ? kInputLinkFuncOffset : kOutputLinkFuncOffset;
}

QString SetLinkDlg::ModeTitle() const
{
    return m_nMode == kInputLinkMode ? tr("输入联调设置") : tr("联调设置");
}

void SetLinkDlg::setLinkMode(int mode)
{
    m_nMode = mode;
    // Hidden again on every mode change, as the constructor did.
    m_pUi->QCB_Config5->hide();
    setWindowTitle(ModeTitle());
    for (int d = 0; d < m_lstConfig.size(); ++d)
        m_lstConfig.at(d)->setChecked(g_bLinkFunc[EntryOffset() + d]);
    // setChecked does not emit clicked, so the "全选" state is recomputed explicitly after loading.
    Slot_Checkbox_Changed();
}

void SetLinkDlg::UpdateLanguage()
{
    m_pUi->retranslateUi(this);
    // retranslateUi resets the title from the form, so the mode title is set again after it.
    setWindowTitle(ModeTitle());
}

void SetLinkDlg::Slot_Checkbox_Changed()
{
    // The "全选" box is ticked only when all five boxes are ticked; clearing any one of them clears
    // it.
    const bool all = std::all_of(m_lstConfig.cbegin(), m_lstConfig.cend(), [](QCheckBox *box) { return box->isChecked(); });
    m_pUi->QCB_ConfigAll->setChecked(all);
}

void SetLinkDlg::on_QCB_ConfigAll_clicked(bool checked)
{
    // setChecked emits no clicked, so this loop does not re-enter Slot_Checkbox_Changed.
    for (QCheckBox *box : qAsConst(m_lstConfig))
        box->setChecked(checked);
}

void SetLinkDlg::StoreTicks()
{
    for (int d = 0; d < m_lstConfig.size(); ++d)
        g_bLinkFunc[EntryOffset() + d] = m_lstConfig.at(d)->isChecked();
    // The table is updated before it is saved, so the settings receive the ticks just stored.
    SaveLinkFuncSettings();
}

void SetLinkDlg::on_QB_next_clicked()
{
    StoreTicks();
    accept();
}

void SetLinkDlg::on_QB_skip_clicked()
{
    reject();
}

void SetLinkDlg::on_QB_CloseDlg_clicked()
{
    reject();
}

void SetLinkDlg::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setPen(kRuleColour);
    // The rule's form position is scaled like the rest of the layout.
    const int y = ScaledLength(kRuleY);
    painter.drawLine(0, y, width(), y);
}
