#include "presets/PresetFileBtn.h"

#include "model/Model.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/PresetHooks.h"
#include "widgets/FileChooserDialog.h"
#include "services/MainDialog.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>
#include <mutex>
#include <utility>

namespace {

enum SlotDialogMode { kModeStore = 0, kModeRecall = 1, kModeDelete = 3 };

QString ProgramFileDialog(QWidget *parent, const PresetFileBtn::FileRequest &request)
{
    FileChooserDialog dialog(parent, request.title, request.directory, request.filter);
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The dialog adds it before asking about overwriting the file.
        dialog.setDefaultSuffix(request.suffix.mid(1));
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    return dialog.chosenFile();
}

bool HasSuffix(const QString &path, const QString &suffix)
{
    return path.endsWith(suffix, Qt::CaseInsensitive);
}

QString WithSuffix(const QString &path, const QString &suffix)
{
    return HasSuffix(path, suffix) ? path : path + suffix;
}

QString FileSuffix(bool complete)
{
    return complete ? g_strAllExt : g_strSingleExt;
}

// A save that wrote nothing says so until it is read: the installer may be
// leaving with a backup that does not exist. A value the load would refuse
// follows on its own line, where and what.
void ShowSaveError(const QString &error, const QString &refusal)
{
    const QString text = refusal.isEmpty() ? error : error + QLatin1Char('\n') + refusal;
    ShowMsgBox(text, MSG_ERROR, MSG_BTN_OK, kMsgNoAutoClose);
}

// The user's copy of the factory preset, made from the program's own when
// there is none; empty when it cannot be made.
QString FactoryDefaultPresetPath()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = documents + QStringLiteral("/Zelk_FactoryDefaultData") + g_strAllExt;
    if (IsFileExist(path))
        return path;
    // A new account need not have its documents folder yet.
    if (!QDir().mkpath(documents) || !QFile::copy(QStringLiteral(":/Theme/Default/Zelk-factory.jsah"), path))
        return QString();
    // A copy keeps the resource's read-only mode; the copy is the user's
    // own file, which a save to it must be able to replace.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    return path;
}

} // namespace

PresetFileBtn::FileChooser PresetFileBtn::s_chooser = ProgramFileDialog;

PresetFileBtn::FileChooser PresetFileBtn::SetFileChooser(FileChooser chooser)
{
    FileChooser previous = std::move(s_chooser);
    s_chooser = chooser ? std::move(chooser) : FileChooser(ProgramFileDialog);
    return previous;
}

PresetFileBtn::PresetFileBtn(QWidget *parent)
    : QPushButton(parent)
    , m_strSettingsKey(g_strKeyPresetPath)
{
    setCursor(Qt::PointingHandCursor);
    m_Document.setMsgCallback(ShowMsgBox);
    BuildMenu();
    UpdateLanguage();

    auto *save = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this);
    connect(save, &QShortcut::activated, this, &PresetFileBtn::OnSaveSiglePreset);
    auto *open = new QShortcut(QKeySequence(QStringLiteral("Ctrl+O")), this);
    connect(open, &QShortcut::activated, this, &PresetFileBtn::OnOpenSiglePreset);

    setUSBActionsEnabled(true);
    m_strDir = AppSettings(g_strKeyPCFile).value(m_strSettingsKey).toString();
    EnsureDirectory();

    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this, &PresetFileBtn::Slot_DownALLPreset_Func);
}

PresetFileBtn::~PresetFileBtn() = default;

void PresetFileBtn::SetTransfer(PresetTransfer &transfer)
{
    Q_ASSERT(!m_pTransfer);
    m_pTransfer = &transfer;
    // The device entries reach the device only through the transfer, so
    // they are connected with it: a button without one cannot start a transfer.
    connect(m_pActLoadMCU, &QAction::triggered, this, &PresetFileBtn::OnLoadMCUPreset);
    connect(m_pActSaveMCU, &QAction::triggered, this, &PresetFileBtn::OnSaveMCUPreset);
    connect(m_pActOpenAll, &QAction::triggered, this, &PresetFileBtn::OnOpenAllPreset);
    connect(m_pActSaveAll, &QAction::triggered, this, &PresetFileBtn::OnSaveAllPreset);
    setUSBActionsEnabled(m_bUSBActionsEnabled);
    // A chosen complete file whose transfer is over (its link ended) is not loaded later.
    connect(&transfer, &PresetTransfer::transferEnded, m_pTimer, &QTimer::stop);
    connect(&transfer, &PresetTransfer::storedGroupsRead, this, &PresetFileBtn::SaveAllPresetFile);
}

