#include "presets/PresetHooks.h"

#include "device/DataCommunication.h"
#include "model/Model.h"

#include <QMetaObject>

#include <mutex>

namespace PresetHooks {

namespace {
constexpr int kNoDelayLink = 3;

bool InvokeMainDialog(const char *member, QGenericArgument arg = QGenericArgument())
{
    QObject *main = g_pMainDlg.data();
    return main && QMetaObject::invokeMethod(main, member, Qt::DirectConnection, arg);
}
}   // namespace

bool DeviceConnected()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_bConnected;
}

void SetFlag(bool &flag, bool value)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    flag = value;
}

DataCommunication *LiveWorker()
{
    DataCommunication *worker = DataCommunication::CurrentWorker();
    if (!worker || worker->isStopped() || !DeviceConnected())
        return nullptr;
    return worker;
}

void UpdateAllPages(bool keepLock)
{
    InvokeMainDialog("UpdateAllPages", Q_ARG(bool, keepLock));
}

void SetEditHold(int ms)
{
    InvokeMainDialog("SetEditHold", Q_ARG(int, ms));
}

void ClearLinkState()
{
    if (InvokeMainDialog("ClearLinkState"))
        return;
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    g_nDelayLinkType = kNoDelayLink;
    ClearLinkGroups();
}

}   // namespace PresetHooks
