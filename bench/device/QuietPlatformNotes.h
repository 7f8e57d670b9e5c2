#pragma once

#include <QString>
#include <QtGlobal>

// Keeps the benchmark tables readable: drops the offscreen platform's notes
// that it cannot fade windows or pass size hints, which the program's fades
// and frameless windows raise on every switch. Anything else passes on.
inline void QuietPlatformNotes()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (message.contains(QLatin1String("does not support setting window opacity"))
            || message.contains(QLatin1String("does not support propagateSizeHints")))
            return;
        previous(type, context, message);
    });
}
