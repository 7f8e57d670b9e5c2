#pragma once

#include <QString>

#include <functional>

// A code that tells computers apart, shown half masked in the About dialog
// and used for nothing else: the MD5 of the processor's identification
// followed by the machine's own id, or the bare processor code when neither
// is there. Both parts can be replaced, so tests choose what they see.
class MachineCode
{
public:
    using Source = std::function<QString()>;

    static constexpr int kShownDigits = 6;

    // Empty sources restore the system's own.
    static void SetSources(Source processor, Source machine);

    static QString GetMachineCode();
    // EDX then EAX of the processor's identification (function 1) as 16
    // upper-case hex digits; 16 zeros where the processor has none.
    static QString GetCpuIdCode();
    // The first and last six characters around "***".
    static QString Masked(const QString &code);
};
