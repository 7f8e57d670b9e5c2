/*
 * Builds and reads the byte image a simulated device holds. factory() fills the current group and
 * all stored slots with the program's factory group, and stamps a serial per index into the system
 * bytes. group() maps slot numbers to buffers; the other readers slice those buffers by SimLayout
 * offsets.
 */
#include "sim/SimState.h"

#include "model/ParamImage.h"

using namespace SimLayout;

namespace {

constexpr int kFactoryTemperature = 38;
const char kFactoryVersion[] = "MPQZ-CV1.00";

template <typename Record>
QByteArray recordBytes(const Record &record)
{
    // Copies the record's raw bytes, exactly sizeof bytes long.
    return QByteArray(reinterpret_cast<const char *>(&record), int(sizeof record));
}

} // namespace

SimState SimState::factory(int index)
{
    // The program's own factory image: what its reset shows is what a fresh
    // device holds, in the current group and in every stored slot.
    const SYSData system = FactorySystemData();
    GroupData group;
    FillFactoryGroup(group, system);
    SimState s;
    s.current = recordBytes(group);
    // Each stored slot starts as a copy of the current group.
    for (QByteArray &slot : s.userGroups)
        slot = s.current;
    s.sys = recordBytes(system);
    // Index 0 gives a serial ending in 1.
    const QByteArray serial = "ZELK-SIM-" + QByteArray::number(index + 1);
    // Overwrites serial.size() bytes in place, so sys keeps its length.
    s.sys.replace(kSysSerialOffset, serial.size(), serial);
    s.version = kFactoryVersion;
    s.temperature = kFactoryTemperature;
    return s;
}

void SimState::zeroStoredSlots()
{
    // The fill with a size also resizes each slot to kGroupSize.
    for (QByteArray &slot : userGroups)
        slot.fill('\0', kGroupSize);
}

QByteArray *SimState::group(int g)
{
    if (g == 0)
        return &current;
    if (g >= 1 && g <= kStoredGroups)
        return &userGroups[size_t(g - 1)];
    // Any other number, such as -1 or 7, has no group.
    return nullptr;
}

const QByteArray *SimState::group(int g) const
{
    // The const form reuses the non-const lookup and changes nothing.
    return const_cast<SimState *>(this)->group(g);
}

QByteArray SimState::outputRecord(int g, int channel) const
{
    const QByteArray *grp = group(g);
    // Unknown group or out-of-range channel gives an empty array.
    if (!grp || channel < 0 || channel >= kChannels)
        return {};
    // Channel 2 starts at kOutputOffset + 2 × kOutputSize.
    return grp->mid(kOutputOffset + kOutputSize * channel, kOutputSize);
}

QByteArray SimState::groupName(int g) const
{
    const QByteArray *grp = group(g);
    return grp ? grp->left(kNameWireBytes) : QByteArray();
}

QByteArray SimState::statusPayload() const
{
    // Bytes not copied below stay zero.
    QByteArray status(kStatusSize, '\0');
    for (int i = 0; i < 8; ++i)
        status[i] = sys[i];
    // The master-on byte sits at the same offset in the system bytes and in the status.
    status[kSysMainOn] = sys[kSysMainOn];
    status[kStatusTemperature] = char(quint8(temperature));
    for (int i = 0; i < kMixInputs; ++i)
        status[kStatusLevels + i] = char(levels[size_t(i)]);
    return status;
}
