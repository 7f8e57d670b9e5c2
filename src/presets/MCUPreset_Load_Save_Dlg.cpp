/*
 * Labels six slot buttons from the stored group names, and turns a left click into a store or a
 * recall of that slot, by the mode, and a right click into a delete. Every change writes the
 * shared image under g_ImageMutex. A store or recall first begins its transfer through m_transfer,
 * then writes the image, then raises its request flag. A delete raises no request: it clears the
 * name and sets g_nDelPGGroup.
 */
#include "presets/MCUPreset_Load_Save_Dlg.h"

#include "ui_MCUPreset_Load_Save_Dlg.h"

#include "model/Model.h"
#include "presets/SaveDlg.h"
#include "presets/TransferView.h"
#include "widgets/DialogFrame.h"
#include "widgets/QMsgBox.h"
#include "widgets/myPushButton.h"

#include <QMouseEvent>

#include <cstring>
#include <mutex>

namespace {

// The full fixed width of the name field: names are copied and stored at this width, whatever
// length the text has.
constexpr int kNameBytes = int(sizeof(GroupData::szName));

// The names the program gives a slot in Chinese, shown in English when the
// interface is English.
QString EnglishSlotName(const QString &name)
{
    // Only an exact default name for slots 1 to kStoredGroups changes: "预置3" becomes "Preset3",
    // while a name the user typed is returned as it is.
    for (int slot = 1; slot <= kStoredGroups; ++slot) {
        if (name == QStringLiteral("预置%1").arg(slot))
            return QStringLiteral("Preset%1").arg(slot);
    }
    return name;
}

} // namespace

MCUPreset_Load_Save_Dlg::MCUPreset_Load_Save_Dlg(PresetTransfer &transfer, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::MCUPreset_Load_Save_Dlg)
    , m_transfer(transfer)
{
    ui->setupUi(this);
    InitPresetBtns();
}

MCUPreset_Load_Save_Dlg::~MCUPreset_Load_Save_Dlg()
{
    delete ui;
}

void MCUPreset_Load_Save_Dlg::InitPresetBtns()
{
    SetCloseOnlyFrame(this);
    m_strPrefix = tr("预置");
    m_lstPresetBtn = {ui->QB_UserID1, ui->QB_UserID2, ui->QB_UserID3,
                      ui->QB_UserID4, ui->QB_UserID5, ui->QB_UserID6};
    const QString none;
    for (myPushButton *button : qAsConst(m_lstPresetBtn)) {
        button->setImages(g_strButtonPath + "PG_BG_Normal", g_strButtonPath + "PG_BG_Focus",
                          g_strButtonPath + "PG_BG_Sel", g_strButtonPath + "PG_BG_Sel", none, none);
        button->setTextColors(QColor("#fff"), QColor("#fff"), QColor("#000"), QColor("#000"));
        // All six buttons share one slot, which tells them apart by the sender's object name.
        connect(button, &QPushButton::clicked, this, &MCUPreset_Load_Save_Dlg::OnClickPresetBtn);
    }
    // Names are shown before any mode is set; until SetDlgMode runs, m_nMode is -1 and a click
    // does nothing.
    UpdatePresetNames();
}

void MCUPreset_Load_Save_Dlg::SetDlgMode(int mode)
{
    m_nMode = mode;
    if (mode == MODE_STORE)
        setWindowTitle(tr("另存为机器预置场景"));
    else if (mode == MODE_RECALL)
        setWindowTitle(tr("加载机器预置场景"));
    else
        setWindowTitle(QString());
}

QString MCUPreset_Load_Save_Dlg::SlotLabel(int slot) const
{
    return m_strPrefix + QString::number(slot);
}

void MCUPreset_Load_Save_Dlg::ShowSlotName(int index, const QString &text)
{
    m_lstPresetBtn.at(index)->setTexts(text, QString());
    m_lstPresetBtn.at(index)->update();
}

void MCUPreset_Load_Save_Dlg::UpdatePresetNames()
{
    // Names and the selected slot are copied under the lock and turned into text after it, so
    // widgets are never updated while the mutex is held.
    QByteArray names[kStoredGroups];
    // The stored names are those of an accepted device.
    const bool connected = m_transfer.LinkLive();
    int selected = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        selected = g_SYSData.nCurPGGroup;
        for (int i = 0; i < kStoredGroups; ++i)
            names[i] = QByteArray(g_UserGroup[i].szName, kNameBytes);
    }
    for (int i = 0; i < kStoredGroups; ++i) {
        // Without a link every button shows its default label, and the checked states are left as
        // they were.
        if (!connected) {
            ShowSlotName(i, SlotLabel(i + 1));
            continue;
        }
        QString text = BytesToQString(names[i].constData(), kNameBytes);
        if (text.isEmpty())
            text = SlotLabel(i + 1);
        if (g_nLanguage == LANG_EN)
            text = EnglishSlotName(text);
        ShowSlotName(i, text);
    }
    // nCurPGGroup counts from 1: a value of 3 checks the third button, and 0 gives index -1, which
    // unchecks all six.
    if (connected)
        SetSelectedBtn(selected - 1);
}

