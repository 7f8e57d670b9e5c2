// The device preset slot dialog and its name dialog against the simulated
// device, the worker driven pass by pass in virtual time; the name dialog
// and the message boxes are scripted.

#include "DeviceTestSupport.h"
#include "PresetTestUtil.h"
#include "PresetUiSupport.h"
#include "WorkerRig.h"

#include "device/DataCommunication.h"
#include "device/UsbFrame.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/PresetTransfer.h"
#include "presets/TransferView.h"
#include "presets/SaveDlg.h"
#include "sim/SimFault.h"
#include "sim/SimLayout.h"
#include "widgets/MsgPresenter.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cstring>

#include <memory>

using namespace PresetTest;
using namespace PresetUi;

namespace {

// The ms value a timed notice box is expected to carry; questions that wait for an answer carry 0
// instead.
constexpr int kNoticeMs = 2200;

// When the link a slot dialog could use ends, if it was ever up.
enum LinkEnd { kNeverLinked, kEndedWhileOpen, kEndedWhileNaming };

// Looked up by object name, so renaming the field in the dialog turns every caller into a null
// dereference.
QLineEdit *NameEdit(SaveDlg *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("QEdit_Name"));
}

// Key by key, as typed; the keys need not be on a keyboard (an input method's).
void Type(QWidget *widget, const QString &text)
{
    // Each character goes in as event text with no key code, so characters that no key produces,
    // such as Chinese, are inserted exactly as QTest::keyClicks could not; the edit's length limit
    // applies as each one arrives.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Types the text into the name dialog once it shows and presses OK.
void NameNextDialog(const QString &text)
{
    // Must be armed before the click that brings up the name dialog, since the callback is what
    // answers that dialog.
    WhenShown<SaveDlg>([text](SaveDlg *dialog) {
        QLineEdit *edit = NameEdit(dialog);
        // Drops the stored name the dialog prefills, so only the given text is sent as the name.
        edit->clear();
        Type(edit, text);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("QB_next")), Qt::LeftButton);
    });
}

// Index i is slot i + 1, the same mapping ClickSlot uses.
QStringList ButtonTexts(const MCUPreset_Load_Save_Dlg &dialog)
{
    QStringList texts;
    for (myPushButton *button : dialog.presetButtons())
        texts << button->shownText();
    return texts;
}

QList<bool> SelectedButtons(const MCUPreset_Load_Save_Dlg &dialog)
{
    QList<bool> selected;
    for (myPushButton *button : dialog.presetButtons())
        selected << button->isCheckedState();
    return selected;
}

// Slots are numbered from 1. The whole field is zeroed first so that a shorter name leaves no tail
// of the old one, and at most kNameFieldWrite bytes are written, under the image lock the other
// tests also take.
void SetStoredName(int slot, const QString &name)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    std::memset(g_UserGroup[slot - 1].szName, 0, sizeof(GroupData::szName));
    QStringToBytes(g_UserGroup[slot - 1].szName, kNameFieldWrite, name);
}

} // namespace

class TestPresetSlots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void slotNames_data();
    void slotNames();
    void modeSetsTheTitle_data();
    void modeSetsTheTitle();

    void storeNamesAndSelectsTheSlot();
    void storeSendsWhatTheDeviceHolds();
    void storeCancelledChangesNothing_data();
    void storeCancelledChangesNothing();
    void withoutALiveLinkNothingIsDone_data();
    void withoutALiveLinkNothingIsDone();
    void recallMakesTheSlotCurrent();
    void linkEndCutsOffAStoreOrRecall_data();
    void linkEndCutsOffAStoreOrRecall();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void rightPressAddressesTheFocusedSlot_data();
    void rightPressAddressesTheFocusedSlot();

    void nameDialogRules_data();
    void nameDialogRules();
    void nameDialogKeys_data();
    void nameDialogKeys();

private:
    void Connect();
    void ClickSlot(MCUPreset_Load_Save_Dlg &dialog, int slot);

    std::unique_ptr<WorkerRig> m_rig;
    // Records each message box request the code makes and answers it from queued or default
    // answers, so no box waits for a person.
    std::unique_ptr<ScriptedMsgPresenter> m_boxes;
    // The program's transfer, which the link owns there, and what the main
    // dialog shows of it.
    std::unique_ptr<PresetTransfer> m_transfer;
    std::unique_ptr<TransferView> m_view;
};

