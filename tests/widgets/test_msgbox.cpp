/*
 * Tests QMsgBox and the ShowMsgBox entry point. runBox queues a zero-delay callback before calling
 * ShowMsgBox, so it fires once events are processed while the box is up. The callback finds the
 * box as the active modal widget and applies a scripted key, click or close. A safety timer
 * rejects any box the action leaves open, and runBox then returns -1. The data tests cover return
 * codes by button kind and action, button labels by kind and language, and titles by icon. Other
 * tests cover timed closing, dragging from the top strip only, and ScriptedMsgPresenter recording
 * requests without opening a box.
 */
#include "KitTestSupport.h"

#include "widgets/MsgPresenter.h"
#include "widgets/QMsgBox.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
// Far above any auto-close time used here, so it only ends a box that is truly stuck.
constexpr int kSafetyCloseMs = 5000;
// Set only by the safety timer and cleared before each ShowMsgBox call.
bool g_bBoxHung = false;

QMsgBox *openBox()
{
    // Null when no modal widget is up, which tests use to assert that the box is gone.
    return qobject_cast<QMsgBox *>(QApplication::activeModalWidget());
}

QPushButton *button(QMsgBox *box, const char *name)
{
    // Buttons are found by object name, such as "QB_next".
    return box->findChild<QPushButton *>(QLatin1String(name));
}

// Runs ShowMsgBox through the program's presenter; once the box is up, `act` answers it.
int runBox(int icon, int buttons, int ms, const std::function<void(QMsgBox *)> &act)
{
    // The lambda copies act, so it stays valid when the event fires inside ShowMsgBox.
    QTimer::singleShot(0, [act] {
        QMsgBox *box = openBox();
        // On failure QVERIFY returns from this lambda only, so ShowMsgBox still waits and the
        // safety timer ends it.
        QVERIFY(box);
        QApplication::setActiveWindow(box);
        // A box the action failed to end must not hang the test run.
        QTimer::singleShot(kSafetyCloseMs, box, [box] {
            g_bBoxHung = true;
            box->done(QDialog::Rejected);
        });
        // An empty action, as for "timer", leaves the box to close on its own.
        if (act)
            act(box);
    });
    g_bBoxHung = false;
    const int result = ShowMsgBox(QStringLiteral("message"), icon, buttons, ms);
    if (g_bBoxHung)
        qWarning("the box did not end by the test's action");
    // -1 cannot be confused with any expected result, which are 0, 1 or 2.
    return g_bBoxHung ? -1 : result;
}

std::function<void(QMsgBox *)> actionFor(const QString &action)
{
    if (action == QLatin1String("return"))
        return [](QMsgBox *box) { QTest::keyClick(box, Qt::Key_Return); };
    if (action == QLatin1String("enter"))
        return [](QMsgBox *box) { QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier); };
    if (action == QLatin1String("escape"))
        return [](QMsgBox *box) { QTest::keyClick(box, Qt::Key_Escape); };
    if (action == QLatin1String("close"))
        return [](QMsgBox *box) { box->close(); };
    if (action == QLatin1String("timer"))
        return {};
    // Any other name is taken as a button suffix: "next" becomes "QB_next".
    const QByteArray name = "QB_" + action.toLatin1();
    return [name](QMsgBox *box) {
        QPushButton *b = button(box, name.constData());
        // A missing or hidden button fails the row instead of clicking nothing.
        QVERIFY(b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
    };
}
} // namespace

class TestMsgBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void result_data();
    void result();
    void autoCloseAtTimeScale();
    void negativeTimeDoesNotClose();
    void buttonsByKind_data();
    void buttonsByKind();
    void titleAndPictureByIcon_data();
    void titleAndPictureByIcon();
    void dragOnlyFromTopStrip();
    void scriptedPresenterRecordsAndAnswers();
};

void TestMsgBox::init()
{
    InitKitTest();
    // Reset each time because buttonsByKind changes the language.
    g_nLanguage = LANG_CN;
}

