#include "LauncherStub.h"
#include "ChildSignals.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <signal.h>

using ChildSignals::Then;
Q_DECLARE_METATYPE(ChildSignals::Then)

namespace {
constexpr int kStartConnectMs = 1000;
// The child's timers run at this factor: the notice, the report delay and
// the quit delay take a few dozen milliseconds instead of 3.4 s.
const char kTimeScale[] = "0.05";
// The close signal cases run at a slower factor: a second signal is absorbed
// within the scaled grace (500 ms here), and a burst sent by the test falls
// well within it on a loaded machine too.
const char kSignalTimeScale[] = "0.25";
// Scaled, the child ends about a second after its start; the bound is what
// tells an end from a hang, with room for a loaded machine's slow start.
constexpr int kEndWithinMs = kStartConnectMs + 20000;
const QByteArray kOtherModel("MPQZ-ZZ2.07");
}

// The whole program as a child process, started by a stand-in launcher.
// How a test starts the program as a child.
struct Child
{
    QByteArray deviceVersion;
    const char *timeScale = kTimeScale;
    QProcessEnvironment environment;   // added to the child's
    bool readErrors = false;           // keeps its standard error for the test instead of passing it on
    QString wrapper;                   // runs the program for a long while, as `timeout 600 zelk-dsp ...`
};

class TestTovrinLauncher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mismatchReportsRecheckAndEnds();
    void closeSignalRunsTheCloseSequence_data();
    void closeSignalRunsTheCloseSequence();
    void diagnosticsStayQuietUnlessTurnedOn_data();
    void diagnosticsStayQuietUnlessTurnedOn();

private:
    void Start(const QString &launcherName, const Child &child = Child());
    QString StoredClaim() const;
    static qint64 ChildOf(qint64 pid);
    static bool WorkerRuns(qint64 pid);

    QTemporaryDir m_config;
    // Leads its own process group, so a signal to the group spares the test.
    ChildSignals::OwnGroupProcess m_child;
};

void TestTovrinLauncher::init()
{
    QVERIFY(m_config.isValid());
    QFile::remove(m_config.filePath(QStringLiteral("QZ Zelk DSP/USB.conf")));
}

void TestTovrinLauncher::cleanup()
{
    if (m_child.state() != QProcess::NotRunning) {
        // The whole group: a program run by timeout goes as well.
        ::kill(-pid_t(m_child.processId()), SIGKILL);
        m_child.waitForFinished();
    }
}

void TestTovrinLauncher::Start(const QString &launcherName, const Child &child)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    env.insert(QStringLiteral("ZELK_DSP_DEVICE"), QStringLiteral("simulator"));
    if (!child.deviceVersion.isEmpty())
        env.insert(QStringLiteral("ZELK_DSP_SIM_VERSION"), QString::fromLatin1(child.deviceVersion));
    env.insert(QStringLiteral("ZELK_DSP_TIME_SCALE"), QString::fromLatin1(child.timeScale));
    env.insert(child.environment);
    m_child.setProcessEnvironment(env);
    m_child.setProcessChannelMode(child.readErrors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    const QStringList arguments{launcherName, QStringLiteral("unused"), QStringLiteral("PFX")};
    if (child.wrapper.isEmpty())
        m_child.start(QStringLiteral(ZELK_DSP_PROGRAM), arguments);
    else
        m_child.start(child.wrapper, QStringList{QStringLiteral("600"), QStringLiteral(ZELK_DSP_PROGRAM)} + arguments);
    QVERIFY(m_child.waitForStarted());
}

// The program a wrapper runs (Linux).
qint64 TestTovrinLauncher::ChildOf(qint64 pid)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return -1;
    return children.readAll().trimmed().split(' ').first().toLongLong();
}

bool TestTovrinLauncher::WorkerRuns(qint64 pid)
{
    const QList<ChildSignals::ThreadMask> threads = ChildSignals::ThreadMasks(pid, SIGTERM);
    return std::any_of(threads.begin(), threads.end(),
                       [](const ChildSignals::ThreadMask &t) { return t.name == "zelk worker"; });
}