void TestPresetSlots::initTestCase()
{
    g_fTimeScale = 0.01;
    LoadTheme();
}

void TestPresetSlots::init()
{
    // A fresh rig, presenter, transfer and view for every test, with the view built on the
    // transfer it shows.
    m_rig.reset(new WorkerRig);
    m_boxes.reset(new ScriptedMsgPresenter(1));
    m_transfer.reset(new PresetTransfer);
    m_view.reset(new TransferView(*m_transfer));
    // Cleared so that the name dialog tests compare against a known value of the last accepted
    // name.
    std::memset(g_szSaveName, 0, sizeof g_szSaveName);
}

void TestPresetSlots::cleanup()
{
    // Torn down in reverse order of creation, the view first because it refers to the transfer.
    m_view.reset();
    m_transfer.reset();
    m_boxes.reset();
    m_rig.reset();
    // Reset so that a language set by one test does not carry into the next.
    g_nLanguage = LANG_UNSET;
}

void TestPresetSlots::Connect()
{
    // The transfer must get the worker before settling, or a slot dialog sees no live link. The
    // frame mark comes last so that framesSinceMark and describedSinceMark cover only what the
    // test itself does.
    QVERIFY(m_rig->connect());
    // As the link hands its accepted worker to the transfer.
    m_transfer->WorkerAccepted(m_rig->worker());
    QVERIFY(m_rig->settle());
    m_rig->markFrames();
}

void TestPresetSlots::ClickSlot(MCUPreset_Load_Save_Dlg &dialog, int slot)
{
    QTest::mouseClick(dialog.presetButtons().at(slot - 1), Qt::LeftButton);
}

void TestPresetSlots::slotNames_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("selectedSlot");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("selected");
    const QList<bool> none{false, false, false, false, false, false};
    // Slot 5 stores the program's own default name for slot 2; it is shown as stored, not
    // renumbered.
    QTest::newRow("connected: stored names, empty ones numbered")
        << true << int(LANG_CN) << 2
        << QStringList{"预置1", "Road", "预置3", "预置4", "预置2", "预置6"}
        << QList<bool>{false, true, false, false, false, false};
    // A stored name equal to one of the program's default names follows the language: slot 5 now
    // shows the English form. Selected slot 0 selects no button.
    QTest::newRow("connected, English: the program's own names in English")
        << true << int(LANG_EN) << 0
        << QStringList{"Preset1", "Road", "Preset3", "Preset4", "Preset2", "Preset6"} << none;
    // Without a link, stored names and the selected slot are ignored even though the image holds
    // them.
    QTest::newRow("not connected: every slot numbered, nothing selected")
        << false << int(LANG_CN) << 2
        << QStringList{"预置1", "预置2", "预置3", "预置4", "预置5", "预置6"} << none;
}

void TestPresetSlots::slotNames()
{
    QFETCH(bool, connected);
    QFETCH(int, language);
    QFETCH(int, selectedSlot);
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, selected);
    if (connected)
        Connect();
    for (int slot = 1; slot <= kStoredGroups; ++slot)
        SetStoredName(slot, QString());
    SetStoredName(2, QStringLiteral("Road"));
    SetStoredName(5, QStringLiteral("预置2"));
    g_SYSData.nCurPGGroup = quint8(selectedSlot);
    g_nLanguage = language;

    MCUPreset_Load_Save_Dlg dialog(*m_transfer);
    QCOMPARE(ButtonTexts(dialog), texts);
    QCOMPARE(SelectedButtons(dialog), selected);
    // The dialog is fixed in size: no maximize button and equal minimum and maximum sizes.
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
}

void TestPresetSlots::modeSetsTheTitle_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::newRow("store") << 0 << QStringLiteral("另存为机器预置场景");
    QTest::newRow("recall") << 1 << QStringLiteral("加载机器预置场景");
    QTest::newRow("any other mode") << 3 << QString();
}