void TestMsgBox::result_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("expected");

    // Accepting gives 1, and cancel, escape or closing the window gives 0; kind 5 returns 2 for
    // default and 1 for custom, and unknown kind 99 answers like OK/Cancel.
    QTest::newRow("0 ok") << 0 << "next" << 1;
    QTest::newRow("0 return") << 0 << "return" << 1;
    QTest::newRow("0 keypad enter") << 0 << "enter" << 1;
    QTest::newRow("0 escape") << 0 << "escape" << 0;
    QTest::newRow("0 window closed") << 0 << "close" << 0;
    QTest::newRow("1 ok") << 1 << "next" << 1;
    QTest::newRow("1 cancel") << 1 << "cancel" << 0;
    QTest::newRow("1 return") << 1 << "return" << 1;
    QTest::newRow("1 escape") << 1 << "escape" << 0;
    QTest::newRow("3 ok") << 3 << "next" << 1;
    QTest::newRow("3 cancel") << 3 << "cancel" << 0;
    QTest::newRow("3 ignore") << 3 << "skip" << 0;
    QTest::newRow("4 yes") << 4 << "next" << 1;
    QTest::newRow("4 no") << 4 << "cancel" << 0;
    QTest::newRow("4 escape") << 4 << "escape" << 0;
    QTest::newRow("5 default") << 5 << "next" << 2;
    QTest::newRow("5 custom") << 5 << "cancel" << 1;
    QTest::newRow("5 cancel") << 5 << "skip" << 0;
    QTest::newRow("5 return is default") << 5 << "return" << 2;
    QTest::newRow("5 escape") << 5 << "escape" << 0;
    QTest::newRow("5 window closed") << 5 << "close" << 0;
    QTest::newRow("6 exit") << 6 << "skip" << 0;
    QTest::newRow("6 return accepts") << 6 << "return" << 1;
    QTest::newRow("7 return accepts") << 7 << "return" << 1;
    QTest::newRow("16 ok") << 16 << "next" << 1;
    QTest::newRow("16 cancel") << 16 << "cancel" << 0;
    QTest::newRow("unknown kind ok") << 99 << "next" << 1;
    QTest::newRow("unknown kind cancel") << 99 << "cancel" << 0;
}

void TestMsgBox::result()
{
    QFETCH(int, kind);
    QFETCH(QString, action);
    QFETCH(int, expected);
    // A time of 0 means no auto-close, so only the action ends the box.
    QCOMPARE(runBox(MSG_INFO, kind, 0, actionFor(action)), expected);
    // No modal box may remain after the answer.
    QVERIFY(!openBox());
}

void TestMsgBox::autoCloseAtTimeScale()
{
    QElapsedTimer clock;
    clock.start();
    QString title;
    bool nextVisible = false;
    bool nextEnabled = true;
    // With MSG_BTN_NONE the callback only reads state, so the 2200 ms timer must end the box.
    const int result = runBox(MSG_INFO, MSG_BTN_NONE, 2200, [&](QMsgBox *box) {
        title = box->windowTitle();
        nextVisible = button(box, "QB_next")->isVisible();
        nextEnabled = button(box, "QB_next")->isEnabled();
    });
    QCOMPARE(result, 0);
    QCOMPARE(title, QString::fromUtf8("提示"));
    QVERIFY(nextVisible);
    // QB_next is shown but disabled, so no click can answer the box and the timed close returns 0.
    QVERIFY(!nextEnabled);
    // Closing sooner than the nominal 2200 ms shows the time is scaled for tests.
    QVERIFY2(clock.elapsed() < 2200, "the box must close at the test time scale");

    // A choice made before the timer keeps its answer; the timer dies with the box.
    QCOMPARE(runBox(MSG_INFO, MSG_BTN_YES_NO, 2200, actionFor(QStringLiteral("next"))), 1);
}

