#include "model/DeviceGlobals.h"

QList<QByteArray> g_lstPacket;
QList<int> g_lstPersent;
QList<int> g_lstHexStep;

HidPort *g_pUsbPort = nullptr;
int g_nUsbIndex = 0;
std::atomic<bool> g_bUsbOpen{false};
QString g_strClaimedPath;

quint8 g_szOutReport[g_nReportLen] = {};
quint8 g_szInReport[g_nReportLen] = {};

std::atomic<int> g_nUpdateMode{0};
bool g_bUpdateLink = false;
std::atomic<int> g_nHexStep{0};
