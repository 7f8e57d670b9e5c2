#pragma once

#include "model/Records.h"

#include <QJsonArray>
#include <QJsonValue>

// What a preset file may hold before a load lets it into the image: every
// element of its byte arrays a byte, and every value of a record and of the
// system block one its editor holds. A value outside them is reported as
// where it lies and what it is; the document words the refusal.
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

// The fields whose editors bound the values they hold.
enum class EditorField {
    BandFreq,
    BandGain,
    BandQ,
    Crossover,
    ChannelGain,
    Delay,
    MainSource,
    MainVolume,
    NoiseGate,
    MasterSwitch,
    SpeakerType,
    Amplifier,
    MixerSource,
    Effects,
    Attenuation,
    HiNum,
    SourcePresetSwitch,
    SourcePreset,
    BootSource,
};

// A value of a record that the editors' fields cannot hold, and where.
struct RangeFault
{
    int channel = 0;
    EditorField field = EditorField::BandFreq;
    int value = 0;
};

// A value of the system block its editor cannot hold, and where.
struct SystemFault
{
    EditorField field = EditorField::MainSource;
    int value = 0;
    int byte = 0;
};

// A slot the device never stored holds zero bytes; a complete file saved
// from such a device must load back.
bool IsUnusedSlot(const GroupData &group);

// The values the editors' fields hold. A file with others would reach the
// device as it is, and the page would then show the field's bound and ask
// its data-error question about a value the device already runs with.
// Each fills `fault` with the first value outside them.
bool GroupFitsTheEditors(const GroupData &group, RangeFault &fault);
bool SystemFitsTheEditors(const SYSData &sys, SystemFault &fault);

}   // namespace PresetValueRules
