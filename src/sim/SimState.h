#pragma once

#include "sim/SimLayout.h"

#include <QByteArray>

#include <array>

// Everything the simulated device remembers, in the device's own layout.
struct SimState
{
    QByteArray current;                                    // group 0, kGroupSize bytes
    std::array<QByteArray, SimLayout::kStoredGroups> userGroups;   // groups 1..6
    QByteArray sys;                                        // kSysSize bytes
    QByteArray version;                                    // firmware version text
    int temperature = 0;                                   // degrees Celsius
    std::array<quint8, SimLayout::kMixInputs> levels{};    // input signal levels

    // A device fresh from the factory; index tells devices apart (serial text).
    static SimState factory(int index);
    // Stored slots of nothing but zero bytes: damaged slot data, which the
    // program questions when a slot is recalled.
    void zeroStoredSlots();

    // Group g: 0 the current group, 1..6 a stored group; nullptr otherwise.
    QByteArray *group(int g);
    const QByteArray *group(int g) const;
    QByteArray outputRecord(int group, int channel) const;
    QByteArray groupName(int group) const;   // the kNameWireBytes that travel
    // The status reply: main source, master volumes and master on as the
    // device holds them, its temperature and the input levels.
    QByteArray statusPayload() const;
};