void TestMsgBox::negativeTimeDoesNotClose()
{
    // Only a positive time closes the box; any other stays until it is answered.
    bool stillOpen = false;
    const int result = runBox(MSG_INFO, MSG_BTN_OK, -1, [&](QMsgBox *box) {
        // Waits 20 ms inside the box to show that -1 did not close it at once.
        QTest::qWait(20);
        stillOpen = box->isVisible();
        QTest::mouseClick(button(box, "QB_next"), Qt::LeftButton);
    });
    QVERIFY(stillOpen);
    QCOMPARE(result, 1);
}

void TestMsgBox::buttonsByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("skip");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("next");

    // Same marker the shown lambda returns for a button that is not visible.
    const QString hidden = QStringLiteral("<hidden>");
    const QString empty;
    QTest::newRow("0") << 0 << int(LANG_CN) << hidden << hidden << QString::fromUtf8("确定");
    QTest::newRow("1") << 1 << int(LANG_CN) << hidden << QString::fromUtf8("取消") << QString::fromUtf8("确定");
    QTest::newRow("3") << 3 << int(LANG_CN) << QString::fromUtf8("忽略") << QString::fromUtf8("取消")
                       << QString::fromUtf8("确定");
    QTest::newRow("4") << 4 << int(LANG_CN) << hidden << QString::fromUtf8("否") << QString::fromUtf8("是");
    QTest::newRow("5 chinese") << 5 << int(LANG_CN) << QString::fromUtf8("取消") << QString::fromUtf8("自定义")
                               << QString::fromUtf8("默认");
    // Labels are compared exactly, trailing space included, and kind 5 keeps the same labels under
    // LANG_EN.
    QTest::newRow("5 english source") << 5 << int(LANG_EN) << QString::fromUtf8("取消 ")
                                      << QString::fromUtf8("自定义") << QString::fromUtf8("默认");
    QTest::newRow("6") << 6 << int(LANG_CN) << QString::fromUtf8("退出") << hidden << hidden;
    // Kind 7 shows QB_next with empty text; unknown kind 42 shows all three buttons with empty
    // text.
    QTest::newRow("7") << 7 << int(LANG_CN) << hidden << hidden << empty;
    QTest::newRow("16 chinese") << 16 << int(LANG_CN) << hidden << QString::fromUtf8("取消")
                                << QString::fromUtf8("确定");
    QTest::newRow("16 english") << 16 << int(LANG_EN) << hidden << QString::fromUtf8("取消") << "OK";
    QTest::newRow("unknown") << 42 << int(LANG_CN) << empty << empty << empty;
}

void TestMsgBox::buttonsByKind()
{
    QFETCH(int, kind);
    QFETCH(int, language);
    QFETCH(QString, skip);
    QFETCH(QString, cancel);
    QFETCH(QString, next);
    g_nLanguage = language;
    QMsgBox box(nullptr, QStringLiteral("text"), MSG_INFO, kind, 0);
    // Shown first, since isVisible is false for every child of a window that was never shown.
    box.show();
    const auto shown = [&](const char *name) {
        QPushButton *b = button(&box, name);
        return b->isVisible() ? b->text() : QStringLiteral("<hidden>");
    };
    QCOMPARE(shown("QB_skip"), skip);
    QCOMPARE(shown("QB_cancel"), cancel);
    QCOMPARE(shown("QB_next"), next);
    // The close button and title label stay hidden for every kind.
    QVERIFY(!button(&box, "QB_CloseDlg")->isVisible());
    QVERIFY(!box.findChild<QLabel *>(QStringLiteral("QWidget_Title_Label"))->isVisible());
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("QMSG_content"))->text(), QStringLiteral("text"));
    // The 74x28 size is checked only when QB_next was not explicitly hidden.
    if (!button(&box, "QB_next")->isHidden())
        QCOMPARE(button(&box, "QB_next")->size(), QSize(74, 28));
}

