// The data lock dialog against the simulated device, the worker driven pass
// by pass in virtual time; message boxes are scripted.

#include "PresetTestUtil.h"
#include "PresetUiSupport.h"
#include "WorkerRig.h"

#include "presets/EncryPwd_Dlg.h"
#include "presets/PresetTransfer.h"
#include "widgets/MsgPresenter.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cstring>

#include <cstddef>
#include <memory>

using PresetTest::EndLink;
using PresetTest::ImageSnapshot;
using namespace PresetUi;

namespace {

// How long each timed info or error notice from the dialog must ask to stay up.
constexpr int kNoticeMs = 2200;
// Byte offsets inside one OutputData record, used to read the lock marker and the password out of
// the raw channel bytes of the simulated device.
constexpr int kMarkerOffset = int(offsetof(OutputData, nLockFlag));
constexpr int kPasswordOffset = int(offsetof(OutputData, szPwd));
// Mixed case and digits, so the "zQ7X9k" row can show that the unlock compare is case sensitive.
const QByteArray kPassword("Zq7x9K");

QLineEdit *PasswordEdit(EncryPwd_Dlg &dialog)
{
    return dialog.findChild<QLineEdit *>(QStringLiteral("QEdit_Encry"));
}

QPushButton *Button(EncryPwd_Dlg &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

// Reads under g_ImageMutex, because the worker thread may touch the images while the test checks
// them.
QList<int> Markers()
{
    QList<int> markers;
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    for (const OutputData &out : g_CurGroup.output)
        markers << out.nLockFlag;
    return markers;
}

// kOutputChannels copies of one marker, in the shape Markers() returns, so one compare covers
// every channel.
QList<int> AllMarkers(std::uint8_t marker)
{
    return QVector<int>(kOutputChannels, marker).toList();
}

// Only channel 0's password field is read. Tests that need the other channels' password bytes
// compare whole records instead.
QByteArray StoredPassword()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return QByteArray(g_CurGroup.output[0].szPwd, EncryPwd_Dlg::kPasswordBytes);
}

// Locked with kPassword as a page reload would find it in the records.
void LockImage()
{
    // Sets the markers, channel 0's password, the global lock password and the lock flag together,
    // so the dialog opens in unlock mode.
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    SetLockMarkers(true);
    std::memcpy(g_CurGroup.output[0].szPwd, kPassword.constData(), 6);
    std::memcpy(g_szLockPwd, kPassword.constData(), 6);
    g_bDataLocked = true;
}

// Global because qInstallMessageHandler takes a plain function, not a closure.
// passwordIsNeverLoggedOrShown clears it before use.
QStringList LogLines;
void CaptureLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    LogLines << text;
}

} // namespace

class TestDataLock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stateDecidesTheDialog_data();
    void stateDecidesTheDialog();
    void passwords_data();
    void passwords();
    void okKeys_data();
    void okKeys();
    void cancelAndCloseChangeNothing_data();
    void cancelAndCloseChangeNothing();
    void lockReachesTheDevice();
    void clearDataAsksFirst();
    void clearDataResetsTheOutputs();
    void clearDataWithoutALiveLinkClearsNothing_data();
    void clearDataWithoutALiveLinkClearsNothing();
    void passwordIsNeverLoggedOrShown();

private:
    void Connect();

    std::unique_ptr<WorkerRig> m_rig;
    std::unique_ptr<ScriptedMsgPresenter> m_boxes;
    // The program's one transfer, which the link owns there.
    std::unique_ptr<PresetTransfer> m_transfer;
};

void TestDataLock::initTestCase()
{
    // Speeds up virtual time so the worker's timed passes settle quickly.
    g_fTimeScale = 0.01;
    LoadTheme();
}

void TestDataLock::init()
{
    // Each test gets a fresh rig, message presenter and transfer. The lock password and flag are
    // globals that outlive a test, so they are zeroed here too.
    m_rig.reset(new WorkerRig);
    m_boxes.reset(new ScriptedMsgPresenter(1));
    m_transfer.reset(new PresetTransfer);
    std::memset(g_szLockPwd, 0, sizeof g_szLockPwd);
    g_bDataLocked = false;
}

void TestDataLock::cleanup()
{
    // The transfer goes before the rig, since Connect handed it the rig's worker.
    m_transfer.reset();
    m_boxes.reset();
    m_rig.reset();
    g_bDataLocked = false;
}

