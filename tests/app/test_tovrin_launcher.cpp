#include "LauncherStub.h"
#include "ChildSignals.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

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
class TestTovrinLauncher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mismatchReportsRecheckAndEnds();
    void closeSignalRunsTheCloseSequence_data();
    void closeSignalRunsTheCloseSequence();

private:
    void Start(const QString &launcherName, const QByteArray &deviceVersion = QByteArray(),
               const char *timeScale = kTimeScale, const QString &wrapper = QString());
    QString StoredClaim() const;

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

// `wrapper`, when given, is a program that runs the program for a long while,
// as `timeout 600 zelk-dsp ...` does.
void TestTovrinLauncher::Start(const QString &launcherName, const QByteArray &deviceVersion, const char *timeScale,
                               const QString &wrapper)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    env.insert(QStringLiteral("ZELK_DSP_DEVICE"), QStringLiteral("simulator"));
    if (!deviceVersion.isEmpty())
        env.insert(QStringLiteral("ZELK_DSP_SIM_VERSION"), QString::fromLatin1(deviceVersion));
    env.insert(QStringLiteral("ZELK_DSP_TIME_SCALE"), QString::fromLatin1(timeScale));
    m_child.setProcessEnvironment(env);
    m_child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList arguments{launcherName, QStringLiteral("unused"), QStringLiteral("PFX")};
    if (wrapper.isEmpty())
        m_child.start(QStringLiteral(ZELK_DSP_PROGRAM), arguments);
    else
        m_child.start(wrapper, QStringList{QStringLiteral("600"), QStringLiteral(ZELK_DSP_PROGRAM)} + arguments);
    QVERIFY(m_child.waitForStarted());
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
    Start(name, kOtherModel);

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
    QTest::addColumn<QString>("wrapper");
    QTest::newRow("SIGTERM (logout, shutdown, kill)") << int(SIGTERM) << 0 << false << Then::AtOnce << QString();
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT) << 0 << false << Then::AtOnce << QString();
    QTest::newRow("two SIGTERMs 1 ms apart")
        << int(SIGTERM) << int(SIGTERM) << false << Then::AfterOneMs << QString();
    QTest::newRow("SIGTERM to the program, then its group, once the first is taken")
        << int(SIGTERM) << int(SIGTERM) << true << Then::OnceTaken << QString();
    // timeout passes the signal on to the program and then to its group.
    QTest::newRow("SIGTERM to timeout running the program")
        << int(SIGTERM) << 0 << false << Then::AtOnce << QStringLiteral("timeout");
}

void TestTovrinLauncher::closeSignalRunsTheCloseSequence()
{
    QFETCH(int, signalNumber);
    QFETCH(int, secondSignal);
    QFETCH(bool, secondToGroup);
    QFETCH(Then, then);
    QFETCH(QString, wrapper);
    if (!wrapper.isEmpty()) {
        wrapper = QStandardPaths::findExecutable(wrapper);
        if (wrapper.isEmpty())
            QSKIP("no timeout program on this machine");
    }
    const QString name = QStringLiteral("zelk-test-signal-child-%1").arg(QCoreApplication::applicationPid());
    LauncherStub launcher(name);
    QVERIFY(launcher.listening());
    Start(name, QByteArray(), kSignalTimeScale, wrapper);
    QTRY_VERIFY_WITH_TIMEOUT(!StoredClaim().isEmpty(), kEndWithinMs);

    QVERIFY(ChildSignals::SendBurst(m_child.processId(), signalNumber, secondSignal, secondToGroup, then, kEndWithinMs));
    QTRY_VERIFY_WITH_TIMEOUT(m_child.state() == QProcess::NotRunning, kEndWithinMs);
    QCOMPARE(m_child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_child.exitCode(), 0);
    QCOMPARE(StoredClaim(), QString());
    QTRY_COMPARE(launcher.messages.size(), 1);
    QCOMPARE(launcher.messages.first(), QByteArray("PFX__MR__close"));
}

QTEST_GUILESS_MAIN(TestTovrinLauncher)
#include "test_tovrin_launcher.moc"
