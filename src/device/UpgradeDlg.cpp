/*
 * Runs the firmware dialog's flow. Browsing picks a file and stores its name and folder in the
 * globals and the settings. The upgrade button checks that the file exists and parses, then takes
 * the main link down, closes and re-enumerates the HID link, and either starts at once on the
 * single matching device or offers a menu of them. Starting copies the parsed images into the
 * upgrade globals under g_ImageMutex and emits openProcess(). The open-file dialog goes through a
 * replaceable chooser held in one function-local static.
 */
#include "device/UpgradeDlg.h"

#include "model/AppSettings.h"
#include "model/Constants.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "ui_UpgradeDlg.h"
#include "services/MainDialog.h"
#include "widgets/QMsgBox.h"
#include "widgets/DialogFrame.h"
#include "widgets/FileChooserDialog.h"
#include "widgets/TitleDrag.h"
#include "widgets/WidgetKit.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <mutex>

namespace {

QString AskForFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    FileChooserDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.chosenFile();
}

// One chooser for the whole process, built on first use, so SetFileChooser and every later browse
// share it.
UpgradeDlg::FileChooser &fileChooser()
{
    static UpgradeDlg::FileChooser chooser = AskForFile;
    return chooser;
}

}   // namespace

void UpgradeDlg::SetFileChooser(FileChooser chooser)
{
    // An empty chooser puts the real dialog back, so a test can undo its replacement.
    fileChooser() = chooser ? std::move(chooser) : FileChooser(AskForFile);
}

UpgradeDlg::UpgradeDlg(QWidget *parent)
    : QDialog(parent), m_pUi(new Ui::UpgradeDlg)
{
    m_pUi->setupUi(this);
    m_pUi->QWidget_Title_Label->hide();
    m_pUi->QB_CloseDlg->hide();
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    // The path field's base is transparent while usable and light grey when disabled; the field
    // starts with the remembered firmware file.
    QPalette palette = m_pUi->m_EHexFile->palette();
    palette.setColor(QPalette::Active, QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Inactive, QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(240, 240, 240));
    m_pUi->m_EHexFile->setPalette(palette);
    m_pUi->m_EHexFile->setText(g_strHexName);
    new TitleDrag(this, kDragBandHeight);

    ScaleDialogToUI(this);
}

UpgradeDlg::~UpgradeDlg()
{
    delete m_pUi;
}

void UpgradeDlg::on_m_bBrowse_clicked()
{
    // A remembered folder that has gone: start at home rather than at the root.
    if (!IsDirExist(g_strHexPath))
        g_strHexPath = QDir::homePath();
    // "*" and not "*.*": on Linux a file name need not have a dot.
    const QString filter = tr("固件文件 (*.bin)") + QLatin1String(";;") + tr("所有文件 (*)");
    const QString path = fileChooser()(this, tr("请选择固件文件"), g_strHexPath, filter);
    // A cancelled dialog clears this too, while the remembered name, folder and field keep their
    // last values.
    m_strFileName = path;
    if (path.isEmpty())
        return;
    // Kept in both the globals and the settings, so the next browse starts in this file's folder.
    g_strHexName = path;
    g_strHexPath = QFileInfo(path).absolutePath();
    m_pUi->m_EHexFile->setText(path);
    AppSettings settings(g_strKeyPCFile);
    settings.setValue(g_strKeyHexName, g_strHexName);
    settings.setValue(g_strKeyHexPath, g_strHexPath);
}

void UpgradeDlg::on_QButton_Upgrade_clicked()
{
    const QString path = m_pUi->m_EHexFile->text();
    if (path.isEmpty()) {
        ShowMsgBox(tr("未选择固件文件"), MSG_INFO, MSG_BTN_NONE, kNoticeMs);
        return;
    }
    if (!IsFileExist(path)) {
        ShowMsgBox(tr("没有固件文件打开"), MSG_INFO, MSG_BTN_NONE, kNoticeMs);
        return;
    }
    // A file the upgrade would refuse must not cost the user the live link.
    if (!ParseHexData())
        return;
    // From here the main dialog's link is down, even when no device is then found.
    TakeMainLinkDown();
    // The list is a snapshot taken at this moment; the device index chosen later refers into it.
    if (g_lstUpdateUsbPath.isEmpty()) {
        ShowNotConnected();
        return;
    }
    if (g_lstUpdateUsbPath.size() == 1) {
        StartUpgrade(0);
        return;
    }
    OfferDevices();
}

bool UpgradeDlg::ParseHexData()
{
    if (FirmwareFile::ParseFile(m_pUi->m_EHexFile->text(), m_images) == FirmwareFile::Accepted)
        return true;
    // A refused file leaves no half-read images behind, and the remembered name is cleared in
    // memory.
    m_images = FirmwareImages();
    ShowMsgBox(tr("固件文件错误"), MSG_ERROR, MSG_BTN_OK, kNoticeMs);
    g_strHexName.clear();
    return false;
}

void UpgradeDlg::TakeMainLinkDown()
{
    if (g_pMainDlg)
        g_pMainDlg->SLOT_USB_UnLink(false);
    // The main dialog gives up the link first, then this tool closes the port; the path list after
    // enumeration is copied for the upgrade.
    m_usbTool.CloseUSB();
    m_usbTool.EnumUSBDevices();
    g_lstUpdateUsbPath = g_lstUsbPath;
}

void UpgradeDlg::OfferDevices()
{
    // A second offer replaces the earlier menu. Each action's data is its index into
    // g_lstUpdateUsbPath, while labels count from one (USB1 for index 0).
    delete m_pDeviceMenu;
    m_pDeviceMenu = new QMenu(this);
    for (int i = 0; i < g_lstUpdateUsbPath.size(); ++i) {
        QAction *action = m_pDeviceMenu->addAction(QStringLiteral("USB%1").arg(i + 1));
        action->setData(i);
    }
    connect(m_pDeviceMenu, &QMenu::triggered, this, &UpgradeDlg::On_Select_USB);
    m_pUi->QButton_Upgrade->setMenu(m_pDeviceMenu);
    m_pUi->QButton_Upgrade->showMenu();
}

// The menu stays on the button, and the user may have chosen another file
// since it was offered: the upgrade takes the file the dialog shows now.
void UpgradeDlg::On_Select_USB(QAction *mAct)
{
    if (mAct && ParseHexData())
        StartUpgrade(mAct->data().toInt());
}

void UpgradeDlg::StartUpgrade(int deviceIndex)
{
    // Set before openProcess() is emitted, so whatever handles it finds the chosen device in
    // place.
    g_nUpdateUsbIndex = deviceIndex;
    g_bUpdateLink = false;
    {
        // The upgrade worker reads the same image globals under this mutex, so applying them must
        // hold it too.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        FirmwareFile::ApplyToUpgrade(m_images);
    }
    emit openProcess();
}

void UpgradeDlg::on_QB_CloseDlg_clicked()
{
    // Both the hidden title button and Cancel only close; nothing of the upgrade has started
    // unless openProcess() was emitted.
    close();
}

void UpgradeDlg::on_QButton_Cancle_clicked()
{
    close();
}

