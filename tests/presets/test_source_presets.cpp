// The source-preset dialog, the default source dialog and the preset panel;
// choices reach the simulated device through the change scan (system
// item 10), the worker driven pass by pass in virtual time.

#include "PresetUiSupport.h"
#include "WorkerRig.h"

#include "presets/DefaultSourceDlg.h"
#include "presets/MCUPresetDlg.h"
#include "presets/PresetTransfer.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/SourcePresetDialog.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QAbstractItemView>
#include <QtTest>

#include <cstring>

#include <cstddef>
#include <memory>

using namespace PresetUi;

namespace {

// findChild searches the whole tree below the dialog by object name and returns null when no child
// matches.
ComBoxBtn *Combo(QWidget *dialog, const char *name)
{
    return dialog->findChild<ComBoxBtn *>(QLatin1String(name));
}

// Keeps the item texts in list order, so comparing with a QStringList checks both the labels and
// their order.
QStringList Items(ComBoxBtn *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Reads the single byte at the given offset of g_SYSData while holding g_ImageMutex, so no other
// holder of that mutex can change the image mid-read.
int SysByte(std::size_t offset)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return reinterpret_cast<const quint8 *>(&g_SYSData)[offset];
}

// The value is cut to one byte: 255 stays 255, while 256 would be stored as 0.
void SetSysByte(std::size_t offset, int value)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    reinterpret_cast<quint8 *>(&g_SYSData)[offset] = quint8(value);
}

// A choice as the user makes it: the combo box's list, a row, a click.
void Choose(ComBoxBtn *combo, int index)
{
    // The popup may become visible only after the event loop runs, so QTRY_VERIFY polls; waiting
    // for it to close again makes sure the click was handled before the caller reads the image.
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    QTRY_VERIFY(list->isVisible());
    const QRect row = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTRY_VERIFY(!list->isVisible());
}

// Pairs the object name of one source combo box with the byte offset of the SYSData field that box
// stores to.
struct SourceRow
{
    const char *combo;
    std::size_t offset;
};
// Order matters: the data rows of storedValuesAreShownAndKept index this table, and
// choicesReachTheDevice picks item row + 2 for each row, giving items 2 to 6, all within the seven
// items.
const SourceRow kSourceRows[] = {
    {"comboBox_hilevel", offsetof(SYSData, nHilevelPreset)}, {"comboBox_aux", offsetof(SYSData, nAuxPreset)},
    {"comboBox_opt", offsetof(SYSData, nOptPreset)},         {"comboBox_ble", offsetof(SYSData, nBlePreset)},
    {"comboBox_coa", offsetof(SYSData, nCoaPreset)},
};

} // namespace

class TestSourcePresets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void itemsNameTheSlots();
    void storedValuesAreShownAndKept_data();
    void storedValuesAreShownAndKept();
    void pickingTheShownItemIsAChoice();
    void choicesReachTheDevice();
    void switchToggles();

    void dragFromTheTopStrip_data();
    void dragFromTheTopStrip();
    void defaultSourceShowsAndStores_data();
    void defaultSourceShowsAndStores();

    void panelOpensOneSlotDialogAtATime();

private:
    // Rebuilt in init and destroyed in cleanup, so each test function and each data row gets a new
    // rig.
    std::unique_ptr<WorkerRig> m_rig;
};

void TestSourcePresets::initTestCase()
{
    // Set once for the whole run, before any rig is made.
    g_fTimeScale = 0.01;
    LoadTheme();
}

void TestSourcePresets::init()
{
    m_rig.reset(new WorkerRig);
}

void TestSourcePresets::cleanup()
{
    m_rig.reset();
}

void TestSourcePresets::itemsNameTheSlots()
{
    // With every name cleared, only slot 1 is named. Item 0 is the "none" entry, and item k shows
    // slot k − 1, so "City" lands at item 2 and the unnamed slots keep their numbered defaults.
    for (GroupData &stored : g_UserGroup)
        std::memset(stored.szName, 0, sizeof stored.szName);
    QStringToBytes(g_UserGroup[1].szName, kNameFieldWrite, QStringLiteral("City"));
    SourcePresetDialog dialog;
    const QStringList expected{"无", "预置1", "City", "预置3", "预置4", "预置5", "预置6"};
    // Five source boxes, each with the same seven items.
    QCOMPARE(dialog.sourceCombos().size(), 5);
    for (ComBoxBtn *combo : dialog.sourceCombos())
        QCOMPARE(Items(combo), expected);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("音源联动音效"));
    // The dialog hides its own title label and close button and shows its title through the window
    // title instead.
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("QWidget_Title_Label"))->isHidden());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("QB_CloseDlg"))->isHidden());
}

