/*
 * Shows and edits one input's sensitivity code, stored in the output record at m_nIndex of
 * g_CurGroup, through a two-entry combo box. The first entry's text depends on the device version
 * text. Every programmatic refill or reselect runs with the box's signals blocked, so only a user
 * choice reaches the slot that writes the code under the image lock.
 */
#include "pages/delay/SensitivityForm.h"

#include "model/Model.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/myPushButton.h"

#include "ui_SensitivityForm.h"

#include <QSignalBlocker>

namespace {
constexpr int kCodeCount = 2;
const QString kHighVoltageSuffix = QStringLiteral("1.00");
} // namespace

SensitivityForm::SensitivityForm(QWidget *parent)
    : QWidget(parent), m_pUi(new Ui::SensitivityForm)
{
    m_pUi->setupUi(this);
    m_pUi->comboBox_sensivy->setBackImages(g_strThemePath + "HLP/CH_Map_Normal", g_strThemePath + "HLP/CH_Map_Focus");
    m_pUi->label_Route->setStyleSheet(QStringLiteral("color:#fff"));
    m_pUi->QBtn_LMD->hide();
    // Until SetInputIndex runs, the row shows input index 0.
    InitData();
}

SensitivityForm::~SensitivityForm()
{
    delete m_pUi;
}

QString SensitivityForm::FirstEntryText()
{
    // The worker writes the version text under the image lock when a device answers.
    const QString version = WithImageLock([] { return g_strDeviceVersion; });
    return version.endsWith(kHighVoltageSuffix) ? QStringLiteral("28VPP") : QStringLiteral("18VPP");
}

void SensitivityForm::SetInputIndex(int n)
{
    m_nIndex = n;
    UpdateLabel();
    ShowSensitivity();
}

void SensitivityForm::UpdateLabel()
{
    m_pUi->label_Route->setText(tr("输入") + QString::number(m_nIndex + 1));
}

void SensitivityForm::InitData()
{
    // Without the blocker, clear and addItems would move the index to -1 and then 0, and the slot
    // would write code 0.
    const QSignalBlocker quiet(m_pUi->comboBox_sensivy);
    m_pUi->comboBox_sensivy->clear();
    m_pUi->comboBox_sensivy->addItems({FirstEntryText(), QStringLiteral("40VPP")});
    ShowSensitivity();
}

void SensitivityForm::ShowSensitivity()
{
    const int code = WithImageLock([this] { return g_CurGroup.output[m_nIndex].nSensitivity; });
    // A code outside the two entries shows no choice and stays as the device has it.
    const QSignalBlocker quiet(m_pUi->comboBox_sensivy);
    m_pUi->comboBox_sensivy->setCurrentIndex(code < kCodeCount ? code : -1);
}

void SensitivityForm::UpdateLanguage()
{
    m_pUi->retranslateUi(this);
    UpdateLabel();
    InitData();
}

void SensitivityForm::on_comboBox_sensivy_currentIndexChanged(int index)
{
    // The -1 of an empty or unmatched box writes nothing.
    if (index < 0 || index >= kCodeCount)
        return;
    WithImageLock([&] { g_CurGroup.output[m_nIndex].nSensitivity = std::uint8_t(index); });
}

void SensitivityForm::on_QBtn_LMD_clicked()
{
    m_pUi->QBtn_LMD->setCheckedState(!m_pUi->QBtn_LMD->isCheckedState(), true);
}
