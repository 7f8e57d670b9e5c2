#pragma once

#include <QByteArray>
#include <QString>

// The report channel back to the program that launched us: a local socket
// server named by the launcher's title argument. The launcher learns that we
// closed, or that the plugged device needs another model's program.
class LauncherLink
{
public:
    enum LauncherMsgType { MR_CLOSE = 0, MR_SERIAL = 1, MR_RECHECK = 2, MR_NOT_SUPPORT = 3 };

    static constexpr int kMaxServerNameLength = 100;
    static constexpr int kConnectTimeoutMs = 1000;
    static constexpr int kWriteTimeoutMs = 1000;

    // prefix + "__MR__" + the word of the type; an unknown type has no word.
    static QString MessageText(int type, const QString &prefix, const QString &serial);

    // Only plain names reach the socket layer: a title with a slash or other
    // punctuation could name an arbitrary socket path.
    static bool IsValidServerName(const QString &name);

    // Sends the bytes and nothing else; false when there is no such server
    // or the write did not complete.
    static bool Send(const QString &serverName, const QByteArray &bytes);

    // Tells the launcher the program was started by (g_strLauncherTitle,
    // with its message prefix) the word of the type; nothing when the
    // program was started on its own.
    static void SendCopyDataToMainInterface(int type);
};
