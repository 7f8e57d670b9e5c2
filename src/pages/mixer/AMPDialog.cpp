#include "pages/mixer/AMPDialog.h"

#include "model/Model.h"
#include "ui_AMPDialog.h"
#include "widgets/DialogFrame.h"
#include "widgets/TitleDrag.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

AMPDialog::AMPDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::AMPDialog)
{
    ui->setupUi(this);
    setWindowFlags(kFramelessWindowFlags);
    m_pDrag = new TitleDrag(this, kDialogTitleStripHeight);
    // The theme has no pictures of these names: the switch stays empty, as it
    // does in the alternative crossover form.
    const QString none;
    ui->QBtn_NoiseSwitch->setImages(g_strPublicPath + "EQ/HLPFreq_Open", g_strPublicPath + "EQ/HLPFreq_Open",
                                    g_strPublicPath + "EQ/HLPFreq_Close", g_strPublicPath + "EQ/HLPFreq_Close",
                                    none, none);
}

AMPDialog::~AMPDialog()
{
    delete ui;
}

bool AMPDialog::IsDragging() const
{
    return m_pDrag->isDragging();
}

void AMPDialog::on_QBtn_NoiseSwitch_clicked()
{
}

void AMPDialog::on_QB_CloseDlg_clicked()
{
    close();
}
