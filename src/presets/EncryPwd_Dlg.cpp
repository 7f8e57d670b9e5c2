#include "presets/EncryPwd_Dlg.h"

#include "ui_EncryPwd_Dlg.h"

#include "model/Model.h"
#include "presets/PresetTransfer.h"
#include "presets/TransferView.h"
#include "widgets/DialogFrame.h"
#include "widgets/QMsgBox.h"

#include <QRegExpValidator>
#include <QShortcut>

#include <cstring>
#include <mutex>

namespace {

constexpr int kFieldHeight = 26;

void ResetOutputRecord(OutputData &record)
{
    auto *bytes = reinterpret_cast<quint8 *>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i)
        bytes[i] = quint8(g_nDefOutputData[i]);
}

} // namespace

EncryPwd_Dlg::EncryPwd_Dlg(PresetTransfer &transfer, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::EncryPwd_Dlg)
    , m_transfer(transfer)
{
    ui->setupUi(this);
    ui->QWidget_Title_Label->hide();
    ui->QB_CloseDlg->hide();
    SetCloseOnlyFrame(this);
    SetupPasswordField();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        m_bLocked = g_bDataLocked;
    }
    const QString title = m_bLocked ? tr("解密") : tr("加密");
    if (m_bLocked)
        ui->QB_skip->setText(tr("清空数据"));
    connect(AddOkKeys(ui->QB_next), &QShortcut::activated, this, &EncryPwd_Dlg::on_QB_next_clicked);
    ui->QWidget_Title_Label->setText(title);
    setWindowTitle(title);
}

EncryPwd_Dlg::~EncryPwd_Dlg()
{
    delete ui;
}

void EncryPwd_Dlg::SetupPasswordField()
{
    QLineEdit *edit = ui->QEdit_Encry;
    edit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[A-Za-z0-9]+$")), edit));
    edit->setMaxLength(kPasswordBytes);
    edit->setEchoMode(QLineEdit::Password);
    edit->setFixedHeight(kFieldHeight);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Active, QPalette::Base, QColor(255, 255, 255, 0));
    palette.setColor(QPalette::Inactive, QPalette::Base, QColor(255, 255, 255, 0));
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(240, 240, 240));
    edit->setPalette(palette);
}

void EncryPwd_Dlg::on_QB_next_clicked()
{
    const QString text = ui->QEdit_Encry->text();
    if (text.isEmpty()) {
        ShowMsgBox(tr("密码不能为空"), MSG_INFO, MSG_BTN_NONE, kMsgNoticeMs);
        return;
    }
    const QByteArray password = QStringToGBK(text);
    if (password.size() != kPasswordBytes) {
        ShowMsgBox(tr("请输入六位密码"), MSG_INFO, MSG_BTN_NONE, kMsgNoticeMs);
        return;
    }
    if (!m_bLocked) {
        if (Lock(password))
            accept();
        return;
    }
    switch (Unlock(password)) {
    case UNLOCKED:
        accept();
        break;
    case WRONG_PASSWORD:
        ShowMsgBox(tr("密码错误"), MSG_ERROR, MSG_BTN_NONE, kMsgNoticeMs);
        break;
    case NOT_CONNECTED:
        break;
    }
}

// The lock is the device's: the markers and the password go to it, and the
// window shows them once they are in the image. Without a live link they
// would show the data locked over a device that is not (and the next link's
// read would unlock it without a word), so the image keeps them.
bool EncryPwd_Dlg::LinkUp()
{
    if (m_transfer.LinkLive())
        return true;
    ShowNotConnected();
    return false;
}

bool EncryPwd_Dlg::Lock(const QByteArray &password)
{
    if (!LinkUp())
        return false;
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    SetLockMarkers(true);
    std::memcpy(g_CurGroup.output[0].szPwd, password.constData(), kPasswordBytes);
    std::memcpy(g_szLockPwd, password.constData(), kPasswordBytes);
    g_bDataLocked = true;
    return true;
}

// All six bytes are compared, case included; the password bytes stay in the
// record, only the markers change.
EncryPwd_Dlg::UnlockResult EncryPwd_Dlg::Unlock(const QByteArray &password)
{
    if (!LinkUp())
        return NOT_CONNECTED;
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    if (std::memcmp(password.constData(), g_szLockPwd, kPasswordBytes) != 0)
        return WRONG_PASSWORD;
    SetLockMarkers(false);
    g_bDataLocked = false;
    return UNLOCKED;
}

void EncryPwd_Dlg::on_QB_skip_clicked()
{
    if (!m_bLocked) {
        reject();
        return;
    }
    if (!ShowMsgBox(tr("清空数据将把全部输出通道恢复为默认值，是否继续？"), MSG_WARN, MSG_BTN_OK_CANCEL, 0))
        return;
    if (ClearData())
        accept();
}

// The pending flag goes up before the records change and the download
// request last, so the scan sends nothing in between; the download then
// carries the cleared records whole. It is a preset transfer as every other:
// a link that ends under it says so, since the device is left muted with
// some channels cleared and the others still locked. Without a link the
// records stay as they are: cleared in the image alone, they would show the
// editors unlocked over a device that is not. While another transfer is
// under way nothing is cleared either: the transfer says so.
bool EncryPwd_Dlg::ClearData()
{
    if (!TransferView::Admitted(m_transfer.Begin(PresetTransfer::CLEAR_DATA)))
        return false;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        for (int ch = 0; ch < kOutputChannels; ++ch) {
            ResetOutputRecord(g_CurGroup.output[ch]);
            SetDefaultCrossover(ch);
            SetDefaultMixRoute(ch);
        }
        g_SentGroup = g_CurGroup;
        g_BypassGroup = g_CurGroup;
        g_EQBypassGroup = g_CurGroup;
    }
    LinkStateNotifier::Reset();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_bDataLocked = false;
    }
    m_transfer.Request(g_bReqDownPresetFile);
    return true;
}

void EncryPwd_Dlg::on_QB_CloseDlg_clicked()
{
    reject();
}

void EncryPwd_Dlg::UpdateKeyStatus_TRUE()
{
    g_bKeyStatus = true;
}

void EncryPwd_Dlg::UpdateKeyStatus_FALSE()
{
    g_bKeyStatus = false;
}