void TestSourcePresets::storedValuesAreShownAndKept_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    // Columns: a row of kSourceRows, the byte stored before opening, and the index shown. Stored
    // bytes outside 0 to 6, such as 9 and 255, show "none" but are not rewritten.
    QTest::newRow("high-level: slot 3") << 0 << 3 << 3;
    QTest::newRow("low-level: none") << 1 << 0 << 0;
    QTest::newRow("optical: slot 6") << 2 << 6 << 6;
    QTest::newRow("Bluetooth: 9 shows none and stays 9") << 3 << 9 << 0;
    QTest::newRow("coaxial: 255 shows none and stays 255") << 4 << 255 << 0;
}

void TestSourcePresets::storedValuesAreShownAndKept()
{
    QFETCH(int, row);
    QFETCH(int, stored);
    QFETCH(int, shown);
    const SourceRow &source = kSourceRows[row];
    SetSysByte(source.offset, stored);
    // The whole image is copied under the mutex. Setting the boxes' indexes while building the
    // dialog must change no byte anywhere in it.
    SYSData before;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        before = g_SYSData;
    }
    SourcePresetDialog dialog;
    QCOMPARE(Combo(&dialog, source.combo)->currentIndex(), shown);
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    QVERIFY(std::memcmp(&before, &g_SYSData, sizeof before) == 0);
}

void TestSourcePresets::pickingTheShownItemIsAChoice()
{
    // The stored 9 already shows as item 0. Choosing item 0 must still store 0, so a click counts
    // as a choice even when the index does not change.
    SetSysByte(offsetof(SYSData, nBlePreset), 9);
    SourcePresetDialog dialog;
    dialog.show();
    Choose(Combo(&dialog, "comboBox_ble"), 0);
    QCOMPARE(SysByte(offsetof(SYSData, nBlePreset)), 0);
}

void TestSourcePresets::choicesReachTheDevice()
{
    // The device is connected and settled before the dialog opens, so the later settle carries
    // only the choices made here.
    QVERIFY(m_rig->connect());
    QVERIFY(m_rig->settle());
    SourcePresetDialog dialog;
    dialog.show();
    // Stored at once, right after the dialog opens too.
    for (int row = 0; row < int(std::size(kSourceRows)); ++row) {
        // Each source gets a different value (2 to 6), so a box writing to another source's offset
        // would fail a compare.
        Choose(Combo(&dialog, kSourceRows[row].combo), row + 2);
        QCOMPARE(SysByte(kSourceRows[row].offset), row + 2);
    }
    // After settling, the device's sys bytes are read at the same offsets as SYSData, and each
    // must hold the chosen value.
    QVERIFY(m_rig->settle());
    const QByteArray sys = m_rig->device()->state().sys;
    for (int row = 0; row < int(std::size(kSourceRows)); ++row)
        QCOMPARE(int(quint8(sys[int(kSourceRows[row].offset)])), row + 2);
}

void TestSourcePresets::switchToggles()
{
    QVERIFY(m_rig->connect());
    QVERIFY(m_rig->settle());
    // Starts off, so the first click must turn it on.
    SetSysByte(offsetof(SYSData, bSourcePreset), 0);
    SourcePresetDialog dialog;
    dialog.show();
    auto *sw = dialog.findChild<myPushButton *>(QStringLiteral("QBtn_switch"));
    QVERIFY(!sw->isCheckedState());
    // One click both stores the byte and flips the button's shown state. The settle that follows
    // checks that the change also reaches the device.
    QTest::mouseClick(sw, Qt::LeftButton);
    QCOMPARE(SysByte(offsetof(SYSData, bSourcePreset)), 1);
    QVERIFY(sw->isCheckedState());
    QVERIFY(m_rig->settle());
    QCOMPARE(int(m_rig->device()->state().sys[int(offsetof(SYSData, bSourcePreset))]), 1);
    QTest::mouseClick(sw, Qt::LeftButton);
    QCOMPARE(SysByte(offsetof(SYSData, bSourcePreset)), 0);
    QVERIFY(!sw->isCheckedState());
    QVERIFY(m_rig->settle());
    QCOMPARE(int(m_rig->device()->state().sys[int(offsetof(SYSData, bSourcePreset))]), 0);

    // Any non-zero byte shows as on.
    SetSysByte(offsetof(SYSData, bSourcePreset), 7);
    SourcePresetDialog again;
    QVERIFY(again.findChild<myPushButton *>(QStringLiteral("QBtn_switch"))->isCheckedState());
}

