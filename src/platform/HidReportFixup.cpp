/*
 * Turns one hidraw read into the 65-byte report form: a full-length read is copied unchanged, and
 * a shorter one is shifted behind a zero report id.
 */
#include "platform/HidReportFixup.h"

#include "platform/HidPort.h"

#include <cstring>

bool reportFromHidRead(const quint8 *data, int length, quint8 *report)
{
    constexpr int kDataSize = HidPort::kReportSize - 1;
    if (length <= 0 || length > HidPort::kReportSize)
        return false;
    if (length == HidPort::kReportSize) {
        std::memcpy(report, data, HidPort::kReportSize);
        return true;
    }
    std::memset(report, 0, HidPort::kReportSize);
    // A 64-byte read fills bytes 1 to 64, and a 10-byte read leaves bytes 11 to 64 zero.
    std::memcpy(report + 1, data, size_t(qMin(length, kDataSize)));
    return true;
}