void PresetFileBtn::BuildMenu()
{
    m_pMenu = new QMenu(this);
    // The device entries are connected with the transfer (SetTransfer).
    const auto add = [this](void (PresetFileBtn::*slot)()) {
        auto *action = new QAction(this);
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        m_pMenu->addAction(action);
        return action;
    };
    m_pActLoadMCU = add(nullptr);
    m_pActSaveMCU = add(nullptr);
    m_pMenu->addSeparator();
    m_pActOpenSingle = add(&PresetFileBtn::OnOpenSiglePreset);
    m_pActSaveSingle = add(&PresetFileBtn::OnSaveSiglePreset);
    m_pMenu->addSeparator();
    m_pActOpenAll = add(nullptr);
    m_pActSaveAll = add(nullptr);
    connect(this, &QPushButton::clicked, this, &PresetFileBtn::popupmenu);
}

void PresetFileBtn::UpdateLanguage()
{
    m_pActLoadMCU->setText(tr("加载 机器预置场景"));
    m_pActSaveMCU->setText(tr("另存为 机器预置场景"));
    m_pActOpenSingle->setText(tr("加载电脑上场景文件"));
    m_pActSaveSingle->setText(tr("另存为电脑上场景文件"));
    m_pActOpenAll->setText(tr("加载整机场景"));
    m_pActSaveAll->setText(tr("保存整机场景"));
}

// Without a transfer the device entries do nothing, so they never look live.
void PresetFileBtn::setUSBActionsEnabled(bool enabled)
{
    m_bUSBActionsEnabled = enabled;
    for (QAction *action : {m_pActLoadMCU, m_pActSaveMCU, m_pActOpenAll, m_pActSaveAll})
        action->setEnabled(enabled && m_pTransfer);
}

void PresetFileBtn::popupmenu()
{
    m_pMenu->exec(mapToGlobal(QPoint(0, height())));
}

// A remembered folder that went away makes the dialogs start at home.
void PresetFileBtn::EnsureDirectory()
{
    if (!IsDirExist(m_strDir))
        m_strDir = QDir::homePath();
}

void PresetFileBtn::RememberDirectoryOf(const QString &path)
{
    m_strDir = QFileInfo(path).absolutePath();
    AppSettings(g_strKeyPCFile).setValue(m_strSettingsKey, m_strDir);
}

QString PresetFileBtn::ChooseFile(bool save, const QString &title, bool complete)
{
    EnsureDirectory();
    FileRequest request;
    request.save = save;
    request.title = title;
    request.directory = m_strDir;
    request.filter = complete ? g_strAllFilter : g_strSingleFilter;
    request.suffix = FileSuffix(complete);
    const QString path = s_chooser(this, request);
    if (path.isEmpty() || !save)
        return path;
    const QString withSuffix = WithSuffix(path, request.suffix);
    // The dialog asked about the name as it was typed; a name with a dot of
    // its own ("Golf 1.4") got no suffix from it, so it never asked about this one.
    if (withSuffix == path || !QFileInfo::exists(withSuffix))
        return withSuffix;
    const QString name = QFileInfo(withSuffix).fileName();
    const QString question = tr("%1 已存在，是否替换？").arg(name);
    return ShowMsgBoxEliding(question, name, MSG_WARN, MSG_BTN_OK_CANCEL, 0) ? withSuffix : QString();
}

void PresetFileBtn::OnOpenSiglePreset()
{
    const QString path = ChooseFile(false, tr("加载电脑上场景文件"), false);
    if (path.isEmpty())
        return;
    // With a device the scan only polls the status until the download
    // request follows; without one (or without a transfer) the file goes to
    // the image alone. While another transfer is under way the file is not
    // even read.
    const PresetTransfer::Start start =
        m_pTransfer ? m_pTransfer->Begin(PresetTransfer::FILE_SINGLE) : PresetTransfer::Start::NO_LINK;
    if (start.Busy())
        return;
    const bool connected = bool(start);
    if (!m_Document.LoadPresetFile(path, true)) {
        if (connected)
            m_pTransfer->Abandon();
        return;
    }
    if (connected)
        m_pTransfer->Request(g_bReqDownPresetFile);
    FinishLoad(path, false);
}

void PresetFileBtn::OnSaveSiglePreset()
{
    const QString path = ChooseFile(true, tr("另存为电脑上场景文件"), false);
    if (path.isEmpty())
        return;
    RememberDirectoryOf(path);
    QString refusal;
    if (!m_Document.SavePresetFile(path, true, &refusal)) {
        ShowSaveError(tr("另存为电脑上场景保存错误"), refusal);
        return;
    }
    SetEffNameByFile(path, false);
    ShowMsgBox(tr("保存场景成功"), MSG_INFO, MSG_BTN_NONE, kResultMsgMs);
}

