#pragma once

#include "model/Model.h"

#include <QString>
#include <QVariant>

#include <algorithm>

// The link function table and its "SetLink" settings, as the tests of the
// start-up load and of the dialog set them up and read them.

// A setting the user's earlier runs never wrote.
const QVariant kAbsent;

// The entries of g_bLinkFunc that are set, as digits 0..9.
inline QString Entries()
{
    QString set;
    for (int i = 0; i < 10; ++i) {
        if (g_bLinkFunc[i])
            set += QString::number(i);
    }
    return set;
}

inline void SetEntries(const QString &entries)
{
    std::fill(std::begin(g_bLinkFunc), std::end(g_bLinkFunc), false);
    for (const QChar c : entries)
        g_bLinkFunc[c.digitValue()] = true;
}

// Only the given settings, as an earlier run left them.
inline void StoreLinkSettings(const QVariant &userSet, const QVariant &input, const QVariant &output)
{
    AppSettings settings(g_strKeySetLink);
    settings.clear();
    if (userSet.isValid())
        settings.setValue(g_strKeyBoolSetLink, userSet);
    if (input.isValid())
        settings.setValue(g_strKeySetInputLink, input);
    if (output.isValid())
        settings.setValue(g_strKeySetOutputLink, output);
    settings.sync();
}