void TestPresetSlots::modeSetsTheTitle()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    MCUPreset_Load_Save_Dlg dialog(*m_transfer);
    dialog.SetDlgMode(mode);
    QCOMPARE(dialog.windowTitle(), title);
    // An inert mode neither stores nor recalls on a click.
    if (mode == 3) {
        // Captured so that the click on slot 4 can be shown to leave the current name and the
        // selected group id untouched.
        const QByteArray name = NameBytes(g_CurGroup);
        ClickSlot(dialog, 4);
        QCOMPARE(NameBytes(g_CurGroup), name);
        QCOMPARE(g_nPGGroupID, 0);
    }
}

void TestPresetSlots::storeNamesAndSelectsTheSlot()
{
    Connect();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // Both the live and the sent copy start at 0, so any later 3 can only have come from the
        // store.
        g_SYSData.nCurPGGroup = 0;
        g_SentSYSData.nCurPGGroup = 0;
    }
    SetStoredName(3, QStringLiteral("Old three"));
    MCUPreset_Load_Save_Dlg dialog(*m_transfer);
    dialog.SetDlgMode(MCUPreset_Load_Save_Dlg::MODE_STORE);
    QString prefilled;
    WhenShown<SaveDlg>([&prefilled](SaveDlg *names) {
        prefilled = NameEdit(names)->text();
        NameEdit(names)->clear();
        // The trailing spaces must be trimmed before the name is shown, stored or sent.
        QTest::keyClicks(NameEdit(names), QStringLiteral("Road Trip  "));
        QTest::mouseClick(names->findChild<QPushButton *>(QStringLiteral("QB_next")), Qt::LeftButton);
    });
    ClickSlot(dialog, 3);

    // The name dialog opens with the name the slot already holds.
    QCOMPARE(prefilled, QStringLiteral("Old three"));
    QCOMPARE(dialog.presetButtons().at(2)->shownText(), QStringLiteral("Road Trip"));
    QCOMPARE(SelectedButtons(dialog), (QList<bool>{false, false, true, false, false, false}));
    QCOMPARE(NameBytes(g_CurGroup), NameField(QStringLiteral("Road Trip")));
    QCOMPARE(NameBytes(g_UserGroup[2]), NameField(QStringLiteral("Road Trip")));
    QCOMPARE(g_nPGGroupID, 3);
    // The live copy only: the scan sends the selected slot afterwards.
    QCOMPARE(int(g_SYSData.nCurPGGroup), 3);
    QCOMPARE(int(g_SentSYSData.nCurPGGroup), 0);

    QVERIFY(m_rig->settle());
    const SimState device = m_rig->device()->state();
    // The device gets the new name both for slot 3 and for its current settings, group 0.
    QCOMPARE(device.groupName(3), WireName(QStringLiteral("Road Trip")));
    QCOMPARE(device.groupName(0), WireName(QStringLiteral("Road Trip")));
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(SimOutput(device, 3, ch), OutputBytes(g_SentGroup, ch));
    QCOMPARE(int(quint8(device.sys[SimLayout::kSysSelectedGroup])), 3);
}

void TestPresetSlots::storeSendsWhatTheDeviceHolds()
{
    Connect();
    const QByteArray deviceHolds = OutputBytes(g_SentGroup, 4);
    // An edit the scan has not sent yet: the slot gets what the device holds.
    PutOutput(g_CurGroup, 4, Pattern(4, 7));
    MCUPreset_Load_Save_Dlg dialog(*m_transfer);
    dialog.SetDlgMode(MCUPreset_Load_Save_Dlg::MODE_STORE);
    NameNextDialog(QStringLiteral("Held"));
    ClickSlot(dialog, 2);
    // The stored slot takes channel 4 from the sent copy, not from the edited current group.
    QCOMPARE(OutputBytes(g_UserGroup[1], 4), deviceHolds);

    QVERIFY(m_rig->settle());
    const SimState device = m_rig->device()->state();
    QCOMPARE(SimOutput(device, 2, 4), deviceHolds);
    // The edit still reaches the current settings on its own.
    QCOMPARE(SimOutput(device, 0, 4), Pattern(4, 7));
}

