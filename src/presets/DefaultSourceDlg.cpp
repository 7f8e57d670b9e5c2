/*
 * A dialog that shows and sets g_SYSData.nBootSource through a combo box with two items. The
 * constructor reads the stored value and shows it with the box's signals blocked. Each later
 * activation maps the item index to BOOT_ANALOG or BOOT_PLAYER and stores it; both the read and
 * the write take g_ImageMutex.
 */
#include "presets/DefaultSourceDlg.h"

#include "ui_DefaultSourceDlg.h"

#include "model/Model.h"
#include "widgets/DialogFrame.h"
#include "widgets/TitleDrag.h"

#include <QSignalBlocker>

#include <mutex>

namespace {
constexpr int kItemAnalog = 0;
constexpr int kItemPlayer = 1;
}

DefaultSourceDlg::DefaultSourceDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DefaultSourceDlg)
{
    ui->setupUi(this);
    new TitleDrag(this, kDialogTitleStripHeight);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ScaleDialogToUI(this);
    ui->QB_CloseDlg->hide();
    ui->QWidget_Title_Label->hide();
    ui->QCombo_DefSource->setBackImages(g_strOutputPath + "CH_Map_Normal", g_strOutputPath + "CH_Map_Focus");
    int boot = 0;
    {
        // The value is read under g_ImageMutex, the same lock the slot takes when it writes.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        boot = g_SYSData.nBootSource;
    }
    {
        // Showing the stored value is no choice: another value stays until the user picks one.
        const QSignalBlocker blocker(ui->QCombo_DefSource);
        // Any stored value other than BOOT_PLAYER, BOOT_ANALOG included, is shown as the analog
        // item.
        ui->QCombo_DefSource->setCurrentIndex(boot == BOOT_PLAYER ? kItemPlayer : kItemAnalog);
    }
    // Picking the item already shown is a choice too.
    connect(ui->QCombo_DefSource, QOverload<int>::of(&QComboBox::activated), this,
            &DefaultSourceDlg::on_QCombo_DefSource_currentIndexChanged);
}

DefaultSourceDlg::~DefaultSourceDlg()
{
    delete ui;
}

void DefaultSourceDlg::on_QCombo_DefSource_currentIndexChanged(int index)
{
    int value = 0;
    if (index == kItemAnalog)
        value = BOOT_ANALOG;
    else if (index == kItemPlayer)
        value = BOOT_PLAYER;
    // A cleared box (index -1) is no choice either.
    if (value == 0)
        return;
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    // The value is narrowed to one byte, the size of the system field it is stored in.
    g_SYSData.nBootSource = quint8(value);
}

void DefaultSourceDlg::on_QB_CloseDlg_clicked()
{
    close();
}