void TestMsgBox::titleAndPictureByIcon_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::newRow("info") << 2 << QString::fromUtf8("提示");
    QTest::newRow("error") << 3 << QString::fromUtf8("错误");
    QTest::newRow("upgrade failed") << 4 << QString::fromUtf8("固件更新失败");
    QTest::newRow("upgrade done") << 5 << QString::fromUtf8("固件更新成功");
    QTest::newRow("usb closed") << 6 << QString::fromUtf8("USB连接已断开");
    QTest::newRow("warning 1") << 1 << QString::fromUtf8("警告");
    // Icon numbers outside 1 to 6 fall back to the warning title, and 1 has it too.
    QTest::newRow("warning 0") << 0 << QString::fromUtf8("警告");
    QTest::newRow("warning 7") << 7 << QString::fromUtf8("警告");
    QTest::newRow("warning 99") << 99 << QString::fromUtf8("警告");
    QTest::newRow("warning negative") << -1 << QString::fromUtf8("警告");
}

void TestMsgBox::titleAndPictureByIcon()
{
    QFETCH(int, icon);
    QFETCH(QString, title);
    QMsgBox box(nullptr, QStringLiteral("text"), icon, MSG_BTN_OK, 0);
    QCOMPARE(box.windowTitle(), title);
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("QWidget_Title_Label"))->text(), title);
    // Every icon value, the fallback included, sets a pixmap on QMsg_ICON.
    QVERIFY(!box.findChild<QLabel *>(QStringLiteral("QMsg_ICON"))->pixmap(Qt::ReturnByValue).isNull());
}

void TestMsgBox::dragOnlyFromTopStrip()
{
    QMsgBox box(nullptr, QStringLiteral("text"), MSG_INFO, MSG_BTN_OK, 0);
    box.move(100, 100);
    box.show();
    const QPoint start = box.pos();
    const auto send = [&](QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons) {
        // The event's button is NoButton for moves and LeftButton for press and release; the held
        // buttons are passed separately.
        QMouseEvent e(type, local, box.mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(&box, &e);
    };
    // A press 30 pixels down is below the drag strip, so the following move must not shift the
    // box.
    send(QEvent::MouseButtonPress, QPoint(50, 30), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(80, 60), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(80, 60), Qt::NoButton);
    QCOMPARE(box.pos(), start);

    send(QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton);
    // The local point stays fixed while the global point moves by (30, 20), so the box must follow
    // the global delta.
    QMouseEvent move(QEvent::MouseMove, QPoint(50, 10), box.mapToGlobal(QPoint(50, 10)) + QPoint(30, 20),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
    send(QEvent::MouseButtonRelease, QPoint(50, 10), Qt::NoButton);
    QCOMPARE(box.pos(), start + QPoint(30, 20));
}

void TestMsgBox::scriptedPresenterRecordsAndAnswers()
{
    // While the presenter is in scope, ShowMsgBox calls return its answers and are recorded, and
    // no box opens.
    ScriptedMsgPresenter presenter(0);
    // Only one answer is queued; the second call below still returns 0.
    presenter.queueAnswer(2);
    QCOMPARE(ShowMsgBox(QStringLiteral("choose"), MSG_INFO, MSG_BTN_DEFAULT_CUSTOM_CANCEL, 0), 2);
    QCOMPARE(ShowMsgBox(QStringLiteral("saved"), MSG_WARN, MSG_BTN_NONE, 2000), 0);
    QCOMPARE(presenter.requests().size(), 2);
    const MsgRequest &first = presenter.requests().at(0);
    // Calls made through ShowMsgBox are recorded as ProgramBox requests.
    QCOMPARE(first.kind, MsgRequest::ProgramBox);
    QCOMPARE(first.text, QStringLiteral("choose"));
    QCOMPARE(first.icon, int(MSG_INFO));
    QCOMPARE(first.buttons, int(MSG_BTN_DEFAULT_CUSTOM_CANCEL));
    // The second request keeps its 2000 ms time even though nothing was shown.
    QCOMPARE(presenter.requests().at(1).ms, 2000);
    QVERIFY(!openBox());
}

QTEST_MAIN(TestMsgBox)
#include "test_msgbox.moc"