// The device claim as the child keeps it in its settings.
QString TestTovrinLauncher::StoredClaim() const
{
    const QString file = m_config.filePath(QStringLiteral("QZ Zelk DSP/USB.conf"));
    return QSettings(file, QSettings::IniFormat).value(QStringLiteral("Path")).toString();
}

void TestTovrinLauncher::mismatchReportsRecheckAndEnds()
{
    const QString name = QStringLiteral("zelk-test-launcher-child-%1").arg(QCoreApplication::applicationPid());
    LauncherStub launcher(name);
    QVERIFY(launcher.listening());
    Child child;
    child.deviceVersion = kOtherModel;
    Start(name, child);

    QTRY_VERIFY_WITH_TIMEOUT(m_child.state() == QProcess::NotRunning, kEndWithinMs);
    QCOMPARE(m_child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_child.exitCode(), 0);
    QTRY_COMPARE(launcher.messages.size(), 1);
    QCOMPARE(launcher.messages.first(), QByteArray("PFX__MR__new_model_recheck_sn"));
}

void TestTovrinLauncher::closeSignalRunsTheCloseSequence_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("secondSignal");
    QTest::addColumn<bool>("secondToGroup");
    QTest::addColumn<Then>("then");
    QTest::addColumn<int>("more");   // further second signals, to the program and its group in turn
    QTest::addColumn<QString>("wrapper");
    QTest::newRow("SIGTERM (logout, shutdown, kill)") << int(SIGTERM) << 0 << false << Then::AtOnce << 0 << QString();
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT) << 0 << false << Then::AtOnce << 0 << QString();
    QTest::newRow("two SIGTERMs 1 ms apart")
        << int(SIGTERM) << int(SIGTERM) << false << Then::AfterOneMs << 0 << QString();
    QTest::newRow("SIGTERM to the program, then its group, once the first is taken")
        << int(SIGTERM) << int(SIGTERM) << true << Then::OnceTaken << 0 << QString();
    // While the main thread is in the handler, every further signal waits
    // for it: none may reach the worker in the middle of a port call.
    QTest::newRow("a burst: SIGTERM, then twenty SIGINTs and SIGTERMs, once the first is taken")
        << int(SIGTERM) << int(SIGINT) << false << Then::OnceTaken << 20 << QString();
    // timeout passes the signal on to the program and then to its group.
    QTest::newRow("SIGTERM to timeout running the program")
        << int(SIGTERM) << 0 << false << Then::AtOnce << 0 << QStringLiteral("timeout");
}

