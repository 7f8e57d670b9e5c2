#pragma once

#include <QSettings>

// A settings object of the program: organisation "QZ Zelk DSP" and one of
// the applications "Setting", "USB", "PC_File" and "SetLink". Each user makes
// its own where it needs it, so values another instance wrote are read fresh.
class AppSettings : public QSettings
{
public:
    explicit AppSettings(const QString &application);
};
