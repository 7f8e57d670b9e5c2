#include "pages/mixer/LoadLinkFuncSettings.h"

#include "model/Model.h"

namespace {
constexpr int kFunctionsPerSide = 5;
// Output functions follow the input ones in g_bLinkFunc.
constexpr int kOutputEntryOffset = kFunctionsPerSide;

void ApplyDigits(const QString &digits, int entryOffset)
{
    for (const QChar c : digits) {
        // Only ASCII digits name a function; any other character counts as 0.
        const char16_t u = c.unicode();
        const int d = (u >= u'0' && u <= u'9') ? int(u - u'0') : 0;
        if (d < kFunctionsPerSide)
            g_bLinkFunc[entryOffset + d] = true;
    }
}
} // namespace

void LoadLinkFuncSettings()
{
    AppSettings settings(g_strKeySetLink);
    const bool userSet = settings.value(g_strKeyBoolSetLink, false).toBool();
    g_strInputLink = settings.value(g_strKeySetInputLink).toString();
    g_strOutputLink = settings.value(g_strKeySetOutputLink).toString();
    if (!userSet) {
        if (g_strInputLink.isEmpty())
            settings.setValue(g_strKeySetInputLink, g_strDefLink);
        if (g_strOutputLink.isEmpty())
            settings.setValue(g_strKeySetOutputLink, g_strDefLink);
    }
    ApplyDigits(userSet ? g_strInputLink : g_strDefLink, 0);
    ApplyDigits(userSet ? g_strOutputLink : g_strDefLink, kOutputEntryOffset);
}