void TestTovrinLauncher::closeSignalRunsTheCloseSequence()
{
    QFETCH(int, signalNumber);
    QFETCH(int, secondSignal);
    QFETCH(bool, secondToGroup);
    QFETCH(Then, then);
    QFETCH(int, more);
    QFETCH(QString, wrapper);
    if (!wrapper.isEmpty()) {
        wrapper = QStandardPaths::findExecutable(wrapper);
        if (wrapper.isEmpty())
            QSKIP("no timeout program on this machine");
    }
    const QString name = QStringLiteral("zelk-test-signal-child-%1").arg(QCoreApplication::applicationPid());
    LauncherStub launcher(name);
    QVERIFY(launcher.listening());
    Child child;
    child.timeScale = kSignalTimeScale;
    child.wrapper = wrapper;
    // The link's end says so on this channel.
    child.environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelk.link.debug=true"));
    child.readErrors = true;
    Start(name, child);
    QTRY_VERIFY_WITH_TIMEOUT(!StoredClaim().isEmpty(), kEndWithinMs);
    const qint64 program = wrapper.isEmpty() ? m_child.processId() : ChildOf(m_child.processId());
    QVERIFY(program > 0);
    // Linked: the worker runs, and it blocks the signals, as every thread
    // that started before the main thread took them on does. Qt starts
    // threads of its pool later on as well (picture conversions); they make
    // no port calls. A thread just started bears the program's name until
    // it names itself: one of the pool's (the program's own threads are born
    // blocking them).
    QTRY_VERIFY_WITH_TIMEOUT(WorkerRuns(program), kEndWithinMs);
    for (int watched : {int(SIGTERM), int(SIGINT)}) {
        const QList<ChildSignals::ThreadMask> threads = ChildSignals::ThreadMasks(program, watched);
        const auto main = std::find_if(threads.begin(), threads.end(),
                                       [program](const ChildSignals::ThreadMask &t) { return t.tid == program; });
        QVERIFY(main != threads.end());
        const QByteArray programName = main->name;
        for (const ChildSignals::ThreadMask &thread : threads) {
            if (thread.tid == program)
                QVERIFY2(!thread.blocks, "the main thread blocks a close signal");
            else if (thread.name != "Thread (pooled)" && thread.name != programName)
                QVERIFY2(thread.blocks, thread.name.constData());
        }
    }

    QVERIFY(ChildSignals::SendBurst(m_child.processId(), signalNumber, secondSignal, secondToGroup, then, kEndWithinMs));
    for (int i = 0; i < more; ++i)
        ::kill(i % 2 ? -pid_t(m_child.processId()) : pid_t(m_child.processId()), i % 2 ? signalNumber : secondSignal);
    QTRY_VERIFY_WITH_TIMEOUT(m_child.state() == QProcess::NotRunning, kEndWithinMs);
    QCOMPARE(m_child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_child.exitCode(), 0);
    QCOMPARE(StoredClaim(), QString());
    QTRY_COMPARE(launcher.messages.size(), 1);
    QCOMPARE(launcher.messages.first(), QByteArray("PFX__MR__close"));
    // The close stopped the link; nothing ended it before.
    const QByteArray errors = m_child.readAllStandardError();
    QVERIFY2(!errors.contains("link ended"), errors.constData());
}

void TestTovrinLauncher::diagnosticsStayQuietUnlessTurnedOn_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("deviceShown");
    QTest::addColumn<bool>("launcherShown");
    QTest::newRow("no rules: quiet") << QString() << false << false;
    QTest::newRow("every area on") << QStringLiteral("zelk.*.debug=true") << true << true;
    QTest::newRow("one area on") << QStringLiteral("zelk.launcher.debug=true") << false << true;
}

// A whole run, from the start through the version check and the report to
// the close: its debug lines reach the console only when a rule asks.
void TestTovrinLauncher::diagnosticsStayQuietUnlessTurnedOn()
{
    QFETCH(QString, rules);
    QFETCH(bool, deviceShown);
    QFETCH(bool, launcherShown);
    const QString name = QStringLiteral("zelk-test-logging-child-%1").arg(QCoreApplication::applicationPid());
    LauncherStub launcher(name);
    QVERIFY(launcher.listening());
    QProcessEnvironment extra;
    // Each line says its kind and category. Empty rules replace any the
    // test itself was started with.
    extra.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type} %{category}: %{message}"));
    extra.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    Child child;
    child.deviceVersion = kOtherModel;
    child.environment = extra;
    child.readErrors = true;
    Start(name, child);
    QTRY_VERIFY_WITH_TIMEOUT(m_child.state() == QProcess::NotRunning, kEndWithinMs);
    QCOMPARE(m_child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(m_child.readAllStandardError()).split(QLatin1Char('\n'));

    const QString version = QStringLiteral("debug zelk.device: ##### ") + QString::fromLatin1(kOtherModel);
    QCOMPARE(lines.contains(version), deviceShown);
    QCOMPARE(lines.contains(QStringLiteral("debug zelk.device: CloseUSB")), deviceShown);
    const QString report = QStringLiteral("debug zelk.launcher: PFX__MR__new_model_recheck_sn");
    QCOMPARE(lines.filter(report).size(), launcherShown ? 1 : 0);
    if (!rules.isEmpty())
        return;
    for (const QString &line : lines) {
        QVERIFY2(!line.startsWith(QLatin1String("debug ")) && !line.startsWith(QLatin1String("info ")),
                 qPrintable(QStringLiteral("printed without being asked: ") + line));
    }
}

QTEST_GUILESS_MAIN(TestTovrinLauncher)
#include "test_tovrin_launcher.moc"
