#include "pages/mixer/AMPDialog.h"

#include "model/Model.h"
#include "ui_AMPDialog.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QMouseEvent>

namespace {
constexpr int kDragStripHeight = 25;
} // namespace

AMPDialog::AMPDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::AMPDialog)
{
    ui->setupUi(this);
    setWindowFlags(kFramelessWindowFlags);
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

void AMPDialog::on_QBtn_NoiseSwitch_clicked()
{
}

void AMPDialog::on_QB_CloseDlg_clicked()
{
    close();
}

void AMPDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || event->pos().y() >= kDragStripHeight)
        return;
    m_bPressed = true;
    m_ptOffset = event->globalPos() - pos();
    event->accept();
}

void AMPDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_bPressed || event->buttons() == Qt::NoButton)
        return;
    move(event->globalPos() - m_ptOffset);
    event->accept();
}

void AMPDialog::mouseReleaseEvent(QMouseEvent *)
{
    m_bPressed = false;
}
