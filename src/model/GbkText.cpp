/*
 * Converts between QString and the GBK bytes of fixed, zero-padded name fields, falling back to
 * Latin-1 when no GBK codec is found. It also reads the device serial number out of g_SYSData.
 */
#include "model/GbkText.h"

#include "model/ParamImage.h"

#include <QTextCodec>

#include <cstring>

QTextCodec *GbkCodec()
{
    // The codec is looked up once, on the first call; a null result stays null for the process,
    // and every caller then takes the Latin-1 path.
    static QTextCodec *const codec = QTextCodec::codecForName("GBK");
    return codec;
}

QByteArray QStringToGBK(const QString &text)
{
    QTextCodec *codec = GbkCodec();
    return codec ? codec->fromUnicode(text) : text.toLatin1();
}

bool QStringToBytes(char *buffer, int len, const QString &text)
{
    if (!buffer || len <= 0)
        return false;
    const QByteArray encoded = QStringToGBK(text);
    // The field must keep room for one terminating zero: a 13-byte encoding fits a 14-byte field,
    // but a 14-byte one fails and leaves the buffer untouched.
    if (encoded.size() >= len)
        return false;
    std::memset(buffer, 0, size_t(len));
    std::memcpy(buffer, encoded.constData(), size_t(encoded.size()));
    return true;
}

QString BytesToQString(const char *bytes, int len)
{
    if (!bytes || len <= 0)
        return QString();
    // Work on a copy: the record itself is never touched by a read.
    QByteArray copy(bytes, len);
    // Forcing the last byte to zero caps the text even when the field has no terminator, so a full
    // 16-byte field yields at most 15 bytes.
    copy[len - 1] = 0;
    const QByteArray text(copy.constData(), int(qstrnlen(copy.constData(), uint(len))));
    QTextCodec *codec = GbkCodec();
    return (codec ? codec->toUnicode(text) : QString::fromLatin1(text)).trimmed();
}

QString TruncateByBytes(const QString &text, int n)
{
    const QByteArray encoded = QStringToGBK(text);
    if (encoded.size() <= n)
        return text;
    // Re-encode character by character so a double-byte character that the
    // cut would split is dropped whole instead of decoding to a stray byte.
    QString kept;
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is encoded as one unit, so a character outside the basic plane is
        // counted once. Example: with n = 3 and two double-byte characters, only the first is
        // kept, because the second would bring the total to 4.
        const int step = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, step);
        const int size = QStringToGBK(ch).size();
        if (bytes + size > n)
            break;
        kept += ch;
        bytes += size;
        i += step - 1;
    }
    return kept;
}

QString GetDeviceSN()
{
    const char *sn = g_SYSData.szDeviceSN;
    // qstrnlen stops at the field's size, so a serial that fills the whole field without a
    // terminator still ends at the field's end.
    const int size = int(qstrnlen(sn, sizeof g_SYSData.szDeviceSN));
    return QString::fromLatin1(sn, size);
}