void TestDataLock::Connect()
{
    // Connect must succeed and the first passes settle before markFrames. From then on
    // describedSinceMark holds only frames caused by the test's own actions.
    QVERIFY(m_rig->connect());
    // As the link hands its accepted worker to the transfer.
    m_transfer->WorkerAccepted(m_rig->worker());
    QVERIFY(m_rig->settle());
    m_rig->markFrames();
}

void TestDataLock::stateDecidesTheDialog_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("skip");
    QTest::newRow("unlocked") << false << QStringLiteral("加密") << QStringLiteral("取消");
    QTest::newRow("locked") << true << QStringLiteral("解密") << QStringLiteral("清空数据");
}

void TestDataLock::stateDecidesTheDialog()
{
    QFETCH(bool, locked);
    QFETCH(QString, title);
    QFETCH(QString, skip);
    // The dialog reads the lock state when it is built, so LockImage must come before the
    // constructor.
    if (locked)
        LockImage();
    EncryPwd_Dlg dialog(*m_transfer);
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(Button(dialog, "QB_skip")->text(), skip);
    QCOMPARE(Button(dialog, "QB_next")->text(), QStringLiteral("确定"));
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("QWidget_Title_Label"))->isHidden());
    QCOMPARE(PasswordEdit(dialog)->echoMode(), QLineEdit::Password);
    QCOMPARE(PasswordEdit(dialog)->maxLength(), 6);
    // Equal minimum and maximum sizes show the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
}

void TestDataLock::passwords_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("lockedAfter");
    QTest::addColumn<QByteArray>("passwordAfter");
    // Trace of "lock: symbols cannot be typed": the edit drops '-', '!' and '*', leaving "abc12".
    // Five characters get the six-character notice. Likewise "abcdefgh" stops at "abcdef" through
    // maxLength 6.
    const QByteArray none(6, '\0');
    // The records read from the device are unlocked; an empty passwordAfter keeps their password bytes.
    QTest::newRow("lock: empty") << false << "" << QStringLiteral("密码不能为空") << int(MSG_INFO) << false << QByteArray();
    QTest::newRow("lock: five characters") << false << "abc12" << QStringLiteral("请输入六位密码") << int(MSG_INFO) << false
                                           << QByteArray();
    QTest::newRow("lock: six characters") << false << "abc123" << "" << 0 << true << QByteArray("abc123");
    QTest::newRow("lock: typing stops at six") << false << "abcdefgh" << "" << 0 << true << QByteArray("abcdef");
    QTest::newRow("lock: symbols cannot be typed") << false << "ab-c!1*2" << QStringLiteral("请输入六位密码")
                                                   << int(MSG_INFO) << false << QByteArray();
    QTest::newRow("unlock: the password") << true << QString(kPassword) << "" << 0 << false << kPassword;
    QTest::newRow("unlock: another case") << true << "zQ7X9k" << QStringLiteral("密码错误") << int(MSG_ERROR) << true
                                          << kPassword;
    QTest::newRow("unlock: last character differs") << true << "Zq7x9L" << QStringLiteral("密码错误") << int(MSG_ERROR)
                                                    << true << kPassword;
    QTest::newRow("unlock: too short") << true << "Zq7x9" << QStringLiteral("请输入六位密码") << int(MSG_INFO) << true
                                       << kPassword;
}

void TestDataLock::passwords()
{
    QFETCH(bool, locked);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(bool, lockedAfter);
    QFETCH(QByteArray, passwordAfter);
    // The lock goes to the device, so only a live link takes it.
    Connect();
    if (locked)
        LockImage();
    // An empty expectation is replaced by the bytes stored now, so those rows check the password
    // was left alone.
    if (passwordAfter.isEmpty())
        passwordAfter = StoredPassword();
    EncryPwd_Dlg dialog(*m_transfer);
    dialog.show();
    QTest::keyClicks(PasswordEdit(dialog), typed);
    QTest::mouseClick(Button(dialog, "QB_next"), Qt::LeftButton);

    // An empty expected message marks the rows the dialog accepts and closes on.
    const bool accepted = message.isEmpty();
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(BoxTexts(*m_boxes), accepted ? QStringList() : QStringList{message});
    if (!accepted) {
        QCOMPARE(m_boxes->requests().first().icon, icon);
        QCOMPARE(m_boxes->requests().first().buttons, int(MSG_BTN_NONE));
        QCOMPARE(m_boxes->requests().first().ms, kNoticeMs);
        // A refused entry keeps the typed text in the edit, unless nothing was typed.
        QVERIFY(!PasswordEdit(dialog)->text().isEmpty() || typed.isEmpty());
    }
    QCOMPARE(g_bDataLocked, lockedAfter);
    QCOMPARE(Markers(), AllMarkers(lockedAfter ? LOCK_MARKER_LOCKED : LOCK_MARKER_UNLOCKED));
    QCOMPARE(StoredPassword(), passwordAfter);
    if (lockedAfter)
        QCOMPARE(QByteArray(g_szLockPwd, 6), passwordAfter);
}

