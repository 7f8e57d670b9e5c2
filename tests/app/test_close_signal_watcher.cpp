#include "ChildSignals.h"
#include "app/CloseSignalWatcher.h"

#include <QSignalSpy>
#include <QtTest>

#include <signal.h>

using ChildSignals::Then;
Q_DECLARE_METATYPE(ChildSignals::Then)

namespace {
// Long enough that a burst sent at once is inside it on any machine, however
// loaded; an absorbed burst costs no waiting.
constexpr int kLongGraceMs = 600000;
// Short, for the case that has to wait it out.
constexpr int kShortGraceMs = 50;
constexpr int kChildWithinMs = 20000;

bool HasDefaultAction(int signalNumber)
{
    struct sigaction current = {};
    sigaction(signalNumber, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}
} // namespace

// SIGTERM and SIGINT reach the event loop as close requests; a burst of
// signals lets the close finish, a signal after the grace ends a close that
// hangs.
class TestCloseSignalWatcher : public QObject
{
    Q_OBJECT

private slots:
    void signalBecomesOneCloseRequest_data();
    void signalBecomesOneCloseRequest();
    void burstOfSignalsLetsTheCloseFinish_data();
    void burstOfSignalsLetsTheCloseFinish();
    void signalAfterTheGraceEndsAHungClose_data();
    void signalAfterTheGraceEndsAHungClose();
    void cleanup();

private:
    void StartChild(int graceMs);
    void Signal(int signalNumber);
    int LinesSaying(const char *text) const;

    ChildSignals::OwnGroupProcess m_child;
    QByteArray m_output;
};

void TestCloseSignalWatcher::cleanup()
{
    if (m_child.state() != QProcess::NotRunning) {
        m_child.kill();
        m_child.waitForFinished();
    }
    m_child.disconnect(this);
    m_output.clear();
}

void TestCloseSignalWatcher::StartChild(int graceMs)
{
    connect(&m_child, &QProcess::readyReadStandardOutput, this, [this] { m_output += m_child.readAllStandardOutput(); });
    m_child.setProcessChannelMode(QProcess::SeparateChannels);
    m_child.setReadChannel(QProcess::StandardOutput);
    m_child.start(QStringLiteral(CLOSE_SIGNAL_CHILD), {QString::number(graceMs)});
    QVERIFY(m_child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_output.contains("ready\n"), kChildWithinMs);
}

void TestCloseSignalWatcher::Signal(int signalNumber)
{
    QVERIFY(::kill(pid_t(m_child.processId()), signalNumber) == 0);
}

int TestCloseSignalWatcher::LinesSaying(const char *text) const
{
    return m_output.count(QByteArray(text) + ' ');
}

void TestCloseSignalWatcher::signalBecomesOneCloseRequest_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("SIGTERM, then SIGTERM") << int(SIGTERM) << int(SIGTERM);
    QTest::newRow("SIGINT, then SIGINT") << int(SIGINT) << int(SIGINT);
    QTest::newRow("SIGTERM, then SIGINT") << int(SIGTERM) << int(SIGINT);
}

void TestCloseSignalWatcher::signalBecomesOneCloseRequest()
{
    QFETCH(int, first);
    QFETCH(int, second);
    CloseSignalWatcher watcher(kLongGraceMs);
    QVERIFY(watcher.isActive());
    QSignalSpy requests(&watcher, &CloseSignalWatcher::closeRequested);
    QVERIFY(!HasDefaultAction(SIGTERM));
    QVERIFY(!HasDefaultAction(SIGINT));

    QCOMPARE(raise(first), 0);
    QTRY_COMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).toInt(), first);
    // Within the grace the handlers stay: a second signal is absorbed, not
    // a second request and not the end of the program.
    QVERIFY(!HasDefaultAction(SIGTERM));
    QVERIFY(!HasDefaultAction(SIGINT));
    QCOMPARE(raise(second), 0);
    QCoreApplication::processEvents();
    QCOMPARE(requests.count(), 1);
    // Each row makes its watcher after the last one has gone: it starts
    // afresh, with no first signal.
}

void TestCloseSignalWatcher::burstOfSignalsLetsTheCloseFinish_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("secondToGroup");
    QTest::addColumn<Then>("then");
    QTest::newRow("one SIGTERM") << int(SIGTERM) << 0 << false << Then::AtOnce;
    QTest::newRow("two SIGTERMs 1 ms apart") << int(SIGTERM) << int(SIGTERM) << false << Then::AfterOneMs;
    // As timeout sends them.
    QTest::newRow("SIGTERM to the process, then its group")
        << int(SIGTERM) << int(SIGTERM) << true << Then::AtOnce;
    QTest::newRow("SIGTERM to the process, then its group, once the first is taken")
        << int(SIGTERM) << int(SIGTERM) << true << Then::OnceTaken;
    QTest::newRow("SIGINT twice (Ctrl+C, Ctrl+C)") << int(SIGINT) << int(SIGINT) << false << Then::OnceTaken;
    QTest::newRow("SIGTERM, then SIGINT") << int(SIGTERM) << int(SIGINT) << false << Then::OnceTaken;
}

void TestCloseSignalWatcher::burstOfSignalsLetsTheCloseFinish()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, secondToGroup);
    QFETCH(Then, then);
    StartChild(kLongGraceMs);

    QVERIFY(ChildSignals::SendBurst(m_child.processId(), first, second, secondToGroup, then, kChildWithinMs));
    QTRY_VERIFY_WITH_TIMEOUT(LinesSaying("closing") > 0 || m_child.state() == QProcess::NotRunning, kChildWithinMs);
    QVERIFY2(m_child.state() == QProcess::Running, "the burst ended the child before its close had finished");
    // Both signals are with the child before it reads this line.
    QVERIFY(m_child.write("finish\n") > 0);

    QTRY_VERIFY_WITH_TIMEOUT(m_child.state() == QProcess::NotRunning, kChildWithinMs);
    QCOMPARE(m_child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_child.exitCode(), 0);
    m_output += m_child.readAllStandardOutput();
    // One request: for the first, or, sent at once, whichever the kernel
    // handed over first.
    QCOMPARE(LinesSaying("closing"), 1);
}

void TestCloseSignalWatcher::signalAfterTheGraceEndsAHungClose_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestCloseSignalWatcher::signalAfterTheGraceEndsAHungClose()
{
    QFETCH(int, signalNumber);
    StartChild(kShortGraceMs);

    Signal(signalNumber);
    QTRY_COMPARE_WITH_TIMEOUT(LinesSaying("closing"), 1, kChildWithinMs);
    // The close never finishes; once the grace is over the next signal has
    // the default action.
    QTRY_VERIFY_WITH_TIMEOUT(m_output.contains("grace over\n"), kChildWithinMs);
    Signal(signalNumber);

    QTRY_VERIFY_WITH_TIMEOUT(m_child.state() == QProcess::NotRunning, kChildWithinMs);
    QCOMPARE(m_child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(m_child.exitCode(), signalNumber);
}

QTEST_GUILESS_MAIN(TestCloseSignalWatcher)
#include "test_close_signal_watcher.moc"
