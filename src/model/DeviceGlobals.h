#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <atomic>

class HidPort;

// The device link's shared state. The frame queue is guarded by
// g_ImageMutex; the flags that both threads test between transfers are atomic.

// Frame queue: three parallel lists, appended together, removed at the head.
extern QList<QByteArray> g_lstPacket;
extern QList<int> g_lstPersent;   // progress code per frame, 0 = not counted
extern QList<int> g_lstHexStep;   // step code per upgrade frame

// The device handle: one port object serves both directions of the open device.
extern HidPort *g_pUsbPort;
extern int g_nUsbIndex;                  // matching device to use when several are present
extern std::atomic<bool> g_bUsbOpen;
// The path this program wrote into the settings claim; empty when it holds none.
extern QString g_strClaimedPath;

// HID reports: report id 0 and 64 frame bytes.
constexpr int g_nReportLen = 65;
extern quint8 g_szOutReport[g_nReportLen];
extern quint8 g_szInReport[g_nReportLen];

// Firmware upgrade state that the worker and the main dialog share.
extern std::atomic<int> g_nUpdateMode;
extern bool g_bUpdateLink;
extern std::atomic<int> g_nHexStep;

// The images of the firmware file being sent and the state of their step
// builders. The firmware dialog fills them before the upgrade worker starts;
// from then on the worker's builders consume them under g_ImageMutex.
extern QByteArray g_baPanelHex;
extern QByteArray g_baDSPHex;
extern QByteArray g_baMCUHex;
// Bytes already taken from the front of each image; the builders drop them
// in large steps, so that cutting a 16 MiB image stays linear.
extern int g_nPanelHexTaken;
extern int g_nDSPHexTaken;
extern int g_nMCUHexTaken;
extern int g_nPanelHexState;
extern int g_nDSPHexState;
extern int g_nMCUHexState;
extern quint32 g_nDSPHexAddr;
extern int g_nPanelHexSum;
extern int g_nMCUHexSum;
extern quint8 g_nUpgradeImages;
extern bool g_bHexConnect;
// The end of the progress scale of the whole upgrade.
extern int g_nHexPacketTotal;