void TestDataLock::okKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

// Both Return and keypad Enter must accept. The window has to be active and the edit focused for
// the key events to reach it.
void TestDataLock::okKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Connect();
    EncryPwd_Dlg dialog(*m_transfer);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    PasswordEdit(dialog)->setFocus();
    QTest::keyClicks(PasswordEdit(dialog), QStringLiteral("key123"));
    QTest::keyClick(PasswordEdit(dialog), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The keypad key presses the button, which clicks a moment later.
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(g_bDataLocked);
}

void TestDataLock::cancelAndCloseChangeNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "QB_skip";
    QTest::newRow("hidden close button") << "QB_CloseDlg";
    QTest::newRow("window closed") << "";
}

void TestDataLock::cancelAndCloseChangeNothing()
{
    QFETCH(QString, how);
    // No Connect here: cancelling sends nothing, so no link is needed for the dialog to reject.
    EncryPwd_Dlg dialog(*m_transfer);
    dialog.show();
    QTest::keyClicks(PasswordEdit(dialog), QStringLiteral("abc123"));
    // The empty row closes the window itself. The others click by invocation, which also works on
    // a hidden button where a mouse click would not.
    if (how.isEmpty())
        dialog.close();
    else
        QMetaObject::invokeMethod(dialog.findChild<QPushButton *>(how), "click");
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!g_bDataLocked);
    QCOMPARE(Markers(), AllMarkers(LOCK_MARKER_UNLOCKED));
    QVERIFY(m_boxes->requests().isEmpty());
}

void TestDataLock::lockReachesTheDevice()
{
    // Locking must go out as direct channel writes, not as a preset transfer. So
    // g_bTransferPending stays false.
    Connect();
    EncryPwd_Dlg dialog(*m_transfer);
    dialog.show();
    QTest::keyClicks(PasswordEdit(dialog), QString(kPassword));
    QTest::mouseClick(Button(dialog, "QB_next"), Qt::LeftButton);
    QVERIFY(!g_bTransferPending);
    QVERIFY(m_rig->settle());

    // One write frame per output channel, in channel order, is all that may be sent apart from
    // status reads.
    QStringList items;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        items << QStringLiteral("W(4,%1,36,0)").arg(ch);
    QCOMPARE(WithoutStatusReads(m_rig->describedSinceMark()), items);
    const SimState device = m_rig->device()->state();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(int(quint8(SimOutput(device, 0, ch).at(kMarkerOffset))), int(LOCK_MARKER_LOCKED));
    QCOMPARE(SimOutput(device, 0, 0).mid(kPasswordOffset, 6), kPassword);

    // Unlocking sends the markers back; the password bytes stay.
    g_bDataLocked = true;
    EncryPwd_Dlg unlock(*m_transfer);
    unlock.show();
    QTest::keyClicks(PasswordEdit(unlock), QString(kPassword));
    QTest::mouseClick(Button(unlock, "QB_next"), Qt::LeftButton);
    QVERIFY(m_rig->settle());
    const SimState after = m_rig->device()->state();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(int(quint8(SimOutput(after, 0, ch).at(kMarkerOffset))), int(LOCK_MARKER_UNLOCKED));
    QCOMPARE(SimOutput(after, 0, 0).mid(kPasswordOffset, 6), kPassword);
}

