/*
 * Declares the globals that Constants.cpp defines: identity texts, preset file names, settings
 * vocabulary, working strings, theme data and curve colours. It also holds the compile-time USB
 * identity and version-compare constants. The extern const strings are read-only after static
 * initialisation. The plain extern strings and lists can be written by any unit that includes this
 * header.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Identity and version texts.
extern const QString g_strCompany;
extern const QString g_strCompanyWeb;
extern const QString g_strProduct;
extern const QString g_strOrgName;
extern const QString g_strMCUVersion;
extern const QString g_strPCVersion;
extern const QString g_strClientBrand;
extern const QString g_strCustomName;
extern QString g_strDeviceVersion;
constexpr int kVersionCompareChars = 9;
// The USB identity the DSP enumerates with.
constexpr quint16 kUsbVendorId = 0x0483;
constexpr quint16 kUsbProductId = 0x5750;
constexpr quint16 kUsbReleaseNumber = 0x0200;

// Preset files.
extern const QString g_strSingleExt;
extern const QString g_strSingleFilter;
extern const QString g_strAllExt;
extern const QString g_strAllFilter;

// Settings vocabulary.
extern const QString g_strKeyUSB;
extern const QString g_strKeyName;
extern const QString g_strKeyPath;
extern const QString g_strKeyPCFile;
extern const QString g_strKeyHexPath;
extern const QString g_strKeyHexName;
extern const QString g_strKeyPresetPath;
extern const QString g_strKeySetLink;
extern const QString g_strKeySetInputLink;
extern const QString g_strKeySetOutputLink;
extern const QString g_strKeyBoolSetLink;
extern const QString g_strKeySetting;
extern const QString g_strKeyLang;
extern const QString g_strDefLink;
// Both start as g_strDefLink and can be changed at run time.
extern QString g_strInputLink;
extern QString g_strOutputLink;

// Working strings and lists.
extern QString g_strHexName;
extern QString g_strHexPath;
extern QString g_strUsbPath;
extern QStringList g_lstUsbPath;
extern QStringList g_lstUpdateUsbPath;
extern int g_nUpdateUsbIndex;   // entry of g_lstUpdateUsbPath the firmware dialog chose
extern QString g_strLauncherTitle;
extern QString g_strLauncherMsg;

// Theme table and paths.
extern QString g_strThemePath;
extern QString g_strPublicPath;
extern QString g_strOutputPath;
extern QString g_strInputMusicPath;
extern QString g_strButtonPath;
// Rows of four strings each; g_nThemeID is fixed at 0, matching the id "0" of the first row.
extern const QList<QStringList> g_lstTheme;
extern const int g_nThemeID;

// One colour per response-graph curve.
extern const QStringList g_lstCurveColor;