void PresetFileBtn::OnOpenAllPreset()
{
    const QString path = ChooseFile(false, tr("加载整机场景"), true);
    // A file chosen while another transfer is under way (this one's delay
    // included) is not read: the one under way goes on alone.
    if (path.isEmpty() || !m_pTransfer->Admit())
        return;
    // The file is read and tested once, now: a file the document refuses is
    // refused before the device hears of it, and what the load writes after
    // the delay is what was tested here, whatever the file holds by then.
    PresetDocument::CheckedFilePtr checked = m_Document.CheckPresetFile(path, false);
    if (!checked)
        return;
    if (!m_pTransfer->MuteForLoad())
        return;
    m_strAllLoadPath = path;
    m_pAllLoadFile = std::move(checked);
    m_pTimer->start(ScaledMs(kCompleteLoadDelayMs));
}

void PresetFileBtn::Slot_DownALLPreset_Func()
{
    m_pTimer->stop();
    const PresetDocument::CheckedFilePtr file = std::exchange(m_pAllLoadFile, nullptr);
    // The link that muted for this file must still be the live one.
    if (!m_pTransfer->ArmedOnLiveLink() || !m_pTransfer->Begin(PresetTransfer::FILE_COMPLETE, kCompleteLoadHoldMs))
        return;
    if (!m_Document.LoadCheckedFile(file)) {
        m_pTransfer->Abandon();
        return;
    }
    m_pTransfer->Request(g_bReqDownAllPreset);
    FinishLoad(m_strAllLoadPath, true);
}

void PresetFileBtn::FinishLoad(const QString &path, bool complete)
{
    SetEffNameByFile(path, complete);
    LinkStateNotifier::Reset();
    if (g_pMainDlg)
        g_pMainDlg->UpdateAllPages(false);
}

void PresetFileBtn::OnSaveAllPreset()
{
    const QString path = ChooseFile(true, tr("保存整机场景"), true);
    if (path.isEmpty())
        return;
    // The file dialog waited for the user: a link that ended meanwhile
    // reads nothing, and the transfer says that no file was written. A save
    // under way keeps the path it writes.
    if (m_pTransfer->RequestStoredGroups().Busy())
        return;
    m_strAllSavePath = path;
    RememberDirectoryOf(path);
}

void PresetFileBtn::SaveAllPresetFile()
{
    QString refusal;
    if (!m_Document.SavePresetFile(m_strAllSavePath, false, &refusal)) {
        ShowSaveError(tr("保存整机场景错误"), refusal);
        return;
    }
    SetEffNameByFile(m_strAllSavePath, true);
    ShowMsgBox(tr("保存整机场景成功"), MSG_INFO, MSG_BTN_NONE, kResultMsgMs);
}

bool PresetFileBtn::LoadFactoryDefaults()
{
    QString path = FactoryDefaultPresetPath();
    if (path.isEmpty())
        path = FactoryDefaultPresetPath();
    if (!IsFileExist(path) || !m_pTransfer || !m_pTransfer->Begin(PresetTransfer::FILE_COMPLETE, kFactoryLoadHoldMs))
        return false;
    LinkStateNotifier::Reset();
    PresetDocument document;
    document.setMsgCallback(ShowMsgBox);
    if (!document.LoadPresetFile(path, false)) {
        m_pTransfer->Abandon();
        return false;
    }
    m_pTransfer->Request(g_bReqDownAllPreset, kFactoryLoadHoldMs);
    return true;
}

// Only the accepted device's set is named: a device still being checked may
// give way to the next, whose own name its read brings.
void PresetFileBtn::SetEffNameByFile(const QString &path, bool complete)
{
    if (!m_pTransfer || !m_pTransfer->LinkLive())
        return;
    QString name = QFileInfo(path).fileName();
    const QString suffix = FileSuffix(complete);
    if (HasSuffix(name, suffix))
        name.chop(suffix.size());
    name = TruncateByBytes(name, kNameMaxBytes);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData.nCurPGGroup = 0;
        g_SentSYSData.nCurPGGroup = 0;
        QStringToBytes(g_CurGroup.szName, kNameFieldWrite, name);
    }
    emit updateEffName();
    PresetHooks::SetFlag(g_bReqSendEffName, true);
}

void PresetFileBtn::OnLoadMCUPreset()
{
    RunSlotDialog(kModeRecall);
}

void PresetFileBtn::OnSaveMCUPreset()
{
    RunSlotDialog(kModeStore);
}

void PresetFileBtn::OnDelMCUPreset()
{
    RunSlotDialog(kModeDelete);
}

void PresetFileBtn::RunSlotDialog(int mode)
{
    if (!m_pTransfer)
        return;
    MCUPreset_Load_Save_Dlg dialog(*m_pTransfer);
    dialog.SetDlgMode(mode);
    dialog.exec();
}

void PresetFileBtn::On_Open_ConfigPrint_Dlg()
{
    emit openCFP_Dlg();
}