void TestPresetSlots::storeCancelledChangesNothing_data()
{
    QTest::addColumn<QString>("button");
    // Both the skip button and closing the window must count as a cancel.
    QTest::newRow("cancel") << "QB_skip";
    QTest::newRow("window closed") << "";
}

void TestPresetSlots::storeCancelledChangesNothing()
{
    QFETCH(QString, button);
    Connect();
    const QByteArray name = NameBytes(g_CurGroup);
    const QByteArray stored = NameBytes(g_UserGroup[0]);
    MCUPreset_Load_Save_Dlg dialog(*m_transfer);
    dialog.SetDlgMode(MCUPreset_Load_Save_Dlg::MODE_STORE);
    WhenShown<SaveDlg>([button](SaveDlg *names) {
        QTest::keyClicks(NameEdit(names), QStringLiteral("Never"));
        if (button.isEmpty())
            names->close();
        else
            QTest::mouseClick(names->findChild<QPushButton *>(button), Qt::LeftButton);
    });
    ClickSlot(dialog, 1);
    QCOMPARE(NameBytes(g_CurGroup), name);
    QCOMPARE(NameBytes(g_UserGroup[0]), stored);
    // Neither a pending transfer nor a download request is left behind.
    QVERIFY(!g_bTransferPending);
    QVERIFY(!g_bReqDownMCUPreset);
    QCOMPARE(SelectedButtons(dialog).count(true), 0);
    QVERIFY(m_rig->settle());
    // After settling, the only traffic since the mark may be status reads.
    QCOMPARE(WithoutStatusReads(m_rig->describedSinceMark()), QStringList());
}

void TestPresetSlots::withoutALiveLinkNothingIsDone_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("linkEnds");
    const int store = MCUPreset_Load_Save_Dlg::MODE_STORE;
    const int recall = MCUPreset_Load_Save_Dlg::MODE_RECALL;
    QTest::newRow("store, never linked") << store << int(kNeverLinked);
    QTest::newRow("recall, never linked") << recall << int(kNeverLinked);
    QTest::newRow("store, the link ended with the dialog open") << store << int(kEndedWhileOpen);
    QTest::newRow("recall, the link ended with the dialog open") << recall << int(kEndedWhileOpen);
    // Here the link ends inside the name dialog, after the slot was clicked but before OK.
    QTest::newRow("store, the link ended while the name was typed") << store << int(kEndedWhileNaming);
}

// A slot dialog may stay open across the link's end. Without a live link a
// click says so and changes nothing: no name, no selection, no slot shown
// as stored or recalled, no transfer to wait for.
void TestPresetSlots::withoutALiveLinkNothingIsDone()
{
    QFETCH(int, mode);
    QFETCH(int, linkEnds);
    if (linkEnds != kNeverLinked)
        Connect();
    SetStoredName(3, QStringLiteral("Old three"));
    MCUPreset_Load_Save_Dlg dialog(*m_transfer);
    dialog.SetDlgMode(mode);
    const QStringList texts = ButtonTexts(dialog);
    const QList<bool> selected = SelectedButtons(dialog);
    // Snapshot of the shared image, compared after the click to show nothing in it changed.
    const ImageSnapshot before = ImageSnapshot::Take();
    if (linkEnds == kEndedWhileOpen)
        EndLink(*m_rig->worker());
    if (linkEnds == kEndedWhileNaming) {
        // Ends the link from inside the name dialog, then completes the name as if nothing
        // happened.
        WhenShown<SaveDlg>([this](SaveDlg *names) {
            EndLink(*m_rig->worker());
            Type(NameEdit(names), QStringLiteral("Again"));
            QTest::mouseClick(names->findChild<QPushButton *>(QStringLiteral("QB_next")), Qt::LeftButton);
        });
    }

    ClickSlot(dialog, 3);

    // Exactly one box, the not-connected message, whatever the mode or moment the link ended.
    QCOMPARE(BoxTexts(*m_boxes), QStringList{QStringLiteral("未连接设备")});
    QCOMPARE(ButtonTexts(dialog), texts);
    QCOMPARE(SelectedButtons(dialog), selected);
    QCOMPARE(ImageSnapshot::Take().FirstDifference(before), QString());
    QVERIFY(!m_transfer->UnderWay());
    // Held while the flags are read.
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    QVERIFY(!g_bTransferPending);
    QVERIFY(!g_bReqDownMCUPreset);
    QVERIFY(!g_bReqUpMCUPreset);
}

