/*
 * Defines the identity texts, preset file extensions and filters, settings keys, working path
 * variables, theme table and curve colours that Constants.h declares. The const values are fixed
 * at static initialisation. The non-const strings and lists start empty or at the defaults shown,
 * and any unit may change them at run time.
 */
#include "model/Constants.h"

namespace {
// Two digits that mark a preset file as written by this program.
constexpr int kClientBrandCode = 27;
} // namespace

const QString g_strCompany = QStringLiteral("QZ");
const QString g_strCompanyWeb = QStringLiteral("zelk-audio.example");
const QString g_strProduct = QStringLiteral("Zelk DSP");
// It is built from two globals defined above it in this unit, so the in-unit initialisation order
// has already given them their values.
const QString g_strOrgName = g_strCompany + QLatin1Char(' ') + g_strProduct;
const QString g_strMCUVersion = QStringLiteral("MPQZ-CV1.00");
const QString g_strPCVersion = QStringLiteral("PPQZ-CV1.02");
// arg with width 2, base 10 and fill '0' renders the code as two digits: 27 gives "27", and a
// one-digit code such as 5 would give "05".
const QString g_strClientBrand = QStringLiteral("%1").arg(kClientBrandCode, 2, 10, QLatin1Char('0'));
const QString g_strCustomName = QStringLiteral("Custom");
QString g_strDeviceVersion;

const QString g_strSingleExt = QStringLiteral(".jssh");
const QString g_strSingleFilter = QStringLiteral("Config Files (*.jssh)");
const QString g_strAllExt = QStringLiteral(".jsah");
const QString g_strAllFilter = QStringLiteral("Config Files (*.jsah)");

const QString g_strKeyUSB = QStringLiteral("USB");
const QString g_strKeyName = QStringLiteral("Name");
const QString g_strKeyPath = QStringLiteral("Path");
const QString g_strKeyPCFile = QStringLiteral("PC_File");
const QString g_strKeyHexPath = QStringLiteral("Hex_Path");
const QString g_strKeyHexName = QStringLiteral("Hex_Name");
const QString g_strKeyPresetPath = QStringLiteral("Preset_Path");
const QString g_strKeySetLink = QStringLiteral("SetLink");
const QString g_strKeySetInputLink = QStringLiteral("SetInputLink");
const QString g_strKeySetOutputLink = QStringLiteral("SetOutputLink");
const QString g_strKeyBoolSetLink = QStringLiteral("BOOL_SetLink");
const QString g_strKeySetting = QStringLiteral("Setting");
const QString g_strKeyLang = QStringLiteral("Lang");
const QString g_strDefLink = QStringLiteral("014");
// Both link strings start as copies of g_strDefLink, which works because it is defined just above
// in the same unit.
QString g_strInputLink = g_strDefLink;
QString g_strOutputLink = g_strDefLink;

QString g_strHexName;
QString g_strHexPath;
QString g_strUsbPath;
QStringList g_lstUsbPath;
QStringList g_lstUpdateUsbPath;
// Index into g_lstUpdateUsbPath; it starts at the first entry.
int g_nUpdateUsbIndex = 0;
QString g_strLauncherTitle;
QString g_strLauncherMsg;

QString g_strThemePath = QStringLiteral(":/Theme/");
QString g_strPublicPath;
QString g_strOutputPath;
QString g_strInputMusicPath;
QString g_strButtonPath;

// Each theme row holds an id, an internal name, a display name and a thumbnail resource path; both
// rows point at the same thumbnail folder.
const QList<QStringList> g_lstTheme = {
    {QStringLiteral("0"), QStringLiteral("Default"), QStringLiteral("默认皮肤"), QStringLiteral(":/Theme/Default/ThumbPic")},
    {QStringLiteral("1"), QStringLiteral("VS"), QStringLiteral("Vesta风格"), QStringLiteral(":/Theme/Default/ThumbPic")},
};
const int g_nThemeID = 0;

// Sixteen colours, one per curve; the first and the ninth entries are the same.
const QStringList g_lstCurveColor = {
    QStringLiteral("#ff8e2e"), QStringLiteral("#05ff3d"), QStringLiteral("#00f0f3"), QStringLiteral("#1d93ff"),
    QStringLiteral("#b362ff"), QStringLiteral("#ff52df"), QStringLiteral("#ff3956"), QStringLiteral("#f0e431"),
    QStringLiteral("#ff8e2e"), QStringLiteral("#7054e3"), QStringLiteral("#00e4e7"), QStringLiteral("#1e8dff"),
    QStringLiteral("#ab5fff"), QStringLiteral("#fa50d4"), QStringLiteral("#f13854"), QStringLiteral("#ede124"),
};
