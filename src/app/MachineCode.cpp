/*
 * Derives the machine code from two replaceable sources, each a function-local static that starts
 * as the system's: the processor code, read with CPUID on x86 builds and empty elsewhere, and the
 * machine's unique id. GetMachineCode concatenates and hashes them, falling back to the raw
 * processor code only when both are empty.
 */
#include "app/MachineCode.h"

#include "model/ChannelOps.h"

#include <QSysInfo>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define ZELK_HAVE_CPUID 1
#endif

namespace {

constexpr unsigned kCpuIdSignature = 1;

QString hex32(unsigned value)
{
    // Pads to eight upper-case hex digits, so 0x1A gives "0000001A".
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QString systemProcessor()
{
#ifdef ZELK_HAVE_CPUID
    return MachineCode::GetCpuIdCode();
#else
    return QString();
#endif
}

QString systemMachine()
{
    return QString::fromLatin1(QSysInfo::machineUniqueId()).simplified();
}

MachineCode::Source &processorSource()
{
    static MachineCode::Source source = systemProcessor;
    return source;
}

MachineCode::Source &machineSource()
{
    static MachineCode::Source source = systemMachine;
    return source;
}

}   // namespace

void MachineCode::SetSources(Source processor, Source machine)
{
    processorSource() = processor ? std::move(processor) : Source(systemProcessor);
    machineSource() = machine ? std::move(machine) : Source(systemMachine);
}

QString MachineCode::GetCpuIdCode()
{
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
#ifdef ZELK_HAVE_CPUID
    __cpuid_count(kCpuIdSignature, 0, eax, ebx, ecx, edx);
#endif
    return hex32(edx) + hex32(eax);
}

QString MachineCode::GetMachineCode()
{
    const QString text = processorSource()() + machineSource()();
    // Without CPUID and a machine id, this fallback gives sixteen zeros because no register is
    // read.
    return text.isEmpty() ? GetCpuIdCode() : Md5Hex(text);
}

QString MachineCode::Masked(const QString &code)
{
    return code.left(kShownDigits) + QStringLiteral("***") + code.right(kShownDigits);
}