void TestPresetSlots::recallMakesTheSlotCurrent()
{
    // The device is seeded before Connect, so slot 6 holds distinctive outputs and a name before
    // the recall asks for them.
    SimState state = m_rig->device()->state();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        PutSimOutput(state, 6, ch, Pattern(ch, 6));
    PutSimName(state, 6, QStringLiteral("Six"));
    m_rig->device()->setState(state);
    Connect();

    MCUPreset_Load_Save_Dlg dialog(*m_transfer);
    dialog.SetDlgMode(MCUPreset_Load_Save_Dlg::MODE_RECALL);
    ClickSlot(dialog, 6);
    // Named and selected before the transfer starts.
    QCOMPARE(NameBytes(g_CurGroup), NameField(QStringLiteral("Six")));
    // Both the live and the sent copy are set at once, unlike a store, which sets only the live
    // one.
    QCOMPARE(int(g_SYSData.nCurPGGroup), 6);
    QCOMPARE(int(g_SentSYSData.nCurPGGroup), 6);
    QCOMPARE(g_nPGGroupID, 6);
    QCOMPARE(SelectedButtons(dialog), (QList<bool>{false, false, false, false, false, true}));

    QVERIFY(m_rig->settle());
    const SimState device = m_rig->device()->state();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QCOMPARE(OutputBytes(g_CurGroup, ch), Pattern(ch, 6));
        QCOMPARE(OutputBytes(g_SentGroup, ch), Pattern(ch, 6));
        // After the transfer the recalled outputs reach the current group, its sent copy and the
        // device's current settings alike.
        QCOMPARE(SimOutput(device, 0, ch), Pattern(ch, 6));
    }
    QCOMPARE(device.groupName(0), WireName(QStringLiteral("Six")));
    // The recall leaves the device's main output switched on.
    QCOMPARE(int(quint8(device.sys[SimLayout::kSysMainOn])), 1);
}

void TestPresetSlots::linkEndCutsOffAStoreOrRecall_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("deviceSwitch");
    QTest::newRow("store: sent without a mute")
        << int(MCUPreset_Load_Save_Dlg::MODE_STORE) << int(CMD_WRITE) << kCutOffStore << 1;
    QTest::newRow("recall: the device stays muted")
        << int(MCUPreset_Load_Save_Dlg::MODE_RECALL) << int(CMD_READ) << kCutOffLoad << 0;
}

// The device goes away after four records of slot 3: the installer is
// told, and nothing switches the output on.
void TestPresetSlots::linkEndCutsOffAStoreOrRecall()
{
    QFETCH(int, mode);
    QFETCH(int, command);
    QFETCH(QString, message);
    QFETCH(int, deviceSwitch);
    Connect();
    // Stands in for the program's link, which ends the link when the worker reports the USB
    // closed.
    connect(m_rig->worker(), &DataCommunication::USB_Closed, this, [this] { EndLink(*m_rig->worker()); });
    // Armed for the store's write or the recall's read of output records, so the fault hits
    // mid-transfer in either mode.
    m_rig->device()->armFault(SimFault::make(SimFault::Kind::Unplug, command, BLOCK_OUTPUT, SimFault::kAny, 5));
    MCUPreset_Load_Save_Dlg dialog(*m_transfer);
    dialog.SetDlgMode(mode);
    if (mode == MCUPreset_Load_Save_Dlg::MODE_STORE)
        NameNextDialog(QStringLiteral("Cut"));
    ClickSlot(dialog, 3);
    // Runs worker passes until the link is seen down.
    QVERIFY(m_rig->passUntil([] { return !g_bConnected; }));
    // QTRY because the cut-off message may arrive only after further event processing.
    QTRY_COMPARE(BoxTexts(*m_boxes), QStringList{message});
    // No frame in the whole run switches the master output on.
    QVERIFY(!DeviceTest::MasterSwitchWrites(m_rig->framesSinceMark()).contains(1));
    // The store never muted the device, so its switch stays at 1; the muted recall leaves it at 0.
    QCOMPARE(int(quint8(m_rig->device()->state().sys[SimLayout::kSysMainOn])), deviceSwitch);
}

