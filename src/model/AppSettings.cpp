/*
 * Builds a user-scoped, native-format QSettings under the program's organisation name.
 */
#include "model/AppSettings.h"

#include "model/Constants.h"

AppSettings::AppSettings(const QString &application)
    : QSettings(QSettings::NativeFormat, QSettings::UserScope, g_strOrgName, application)
{
}