void TestDataLock::clearDataAsksFirst()
{
    Connect();
    // Channel 2 gets a pattern, so a clear that went ahead would show up as changed bytes before
    // the marker.
    LockImage();
    PutOutput(g_CurGroup, 2, Pattern(2, 4));
    const QByteArray before = OutputBytes(g_CurGroup, 2);
    // Answer 0 declines the warning: the dialog stays open and locked, and nothing is queued for
    // download.
    m_boxes->queueAnswer(0);
    EncryPwd_Dlg dialog(*m_transfer);
    dialog.show();
    QTest::mouseClick(Button(dialog, "QB_skip"), Qt::LeftButton);
    QCOMPARE(m_boxes->requests().size(), 1);
    QCOMPARE(m_boxes->requests().first().icon, int(MSG_WARN));
    QCOMPARE(m_boxes->requests().first().buttons, int(MSG_BTN_OK_CANCEL));
    // A wait time of 0 makes the confirmation wait for an answer, unlike the timed notices.
    QCOMPARE(m_boxes->requests().first().ms, 0);
    QVERIFY(dialog.isVisible());
    QVERIFY(g_bDataLocked);
    QCOMPARE(OutputBytes(g_CurGroup, 2).left(kMarkerOffset), before.left(kMarkerOffset));
    QVERIFY(!g_bTransferPending && !g_bReqDownPresetFile);
}

void TestDataLock::clearDataResetsTheOutputs()
{
    // With no answer queued, the presenter's default lets the clear go ahead.
    Connect();
    // What clear data must leave alone, and records that are not defaults.
    {
        // Non-output fields set away from their defaults, which the clear must keep. The one
        // exception is g_nLinkGroup[1], which it must reset to 0.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        QStringToBytes(g_CurGroup.szName, kNameFieldWrite, QStringLiteral("Tuned"));
        g_CurGroup.music.eq[3].nGain = 650;
        g_SYSData.nCHType[0] = 22;   // left subwoofer
        QStringToBytes(g_UserGroup[0].szName, kNameFieldWrite, QStringLiteral("Slot one"));
        g_nLinkGroup[1] = 3;
    }
    for (int ch = 0; ch < kOutputChannels; ++ch)
        PutOutput(g_CurGroup, ch, Pattern(ch, 8));
    PutOutput(g_UserGroup[0], 1, Pattern(1, 9));
    LockImage();
    // The name bytes are taken after LockImage, so the check below covers what the clear keeps.
    const QByteArray name = NameBytes(g_CurGroup);

    EncryPwd_Dlg dialog(*m_transfer);
    dialog.show();
    QTest::mouseClick(Button(dialog, "QB_skip"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!g_bDataLocked);
    QVERIFY(g_bTransferPending);
    QVERIFY(g_bReqDownPresetFile);

    // The expected records: defaults, with each channel's crossover and mix
    // row for its speaker type.
    GroupData expected;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // SetDefaultCrossover and SetDefaultMixRoute work on g_CurGroup. The expected records are
        // therefore built in place and the saved copy restored, all under the lock.
        const GroupData cleared = g_CurGroup;
        for (int ch = 0; ch < kOutputChannels; ++ch) {
            auto *bytes = reinterpret_cast<quint8 *>(&g_CurGroup.output[ch]);
            for (std::size_t i = 0; i < sizeof(OutputData); ++i)
                bytes[i] = quint8(g_nDefOutputData[i]);
            SetDefaultCrossover(ch);
            SetDefaultMixRoute(ch);
        }
        expected = g_CurGroup;
        g_CurGroup = cleared;
    }
    // The current, last-sent and both bypass images must all hold the same cleared outputs.
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QCOMPARE(OutputBytes(g_CurGroup, ch), OutputBytes(expected, ch));
        QCOMPARE(OutputBytes(g_SentGroup, ch), OutputBytes(expected, ch));
        QCOMPARE(OutputBytes(g_BypassGroup, ch), OutputBytes(expected, ch));
        QCOMPARE(OutputBytes(g_EQBypassGroup, ch), OutputBytes(expected, ch));
    }
    QCOMPARE(Markers(), AllMarkers(LOCK_MARKER_UNLOCKED));
    QCOMPARE(NameBytes(g_CurGroup), name);
    QCOMPARE(int(g_CurGroup.music.eq[3].nGain), 650);
    QCOMPARE(int(g_SYSData.nCHType[0]), 22);
    QCOMPARE(NameBytes(g_UserGroup[0]).left(kNameFieldWrite), NameField(QStringLiteral("Slot one")).left(kNameFieldWrite));
    // Only the current group is cleared. A stored slot keeps its output pattern.
    QCOMPARE(OutputBytes(g_UserGroup[0], 1), Pattern(1, 9));
    QCOMPARE(g_nLinkGroup[1], 0);

    QVERIFY(m_rig->settle());
    // The expected frames are one W(9,5,0,0) frame, one output write per channel, then W(9,5,0,0)
    // again. Only this prefix is compared, as the download may send more after it.
    QStringList frames{QStringLiteral("W(9,5,0,0)")};
    for (int ch = 0; ch < kOutputChannels; ++ch)
        frames << QStringLiteral("W(4,%1,0,0)").arg(ch);
    frames << QStringLiteral("W(9,5,0,0)");
    QCOMPARE(WithoutStatusReads(m_rig->describedSinceMark()).mid(0, frames.size()), frames);
    const SimState device = m_rig->device()->state();
    // The device ends with exactly the expected channel records.
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(SimOutput(device, 0, ch), OutputBytes(expected, ch));
}

