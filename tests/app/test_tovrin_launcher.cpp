#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int kStartConnectMs = 1000;
// The child's timers run at this factor: the notice, the report delay and
// the quit delay take a few dozen milliseconds instead of 3.4 s.
const char kTimeScale[] = "0.05";
constexpr int kEndWithinMs = kStartConnectMs + 3000;
const QByteArray kOtherModel("MPQZ-ZZ2.07");
}

// The whole program as a child process, started by a stand-in launcher.
class TestTovrinLauncher : public QObject
{
    Q_OBJECT

private slots:
    void mismatchReportsRecheckAndEnds();
};

void TestTovrinLauncher::mismatchReportsRecheckAndEnds()
{
    const QString name = QStringLiteral("zelk-test-launcher-child-%1").arg(QCoreApplication::applicationPid());
    QLocalServer::removeServer(name);
    QLocalServer server;
    QVERIFY(server.listen(name));
    QList<QByteArray> messages;
    connect(&server, &QLocalServer::newConnection, this, [&] {
        QLocalSocket *peer = server.nextPendingConnection();
        auto bytes = std::make_shared<QByteArray>();
        connect(peer, &QLocalSocket::readyRead, this, [peer, bytes] { *bytes += peer->readAll(); });
        connect(peer, &QLocalSocket::disconnected, this, [&messages, peer, bytes] {
            *bytes += peer->readAll();
            messages << *bytes;
            peer->deleteLater();
        });
    });

    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("ZELK_DSP_DEVICE"), QStringLiteral("simulator"));
    env.insert(QStringLiteral("ZELK_DSP_SIM_VERSION"), QString::fromLatin1(kOtherModel));
    env.insert(QStringLiteral("ZELK_DSP_TIME_SCALE"), QString::fromLatin1(kTimeScale));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(QStringLiteral(ZELK_DSP_PROGRAM), {name, QStringLiteral("unused"), QStringLiteral("PFX")});
    QVERIFY(child.waitForStarted());

    QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, kEndWithinMs);
    QVERIFY2(clock.elapsed() < kEndWithinMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QTRY_COMPARE(messages.size(), 1);
    QCOMPARE(messages.first(), QByteArray("PFX__MR__new_model_recheck_sn"));
}

QTEST_GUILESS_MAIN(TestTovrinLauncher)
#include "test_tovrin_launcher.moc"
