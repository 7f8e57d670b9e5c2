#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace DeviceTest {

// Fresh image with the last-sent copies equal to the live records, no
// request flags, an empty frame queue and the link flags down.
void ResetImage();

QByteArray FromHex(const QString &hex);
QString ToHex(const QByteArray &bytes);

// Golden frames: "<case> | <hex>" lines of a file under tests/data/device.
QList<QPair<QString, QByteArray>> LoadGolden(const QString &fileName);
QByteArray Golden(const QString &fileName, const QString &name);

// A reply frame as the device sends it.
QByteArray ReplyFrame(quint8 reply, quint8 group, quint8 block, quint8 id, quint8 item,
                      const QByteArray &payload);

// Frames of the queue, oldest first (takes the image lock).
QList<QByteArray> QueuedFrames();
QList<int> QueuedCodes();

// The payloads of the writes of system item `id` among the frames, in order.
QList<QByteArray> SysItemWrites(const QList<QByteArray> &frames, int id);
// The master switch (system byte 14) each write of system item 5 among the
// frames carried, in order.
QList<int> MasterSwitchWrites(const QList<QByteArray> &frames);

}   // namespace DeviceTest
