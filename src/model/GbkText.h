#pragma once

#include <QByteArray>
#include <QString>

class QTextCodec;

// Names that travel to the device or into group records are GBK bytes in
// zero-padded fixed fields. The codec is asked for by name and never made the
// process's locale codec: on Linux that codec also encodes file names.
QTextCodec *GbkCodec();

QByteArray QStringToGBK(const QString &text);
bool QStringToBytes(char *buffer, int len, const QString &text);
QString BytesToQString(const char *bytes, int len);
QString TruncateByBytes(const QString &text, int n);
QString GetDeviceSN();

constexpr int kNameFieldWrite = 14;   // 13 name bytes and a terminator
constexpr int kNameFieldRead = 16;
constexpr int kNameMaxBytes = 13;
