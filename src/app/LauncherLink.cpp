/*
 * Builds short text messages for the launcher and delivers each over its own local socket
 * connection. MessageText joins the prefix, the separator and the type's word; Send checks the
 * server name, connects, writes every byte, waits for the queue to drain and disconnects.
 * SendCopyDataToMainInterface fills these in from the launcher title and prefix the program holds.
 */
#include "app/LauncherLink.h"

#include "model/Constants.h"
#include "model/GbkText.h"
#include "model/ImageMutex.h"
#include "model/LogCategories.h"

#include <QLocalSocket>
#include <QRegularExpression>

#include <mutex>

namespace {
const char *const kSeparator = "__MR__";
const char *const kWordClose = "close";
const char *const kWordRecheck = "new_model_recheck_sn";
const char *const kWordNotSupport = "not_support_model";
}

QString LauncherLink::MessageText(int type, const QString &prefix, const QString &serial)
{
    QString word;
    // For example, MR_CLOSE with prefix "abc" gives "abc__MR__close", while an unknown type leaves
    // the word empty and gives "abc__MR__".
    switch (type) {
    case MR_CLOSE: word = QLatin1String(kWordClose); break;
    case MR_SERIAL: word = serial; break;
    case MR_RECHECK: word = QLatin1String(kWordRecheck); break;
    case MR_NOT_SUPPORT: word = QLatin1String(kWordNotSupport); break;
    default: break;
    }
    return prefix + QLatin1String(kSeparator) + word;
}

bool LauncherLink::IsValidServerName(const QString &name)
{
    // Anchored at the very end: a plain "$" would also accept a trailing line feed.
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+")));
    // The anchored pattern must cover the whole name, so "a/b" fails; a name longer than
    // kMaxServerNameLength fails before the pattern runs.
    return !name.isEmpty() && name.size() <= kMaxServerNameLength && allowed.match(name).hasMatch();
}

bool LauncherLink::Send(const QString &serverName, const QByteArray &bytes)
{
    if (!IsValidServerName(serverName))
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName, QIODevice::WriteOnly);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    qint64 written = 0;
    // write may take only part of the buffer, so the loop resumes at the offset already accepted;
    // a negative return fails the send.
    while (written < bytes.size()) {
        const qint64 n = socket.write(bytes.constData() + written, bytes.size() - written);
        if (n < 0)
            return false;
        written += n;
    }
    bool ok = true;
    // The bytes are only queued by write; one flush timeout stops the loop and makes the result
    // false.
    while (socket.bytesToWrite() > 0 && ok)
        ok = socket.waitForBytesWritten(kWriteTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWriteTimeoutMs);
    return ok;
}

void LauncherLink::SendCopyDataToMainInterface(int type)
{
    if (g_strLauncherTitle.isEmpty())
        return;
    QString serial;
    // Only the serial type reads the device serial, holding g_ImageMutex; the other types pass an
    // empty serial that MessageText ignores.
    if (type == MR_SERIAL) {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        serial = GetDeviceSN();
    }
    const QString text = MessageText(type, g_strLauncherMsg, serial);
    // Logs only after a successful send; a refused name or absent server logs nothing.
    if (Send(g_strLauncherTitle, text.toUtf8()))
        qCDebug(lcLauncher).noquote() << text << "\n窗口句柄:" << g_strLauncherTitle;
}