void TestSourcePresets::dragFromTheTopStrip_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("moves");
    // A press at y = 24 starts a drag and one at y = 25 does not. After moving the pointer by (25,
    // 15), the dialog is expected at start + (25, 15) or unmoved.
    QTest::newRow("a press 24 pixels down") << 24 << true;
    QTest::newRow("a press 25 pixels down") << 25 << false;
}

void TestSourcePresets::dragFromTheTopStrip()
{
    QFETCH(int, pressY);
    QFETCH(bool, moves);
    SourcePresetDialog dialog;
    dialog.move(100, 100);
    dialog.show();
    const QPoint start = dialog.pos();
    const QPoint local(60, pressY);
    QMouseEvent press(QEvent::MouseButtonPress, local, dialog.mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
    // A move event carries no button of its own, but the left button is still reported as held.
    QMouseEvent move(QEvent::MouseMove, local, dialog.mapToGlobal(local) + QPoint(25, 15), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    QCOMPARE(dialog.pos(), moves ? start + QPoint(25, 15) : start);
}

void TestSourcePresets::defaultSourceShowsAndStores_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("after");
    // Columns: the stored nBootSource, the index shown, the index chosen (−1 means no click), and
    // the byte afterwards. Item 0 stores 1 and item 1 stores 5. A stored 0 shows item 0 but
    // becomes 1 only once item 0 is chosen.
    QTest::newRow("player shown, analog chosen") << 5 << 1 << 0 << 1;
    QTest::newRow("analog shown, player chosen") << 1 << 0 << 1 << 5;
    QTest::newRow("0 shows analog and stays 0") << 0 << 0 << -1 << 0;
    QTest::newRow("0 shown as analog, analog chosen") << 0 << 0 << 0 << 1;
}

void TestSourcePresets::defaultSourceShowsAndStores()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(int, chosen);
    QFETCH(int, after);
    SetSysByte(offsetof(SYSData, nBootSource), stored);
    DefaultSourceDlg dialog;
    dialog.show();
    ComBoxBtn *combo = Combo(&dialog, "QCombo_DefSource");
    QCOMPARE(combo->currentIndex(), shown);
    QCOMPARE(Items(combo), (QStringList{"模拟", "播放器"}));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("开机默认音源"));
    // The title bar must have no context-help button.
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    if (chosen >= 0)
        Choose(combo, chosen);
    QCOMPARE(SysByte(offsetof(SYSData, nBootSource)), after);
    // A box emptied by code is no choice.
    combo->setCurrentIndex(-1);
    QCOMPARE(SysByte(offsetof(SYSData, nBootSource)), after);
}

void TestSourcePresets::panelOpensOneSlotDialogAtATime()
{
    PresetTransfer transfer;
    MCUPresetDlg panel(transfer);
    panel.show();
    auto *read = panel.findChild<QPushButton *>(QStringLiteral("QB_Read_MCUPreset"));
    auto *write = panel.findChild<QPushButton *>(QStringLiteral("QB_Write_MCUPreset"));
    // Read opens a slot dialog in recall mode. It is not modal, so the panel stays usable.
    QTest::mouseClick(read, Qt::LeftButton);
    QPointer<MCUPreset_Load_Save_Dlg> first = panel.slotDialog();
    QVERIFY(first && first->isVisible() && !first->isModal());
    QCOMPARE(first->DlgMode(), int(MCUPreset_Load_Save_Dlg::MODE_RECALL));

    // A second click destroys the first dialog before returning, which is why the QPointer is
    // already null, and opens a new one.
    QTest::mouseClick(read, Qt::LeftButton);
    QVERIFY(!first);
    QPointer<MCUPreset_Load_Save_Dlg> second = panel.slotDialog();
    QVERIFY(second && second->isVisible());
    QCOMPARE(second->DlgMode(), int(MCUPreset_Load_Save_Dlg::MODE_RECALL));

    // Write replaces the recall dialog with one in store mode.
    QTest::mouseClick(write, Qt::LeftButton);
    QVERIFY(!second);
    QCOMPARE(panel.slotDialog()->DlgMode(), int(MCUPreset_Load_Save_Dlg::MODE_STORE));

    // Closed by the user: released, and the panel knows.
    panel.slotDialog()->close();
    // QTRY_VERIFY lets the event loop run until the panel reports no dialog.
    QTRY_VERIFY(!panel.slotDialog());
}

// QTEST_MAIN builds the application and runs each slot, calling init and cleanup around every test
// function and data row.
QTEST_MAIN(TestSourcePresets)
#include "test_source_presets.moc"