void TestPresetSlots::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("deleted");
    const QString question = QStringLiteral("是否删除第4组预置场景？");
    // The answer 1 confirms the question, and 0 cancels it.
    QTest::newRow("confirmed") << true << 1 << QStringList{question} << true;
    QTest::newRow("cancelled") << true << 0 << QStringList{question} << false;
    // Without a device the delete is still asked for, then a timed notice follows.
    QTest::newRow("no device") << false << 1 << QStringList{question, QStringLiteral("未找到设备！")} << false;
}

void TestPresetSlots::deleteAsksFirst()
{
    QFETCH(bool, connected);
    QFETCH(int, answer);
    QFETCH(QStringList, boxes);
    QFETCH(bool, deleted);
    SimState state = m_rig->device()->state();
    PutSimName(state, 4, QStringLiteral("Four"));
    m_rig->device()->setState(state);
    if (connected)
        Connect();
    SetStoredName(4, QStringLiteral("Four"));
    g_SYSData.nCurPGGroup = 4;
    MCUPreset_Load_Save_Dlg dialog(*m_transfer);
    m_boxes->queueAnswer(answer);
    dialog.DelPreset(4);

    QCOMPARE(BoxTexts(*m_boxes), boxes);
    // The question is a warning with OK and Cancel and no timeout, so it waits for an answer.
    QCOMPARE(m_boxes->requests().first().icon, int(MSG_WARN));
    QCOMPARE(m_boxes->requests().first().buttons, int(MSG_BTN_OK_CANCEL));
    QCOMPARE(m_boxes->requests().first().ms, 0);
    if (boxes.size() > 1)
        QCOMPARE(m_boxes->requests().at(1).ms, kNoticeMs);
    // A deleted slot's stored name is all zeros.
    QCOMPARE(NameBytes(g_UserGroup[3]) == QByteArray(16, '\0'), deleted);
    // The button shows the numbered name when the slot was deleted or when there is no link, since
    // stored names are ignored without one.
    const QString shown = (deleted || !connected) ? QStringLiteral("预置4") : QStringLiteral("Four");
    QCOMPARE(dialog.presetButtons().at(3)->shownText(), shown);
    // Slot 4 is the current group, so its button stays checked only while it is connected and
    // still holds a preset.
    QCOMPARE(dialog.presetButtons().at(3)->isCheckedState(), connected && !deleted);
    if (!connected)
        return;
    QVERIFY(m_rig->settle());
    QCOMPARE(m_rig->device()->state().groupName(4),
             deleted ? QByteArray(SimLayout::kNameWireBytes, '\0') : WireName(QStringLiteral("Four")));
}

void TestPresetSlots::rightPressAddressesTheFocusedSlot_data()
{
    QTest::addColumn<int>("focused");
    QTest::addColumn<bool>("onButton");
    QTest::addColumn<QStringList>("boxes");
    // A right press on slot 5's button addresses slot 5 even though the dialog, not a slot, holds
    // focus.
    QTest::newRow("on a slot button") << 0 << true << QStringList{QStringLiteral("是否删除第5组预置场景？")};
    QTest::newRow("on the background, slot 2 focused") << 2 << false
                                                         << QStringList{QStringLiteral("是否删除第2组预置场景？")};
    // With no slot focused, a right press on the background asks nothing.
    QTest::newRow("on the background, no slot focused") << 0 << false << QStringList{};
}

void TestPresetSlots::rightPressAddressesTheFocusedSlot()
{
    QFETCH(int, focused);
    QFETCH(bool, onButton);
    QFETCH(QStringList, boxes);
    // Every question is answered with cancel, so nothing is actually deleted.
    m_boxes->setDefaultAnswer(0);
    MCUPreset_Load_Save_Dlg dialog(*m_transfer);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    if (focused > 0)
        dialog.presetButtons().at(focused - 1)->setFocus();
    else
        dialog.setFocus();
    if (onButton)
        QTest::mousePress(dialog.presetButtons().at(4), Qt::RightButton);
    else
        QTest::mousePress(&dialog, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(BoxTexts(*m_boxes), boxes);
    // A left press on the background deletes nothing.
    m_boxes->clear();
    QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 150));
    QVERIFY(m_boxes->requests().isEmpty());
}