void TestDataLock::clearDataWithoutALiveLinkClearsNothing_data()
{
    QTest::addColumn<bool>("everLinked");
    QTest::newRow("never linked") << false;
    QTest::newRow("the link ended with the dialog open") << true;
}

// Cleared in the image alone, the records would show the editors unlocked
// over a device that still holds them locked: the dialog says so and stays.
void TestDataLock::clearDataWithoutALiveLinkClearsNothing()
{
    QFETCH(bool, everLinked);
    // Two cases: in one the link never existed, in the other it ends after the dialog opens.
    if (everLinked)
        Connect();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        PutOutput(g_CurGroup, ch, Pattern(ch, 8));
    LockImage();
    EncryPwd_Dlg dialog(*m_transfer);
    dialog.show();
    if (everLinked)
        EndLink(*m_rig->worker());
    // Taken after the link ends, so the compare below covers only what the click does.
    const ImageSnapshot before = ImageSnapshot::Take();

    QTest::mouseClick(Button(dialog, "QB_skip"), Qt::LeftButton);

    // The confirmation comes first and is accepted by default; the not-connected notice follows
    // and stops the clear.
    QCOMPARE(BoxTexts(*m_boxes), (QStringList{QStringLiteral("清空数据将把全部输出通道恢复为默认值，是否继续？"),
                                              QStringLiteral("未连接设备")}));
    QVERIFY(dialog.isVisible());
    QVERIFY(g_bDataLocked);
    QCOMPARE(Markers(), AllMarkers(LOCK_MARKER_LOCKED));
    QCOMPARE(ImageSnapshot::Take().FirstDifference(before), QString());
    // No transfer may start, since the device would keep its locked data.
    QVERIFY(!m_transfer->UnderWay());
    QVERIFY(!g_bTransferPending && !g_bReqDownPresetFile);
}

void TestDataLock::passwordIsNeverLoggedOrShown()
{
    Connect();
    LogLines.clear();
    // Captures every log line across a lock, a wrong unlock and a correct unlock.
    const QtMessageHandler previous = qInstallMessageHandler(CaptureLog);
    {
        EncryPwd_Dlg lock(*m_transfer);
        lock.show();
        QTest::keyClicks(PasswordEdit(lock), QString(kPassword));
        // In Password echo mode the shown text is masked, so the typed password never appears in
        // it.
        QCOMPARE(PasswordEdit(lock)->displayText().contains(QString(kPassword)), false);
        QTest::mouseClick(Button(lock, "QB_next"), Qt::LeftButton);
    }
    QVERIFY(m_rig->settle());
    {
        EncryPwd_Dlg wrong(*m_transfer);
        wrong.show();
        QTest::keyClicks(PasswordEdit(wrong), QStringLiteral("Zq7x9L"));
        QTest::mouseClick(Button(wrong, "QB_next"), Qt::LeftButton);
        EncryPwd_Dlg unlock(*m_transfer);
        unlock.show();
        QTest::keyClicks(PasswordEdit(unlock), QString(kPassword));
        QTest::mouseClick(Button(unlock, "QB_next"), Qt::LeftButton);
    }
    QVERIFY(m_rig->settle());
    // The earlier handler is restored before the checks, so the test framework's own output goes
    // where it normally does.
    qInstallMessageHandler(previous);
    // The correct unlock went through, which shows the dialogs did run the full lock and unlock
    // path.
    QVERIFY(!g_bDataLocked);
    for (const QString &line : qAsConst(LogLines))
        QVERIFY2(!line.contains(QString(kPassword)), qPrintable(line));
    for (const QString &text : BoxTexts(*m_boxes))
        QVERIFY(!text.contains(QString(kPassword)));
}

// QTEST_MAIN is used here since the dialogs need a widget application, and the moc include
// supplies Q_OBJECT for the class defined in this file.
QTEST_MAIN(TestDataLock)
#include "test_data_lock.moc"
