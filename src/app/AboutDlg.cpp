#include "app/AboutDlg.h"

#include "app/MachineCode.h"
#include "model/Constants.h"
#include "model/GbkText.h"
#include "model/ImageMutex.h"
#include "ui_AboutDlg.h"
#include "widgets/DialogFrame.h"
#include "widgets/WidgetKit.h"

#include <mutex>

AboutDlg::AboutDlg(QWidget *parent)
    : QDialog(parent), m_pUi(new Ui::AboutDlg)
{
    m_pUi->setupUi(this);
    m_pUi->QWidget_Title_Label->hide();
    m_pUi->QB_CloseDlg->hide();
    m_pUi->label_logo->setPixmap(LoadScaledPixmap(g_strPublicPath + QStringLiteral("about_logo")));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    FillLabels();
    ScaleDialogToUI(this);
}

AboutDlg::~AboutDlg()
{
    // The form object was made with new in the constructor and is owned by this dialog alone.
    delete m_pUi;
}

void AboutDlg::FillLabels()
{
    // The worker writes the version text and the serial under the image lock
    // when a device answers.
    QString version;
    QString serial;
    {
        // Both values are copied under the lock and the labels are set after it is released, so no
        // widget work happens while the worker may be waiting for the lock.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        version = g_strDeviceVersion;
        serial = GetDeviceSN().trimmed();
    }
    m_pUi->QLabel_About_softwareVersion->setText(g_strPCVersion);
    m_pUi->QLabel_About_DrivceVersion->setText(version);
    m_pUi->QLabel_About_flag->setText(g_strClientBrand);
    m_pUi->label_MACID->setText(MachineCode::Masked(MachineCode::GetMachineCode()));

    // Only a serial that names the product is the product's serial.
    if (serial.contains(g_strProduct))
        m_pUi->label_MacModel->setText(g_strProduct + QStringLiteral(" (S/N: ") + serial + QLatin1Char(')'));
    else
        m_pUi->label_MacModel->setText(g_strProduct);
    m_pUi->QLabel_About_copyright->setText(tr("版权所有 © %1，保留所有权利。").arg(g_strCompany));
}

void AboutDlg::on_QB_CloseDlg_clicked()
{
    close();
}
