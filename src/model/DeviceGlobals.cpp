/*
 * Defines the shared device-link state that DeviceGlobals.h declares: empty frame lists, no port,
 * a closed link and zero upgrade state, with both HID report buffers zero-filled.
 */
#include "model/DeviceGlobals.h"

QList<QByteArray> g_lstPacket;
QList<int> g_lstPersent;
QList<int> g_lstHexStep;

HidPort *g_pUsbPort = nullptr;
int g_nUsbIndex = 0;
std::atomic<bool> g_bUsbOpen{false};
QString g_strClaimedPath;

// Each buffer is g_nReportLen bytes: the report id byte, then 64 frame bytes.
quint8 g_szOutReport[g_nReportLen] = {};
quint8 g_szInReport[g_nReportLen] = {};

std::atomic<int> g_nUpdateMode{0};
bool g_bUpdateLink = false;
std::atomic<int> g_nHexStep{0};

QByteArray g_baPanelHex;
QByteArray g_baDSPHex;
QByteArray g_baMCUHex;
int g_nPanelHexTaken = 0;
int g_nDSPHexTaken = 0;
int g_nMCUHexTaken = 0;
int g_nPanelHexState = 0;
int g_nDSPHexState = 0;
int g_nMCUHexState = 0;
quint32 g_nDSPHexAddr = 0;
int g_nPanelHexSum = 0;
int g_nMCUHexSum = 0;
quint8 g_nUpgradeImages = 0;
bool g_bHexConnect = false;
int g_nHexPacketTotal = 0;
