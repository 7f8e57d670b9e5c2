#pragma once

#include "model/Records.h"

#include <QJsonArray>
#include <QJsonValue>

// What a preset file may hold before a load lets it into the image: every
// element of its byte arrays a byte, every value of a record one its editor
// holds, and every system value one the device may hold. A value outside
// them is reported as where it lies and what it is; the document words the
// refusal.
namespace PresetValueRules {

bool IsWholeNumber(double d);

// The parts of a file whose elements are bytes.
enum class FilePart { Name, Input, Output, System };

// Where an array of bytes lies in the file: the set (0 the current one, k
// slot k), the part of it and, for an output record, its channel.
struct ElementPlace
{
    FilePart part = FilePart::System;
    int set = 0;
    int channel = 0;
};

// The first element of a file that is no byte, as the file holds it, and
// where it lies.
struct ElementFault
{
    ElementPlace place;
    int index = -1;
    QJsonValue value;

    bool found() const { return index >= 0; }
};

// Only the leading bytes an array holds are replaced; extra elements are
// ignored. An element that is no byte is kept out of the field: the first
// one is noted, to refuse the file with, and still counts as carried.
// Returns how many leading bytes of the field the array carried.
int JsonToBytes(const QJsonArray &array, void *field, int fieldSize, const ElementPlace &place, ElementFault &fault);

// The fields whose values a file must keep within bounds.
enum class EditorField {
    BandFreq,
    BandGain,
    BandQ,
    Crossover,
    ChannelGain,
    Delay,
    MainVolume,
    MasterSwitch,
    Attenuation,
    SourcePreset,
};

// A value of a record that the editors' fields cannot hold, and where.
struct RangeFault
{
    int channel = 0;
    EditorField field = EditorField::BandFreq;
    int value = 0;
};

// A value of the system block the device must not be sent, and where.
struct SystemFault
{
    EditorField field = EditorField::MainVolume;
    int value = 0;
    int byte = 0;
};

// Whose a system byte is: an output channel's (its speaker type), a source's
// (its master volume, its stored group; index the source code), or the
// block's own.
struct SystemByteOwner
{
    enum Kind { None, Channel, Source };
    Kind kind = None;
    int index = 0;
};
SystemByteOwner OwnerOfSystemByte(int byte);

// A slot the device never stored holds zero bytes; a complete file saved
// from such a device must load back.
bool IsUnusedSlot(const GroupData &group);

// The values the editors' fields hold. A file with others would reach the
// device as it is, and the page would then show the field's bound and ask
// its data-error question about a value the device already runs with.
// Fills `fault` with the first value outside them.
bool GroupFitsTheEditors(const GroupData &group, RangeFault &fault);
// The system block is the device's own: a complete save writes what the
// device holds, and that must load back. Only a value the pages call a data
// error (a master volume, the attenuation) or one that would send the device
// a setting it has not got (a master switch but off or on, a source's
// stored group past the slots) is refused; every other byte shows as its
// window says and passes as it is. Fills `fault` with the first such value.
bool SystemHoldsDeviceValues(const SYSData &sys, SystemFault &fault);

}   // namespace PresetValueRules
