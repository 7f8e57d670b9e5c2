#include "pages/mixer/LoadLinkFuncSettings.h"

#include "model/Model.h"

namespace {
void ApplyDigits(const QString &digits, int entryOffset)
{
    for (const QChar c : digits) {
        // Only ASCII digits name a function; any other character counts as 0.
        const char16_t u = c.unicode();
        const int d = (u >= u'0' && u <= u'9') ? int(u - u'0') : 0;
        if (d < kLinkFunctions)
            g_bLinkFunc[entryOffset + d] = true;
    }
}

QString FunctionDigits(int entryOffset)
{
    QString digits;
    for (int d = 0; d < kLinkFunctions; ++d) {
        if (g_bLinkFunc[entryOffset + d])
            digits += QChar(u'0' + d);
    }
    return digits;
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
    ApplyDigits(userSet ? g_strInputLink : g_strDefLink, kInputLinkFuncOffset);
    ApplyDigits(userSet ? g_strOutputLink : g_strDefLink, kOutputLinkFuncOffset);
}

void SaveLinkFuncSettings()
{
    // Both sides are written from the table: the side not being edited keeps
    // the functions in effect, whatever its stored string held.
    g_strInputLink = FunctionDigits(kInputLinkFuncOffset);
    g_strOutputLink = FunctionDigits(kOutputLinkFuncOffset);
    AppSettings settings(g_strKeySetLink);
    settings.setValue(g_strKeySetInputLink, g_strInputLink);
    settings.setValue(g_strKeySetOutputLink, g_strOutputLink);
    settings.setValue(g_strKeyBoolSetLink, 1);
}
