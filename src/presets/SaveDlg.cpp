#include "presets/SaveDlg.h"

#include "ui_SaveDlg.h"

#include "model/Model.h"
#include "widgets/DialogFrame.h"
#include "widgets/TitleDrag.h"
#include "widgets/QMsgBox.h"

#include <QShortcut>

#include <mutex>

SaveDlg::SaveDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SaveDlg)
{
    ui->setupUi(this);
    new TitleDrag(this, kDialogTitleStripHeight);
    SetCloseOnlyFrame(this);
    ui->QWidget_Title_Label->hide();
    ui->QB_CloseDlg->hide();
    connect(AddOkKeys(ui->QB_next), &QShortcut::activated, this, &SaveDlg::on_QB_next_clicked);
}

SaveDlg::~SaveDlg()
{
    delete ui;
}

void SaveDlg::SetPresetIndex(int slot)
{
    const QString title = tr("序号:") + QString::number(slot);
    ui->QLabel_Name->setText(title);
    setWindowTitle(title);
    QByteArray stored;
    if (const GroupData *group = StoredGroup(slot)) {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        stored = QByteArray(group->szName, int(sizeof group->szName));
    }
    ui->QEdit_Name->setText(BytesToQString(stored.constData(), stored.size()));
    // Connected only now, so the stored name is shown uncut.
    connect(ui->QEdit_Name, &QLineEdit::textChanged, this, &SaveDlg::SLOT_CheckEditLimit, Qt::UniqueConnection);
}

void SaveDlg::SLOT_CheckEditLimit(const QString &str)
{
    m_strCurText = TruncateByBytes(str, kNameMaxBytes);
    // A text that fits is left alone, which ends the round through textChanged.
    if (m_strCurText != str)
        ui->QEdit_Name->setText(m_strCurText);
}

void SaveDlg::on_QB_next_clicked()
{
    m_strName = ui->QEdit_Name->text().trimmed();
    if (m_strName.isEmpty()) {
        ShowMsgBox(tr("名称不能为空！"), MSG_WARN, MSG_BTN_OK, kMsgNoticeMs);
        return;
    }
    // Typed names are cut already; a stored name longer than the field is not.
    if (!QStringToBytes(g_szSaveName, kNameFieldWrite, m_strName)) {
        ShowMsgBox(tr("字符长度错误！"), MSG_ERROR, MSG_BTN_OK, kMsgNoticeMs);
        return;
    }
    accept();
}

void SaveDlg::on_QB_skip_clicked()
{
    reject();
}

void SaveDlg::on_QB_CloseDlg_clicked()
{
    reject();
}
