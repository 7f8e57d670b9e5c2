#pragma once

#include "device/FirmwareFile.h"
#include "device/HID_UsbTool.h"

#include <QDialog>

#include <functional>

class QAction;
class QMenu;

namespace Ui {
class UpgradeDlg;
}

// The firmware dialog: the user picks a firmware file and, when several
// DSPs are attached, the one to update. The file is checked before the
// live link is taken down, so a refused file leaves the device linked;
// then the images go to the upgrade and openProcess() asks for the transfer.
class UpgradeDlg : public QDialog
{
    Q_OBJECT

public:
    // The open-file dialog; tests answer it without a nested event loop.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &folder,
                                              const QString &filter)>;
    static void SetFileChooser(FileChooser chooser);

    static constexpr int kNoticeMs = 2200;
    static constexpr int kDragBandHeight = 25;

    explicit UpgradeDlg(QWidget *parent = nullptr);
    ~UpgradeDlg() override;

    // Reads and checks the file named in the path field; a refused file
    // says so and forgets the remembered firmware file.
    bool ParseHexData();
    const FirmwareImages &Images() const { return m_images; }
    // The device choice offered when several DSPs are attached; nullptr before.
    QMenu *DeviceMenu() const { return m_pDeviceMenu; }

signals:
    void openProcess();

private slots:
    void on_m_bBrowse_clicked();
    void on_QButton_Upgrade_clicked();
    void on_QB_CloseDlg_clicked();
    void on_QButton_Cancle_clicked();
    void On_Select_USB(QAction *mAct);

protected:

private:
    void TakeMainLinkDown();
    void OfferDevices();
    void StartUpgrade(int deviceIndex);

    Ui::UpgradeDlg *m_pUi;
    HID_UsbTool m_usbTool;
    FirmwareImages m_images;
    QString m_strFileName;
    QMenu *m_pDeviceMenu = nullptr;
};