void MCUPreset_Load_Save_Dlg::SetSelectedBtn(int index)
{
    for (int i = 0; i < m_lstPresetBtn.size(); ++i)
        m_lstPresetBtn.at(i)->setCheckedState(i == index, true);
}

void MCUPreset_Load_Save_Dlg::OnClickPresetBtn()
{
    // A direct call, not made through a signal, has no sender and does nothing.
    const QObject *from = sender();
    if (!from)
        return;
    for (int i = 0; i < m_lstPresetBtn.size(); ++i) {
        if (m_lstPresetBtn.at(i)->objectName() != from->objectName())
            continue;
        // Store takes the 1-based slot and recall the 0-based index; a mode other than these two
        // ignores the click.
        if (m_nMode == MODE_STORE)
            SavePreset(i + 1);
        else if (m_nMode == MODE_RECALL)
            LoadPreset(i);
        return;
    }
}

bool MCUPreset_Load_Save_Dlg::BeginTransfer(PresetTransfer::Kind kind)
{
    return TransferView::Admitted(m_transfer.Begin(kind));
}

void MCUPreset_Load_Save_Dlg::LoadPreset(int index)
{
    if (index < 0 || index >= kStoredGroups)
        return;
    const int slot = index + 1;
    // Pending first, the image next, the request last: the scan holds back
    // until it finds the request, and then sees the new name and slot.
    if (!BeginTransfer(PresetTransfer::SLOT_RECALL))
        return;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        std::memcpy(g_CurGroup.szName, g_UserGroup[index].szName, kNameBytes);
        g_nPGGroupID = slot;
        // Unlike a store, the sent copy gets the slot too, so the scan finds no difference in the
        // selected slot to send as an edit.
        g_SYSData.nCurPGGroup = quint8(slot);
        g_SentSYSData.nCurPGGroup = quint8(slot);
    }
    m_transfer.Request(g_bReqUpMCUPreset);
    SetSelectedBtn(index);
}

void MCUPreset_Load_Save_Dlg::SavePreset(int slot)
{
    GroupData *stored = StoredGroup(slot);
    if (!stored)
        return;
    // No name is asked for what cannot be stored.
    if (!TransferView::Admitted(m_transfer.Admit()))
        return;
    SaveDlg names(nullptr);
    names.SetPresetIndex(slot);
    if (names.exec() != QDialog::Accepted)
        return;
    // The name dialog waited for the installer: the link may have ended meanwhile.
    if (!BeginTransfer(PresetTransfer::SLOT_STORE))
        return;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // One name goes to both the current group and the slot, so both hold the same name after
        // the store.
        std::memcpy(g_CurGroup.szName, g_szSaveName, kNameBytes);
        std::memcpy(stored->szName, g_szSaveName, kNameBytes);
        g_nPGGroupID = slot;
        // The live copy only: the scan sends the selected slot itself.
        g_SYSData.nCurPGGroup = quint8(slot);
        // What the device holds, not edits still on their way to it.
        std::memcpy(stored->output, g_SentGroup.output, sizeof stored->output);
    }
    m_transfer.Request(g_bReqDownMCUPreset);
    ShowSlotName(slot - 1, names.AcceptedName());
    SetSelectedBtn(slot - 1);
}

void MCUPreset_Load_Save_Dlg::mousePressEvent(QMouseEvent *event)
{
    // Only a right press matters; any other press on the dialog's own area is ignored here.
    if (event->button() != Qt::RightButton)
        return;
    // A press on a slot button gave it the focus before it reached here.
    for (int i = 0; i < m_lstPresetBtn.size(); ++i) {
        if (m_lstPresetBtn.at(i)->hasFocus()) {
            DelPreset(i + 1);
            return;
        }
    }
}

void MCUPreset_Load_Save_Dlg::DelPreset(int slot)
{
    GroupData *stored = StoredGroup(slot);
    if (!stored)
        return;
    // The question comes before the link check, so without a link the user confirms first, then
    // gets the notice, and nothing changes.
    if (!ShowMsgBox(tr("是否删除第") + QString::number(slot) + tr("组预置场景？"), MSG_WARN, MSG_BTN_OK_CANCEL, 0))
        return;
    // A device still being checked may give way to another.
    if (!m_transfer.LinkLive()) {
        ShowMsgBox(tr("未找到设备！"), MSG_WARN, MSG_BTN_OK, kMsgNoticeMs);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // The name and g_nDelPGGroup change under one lock, so a reader of the image never sees
        // one without the other.
        std::memset(stored->szName, 0, kNameBytes);
        g_nDelPGGroup = slot;
    }
    ShowSlotName(slot - 1, SlotLabel(slot));
    // The button is unchecked even when it showed the selected slot.
    m_lstPresetBtn.at(slot - 1)->setCheckedState(false, true);
}

void MCUPreset_Load_Save_Dlg::UpdateLanguage()
{
    // retranslateUi sets the form's own window title, so the mode is kept and SetDlgMode writes
    // the title again last; the prefix is refreshed before the names so default labels use the new
    // language.
    const int mode = m_nMode;
    ui->retranslateUi(this);
    m_strPrefix = tr("预置");
    UpdatePresetNames();
    SetDlgMode(mode);
}
