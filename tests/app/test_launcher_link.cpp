/*
 * Checks LauncherLink's static helpers. MessageText builds a message from a prefix, a type and a
 * serial. IsValidServerName decides which server names pass. Send writes exactly the given bytes
 * to a listening local server and reports failure when no server listens or the name is refused.
 * Every test calls the helpers directly, and only the send test starts a QLocalServer of its own.
 */
#include "app/LauncherLink.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

class TestLauncherLink : public QObject
{
    Q_OBJECT

private slots:
    void messageText_data();
    void messageText();
    void serverName_data();
    void serverName();
    void sendDeliversExactlyTheBytes();
    void sendWithoutServerFails();
};

// Each row gives a message type and the whole text MessageText should return for prefix P1 and
// serial SN-0042. Only the serial row uses the serial. Type 9, outside the named types, still
// yields the prefix and the separator with nothing after them.
void TestLauncherLink::messageText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    QTest::newRow("close") << int(LauncherLink::MR_CLOSE) << QStringLiteral("P1__MR__close");
    QTest::newRow("serial") << int(LauncherLink::MR_SERIAL) << QStringLiteral("P1__MR__SN-0042");
    QTest::newRow("recheck") << int(LauncherLink::MR_RECHECK) << QStringLiteral("P1__MR__new_model_recheck_sn");
    QTest::newRow("not supported") << int(LauncherLink::MR_NOT_SUPPORT) << QStringLiteral("P1__MR__not_support_model");
    QTest::newRow("unknown type has no word") << 9 << QStringLiteral("P1__MR__");
}

void TestLauncherLink::messageText()
{
    QFETCH(int, type);
    QFETCH(QString, expected);
    QCOMPARE(LauncherLink::MessageText(type, QStringLiteral("P1"), QStringLiteral("SN-0042")), expected);
}

void TestLauncherLink::serverName_data()
{
    // Per these rows, letters, digits, dot, underscore and hyphen pass, while a blank, a slash,
    // non-ASCII text or a line feed fails anywhere in the name, trailing included. The length
    // limit sits exactly between 100 characters, which pass, and 101, which fail.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << QStringLiteral("Zelk.Launcher_1-a") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("slash would name a path") << QStringLiteral("/tmp/x") << false;
    QTest::newRow("blank") << QStringLiteral("Zelk Launcher") << false;
    QTest::newRow("non-ascii") << QStringLiteral("启动器") << false;
    QTest::newRow("trailing line feed") << QStringLiteral("Zelk\n") << false;
    QTest::newRow("line feed inside") << QStringLiteral("Ze\nlk") << false;
    QTest::newRow("100 characters") << QString(100, QLatin1Char('a')) << true;
    QTest::newRow("101 characters") << QString(101, QLatin1Char('a')) << false;
}

void TestLauncherLink::serverName()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(LauncherLink::IsValidServerName(name), valid);
}

void TestLauncherLink::sendDeliversExactlyTheBytes()
{
    // The process id keeps the name apart between runs, and removeServer clears a socket left over
    // from an earlier run so that listen does not fail.
    const QString name = QStringLiteral("zelk-test-launcher-%1").arg(QCoreApplication::applicationPid());
    QLocalServer::removeServer(name);
    QLocalServer server;
    QVERIFY(server.listen(name));
    QByteArray received;
    bool peerClosed = false;
    // Bytes are gathered on readyRead and once more on disconnected, because the last chunk may
    // come together with the close. The test then waits for the close, so it compares the whole
    // message and not a part of it.
    connect(&server, &QLocalServer::newConnection, this, [&] {
        QLocalSocket *peer = server.nextPendingConnection();
        connect(peer, &QLocalSocket::readyRead, this, [&received, peer] { received += peer->readAll(); });
        connect(peer, &QLocalSocket::disconnected, this, [&peerClosed, &received, peer] {
            received += peer->readAll();
            peerClosed = true;
        });
    });
    // Non-ASCII text makes a change of encoding inside Send show up as a byte mismatch.
    const QByteArray bytes = QStringLiteral("前缀__MR__close").toUtf8();
    QVERIFY(LauncherLink::Send(name, bytes));
    QTRY_VERIFY(peerClosed);
    QCOMPARE(received, bytes);
}

void TestLauncherLink::sendWithoutServerFails()
{
    // Send is expected to fail both when nobody listens under a valid name and when the name holds
    // a slash, which IsValidServerName refuses.
    QVERIFY(!LauncherLink::Send(QStringLiteral("zelk-test-nobody-listens"), "x"));
    QVERIFY(!LauncherLink::Send(QStringLiteral("../escape"), "x"));
}

QTEST_GUILESS_MAIN(TestLauncherLink)
#include "test_launcher_link.moc"
