#include "device/UpgradeProcessDlg.h"

#include "model/DeviceGlobals.h"
#include "ui_UpgradeProcessDlg.h"
#include "widgets/DialogFrame.h"
#include "widgets/TitleDrag.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOption>

namespace {
// The bar turns from busy to a scale once this many replies have come in.
constexpr int kScaleFromValue = 2;
}

UpgradeProcessDlg::UpgradeProcessDlg(QWidget *parent)
    : QDialog(parent), m_pUi(new Ui::UpgradeProcessDlg)
{
    m_pUi->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_pUi->QUpgrade_Bar->setRange(0, 0);
    new TitleDrag(this, kDragBandHeight);
    m_dPersentFactor = g_nHexPacketTotal > 0 ? 100.0 / double(g_nHexPacketTotal) : 0.0;
    ScaleDialogToUI(this);
}

UpgradeProcessDlg::~UpgradeProcessDlg()
{
    delete m_pUi;
}

void UpgradeProcessDlg::setPersent(int n)
{
    QProgressBar *bar = m_pUi->QUpgrade_Bar;
    if (bar->value() == kScaleFromValue)
        bar->setMaximum(g_nHexPacketTotal);
    if (n > 1)
        bar->setValue(n);
    setProcess(QString::number(n * m_dPersentFactor, 'f', 2) + QLatin1Char('%'));
    if (n == g_nHexPacketTotal)
        close();
}

void UpgradeProcessDlg::setProcess(const QString &text)
{
    m_pUi->Qlabel_Upgrade_Text->setText(tr("固件升级中，当前进度：%1").arg(text));
}

QString UpgradeProcessDlg::text() const
{
    return m_pUi->Qlabel_Upgrade_Text->text();
}

int UpgradeProcessDlg::barValue() const
{
    return m_pUi->QUpgrade_Bar->value();
}

int UpgradeProcessDlg::barMaximum() const
{
    return m_pUi->QUpgrade_Bar->maximum();
}

// Escape would hide the only sign of an upgrade that goes on; it closes
// itself at the end.
void UpgradeProcessDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}


// A translucent frameless window draws nothing of its own; the style sheet's
// background comes in through the style.
void UpgradeProcessDlg::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