void TestPresetSlots::nameDialogRules_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::newRow("seven Chinese characters: cut to six while typing")
        << "" << QStringLiteral("七个汉字的名字") << QStringLiteral("七个汉字的名") << true << "";
    QTest::newRow("fourteen letters: thirteen") << "" << "ABCDEFGHIJKLMN" << "ABCDEFGHIJKLM" << true << "";
    // The edit keeps the spaces, and only the accepted name is trimmed.
    QTest::newRow("spaces around the name are dropped") << "" << "  Bass  " << "  Bass  " << true << "";
    QTest::newRow("empty") << "" << "" << "" << false << QStringLiteral("名称不能为空！");
    QTest::newRow("only spaces") << "" << "   " << "   " << false << QStringLiteral("名称不能为空！");
    // The stored name is loaded as it is, longer than typing allows, and is only refused on OK; a
    // null typed value skips typing.
    QTest::newRow("a stored name longer than the field, accepted as it is")
        << QStringLiteral("十四字节长名字") << QString() << QStringLiteral("十四字节长名字") << false
        << QStringLiteral("字符长度错误！");
}

void TestPresetSlots::nameDialogRules()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        const QByteArray gbk = QStringToGBK(stored);
        std::memset(g_UserGroup[1].szName, 0, sizeof(GroupData::szName));
        // Copies at most 15 bytes of the GBK name into a zeroed field, so the result stays
        // zero-terminated.
        std::memcpy(g_UserGroup[1].szName, gbk.constData(), size_t(qMin(gbk.size(), 15)));
    }
    const QByteArray before(g_szSaveName, sizeof g_szSaveName);
    SaveDlg dialog;
    dialog.SetPresetIndex(2);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("序号:2"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("QLabel_Name"))->text(), QStringLiteral("序号:2"));
    QCOMPARE(NameEdit(&dialog)->text(), stored);
    // A "" row is empty but not null and still clears the edit; only the row built from QString()
    // keeps the prefilled name.
    if (!typed.isNull()) {
        NameEdit(&dialog)->clear();
        Type(NameEdit(&dialog), typed);
    }
    QCOMPARE(NameEdit(&dialog)->text(), shown);
    // Shown first so that the visibility check below means the dialog was closed or kept open.
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("QB_next")), Qt::LeftButton);

    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    // A refused name keeps the dialog open for another try.
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(BoxTexts(*m_boxes), message.isEmpty() ? QStringList() : QStringList{message});
    if (accepted) {
        // An accepted name is written, trimmed, into the global save name.
        QCOMPARE(QByteArray(g_szSaveName, sizeof g_szSaveName), NameField(shown.trimmed()));
        QCOMPARE(dialog.AcceptedName(), shown.trimmed());
    } else {
        // A refused name leaves the global save name exactly as it was.
        QCOMPARE(QByteArray(g_szSaveName, sizeof g_szSaveName), before);
        QCOMPARE(m_boxes->requests().first().buttons, int(MSG_BTN_OK));
        // A refusal is an OK-only notice that closes on its own after kNoticeMs.
        QCOMPARE(m_boxes->requests().first().ms, kNoticeMs);
    }
}

void TestPresetSlots::nameDialogKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    // Escape closes the dialog without accepting, even though a name was typed.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
}

void TestPresetSlots::nameDialogKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, accepted);
    SaveDlg dialog;
    dialog.SetPresetIndex(1);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    NameEdit(&dialog)->setFocus();
    QTest::keyClicks(NameEdit(&dialog), QStringLiteral("Keys"));
    QTest::keyClick(NameEdit(&dialog), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The keypad key presses the button, which clicks a moment later.
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
}

QTEST_MAIN(TestPresetSlots)
#include "test_preset_slots.moc"
