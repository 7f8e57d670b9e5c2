/*
 * A local-socket server that gathers each connection's bytes as they arrive and, once the peer
 * disconnects, appends them as one message. When clock is set, it also records that clock's
 * elapsed time in arrivals. removeServer first clears any stale socket of the same name so that
 * listen can take it.
 */
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <memory>

// A stand-in launcher: receives the program's launcher messages, one
// connection per message, and notes when each arrived if given a clock.
class LauncherStub : public QObject
{
public:
    explicit LauncherStub(const QString &name)
    {
        QLocalServer::removeServer(name);
        m_server.listen(name);
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            QLocalSocket *peer = m_server.nextPendingConnection();
            // The buffer is shared by both lambdas of one connection and lives as long as either
            // of them does.
            auto bytes = std::make_shared<QByteArray>();
            connect(peer, &QLocalSocket::readyRead, this, [peer, bytes] { *bytes += peer->readAll(); });
            connect(peer, &QLocalSocket::disconnected, this, [this, peer, bytes] {
                *bytes += peer->readAll();
                messages << *bytes;
                if (clock)
                    arrivals << clock->elapsed();
                peer->deleteLater();
            });
        });
    }
    bool listening() const { return m_server.isListening(); }

    QList<QByteArray> messages;
    const QElapsedTimer *clock = nullptr;
    QList<qint64> arrivals;

private:
    QLocalServer m_server;
};
