#pragma once

#include <QByteArray>

// A fault the simulated device plays on the nth host frame, counted from
// the moment it is armed, whose command, block type and id (frame byte 8)
// match, and on the next times - 1 matching frames after it. kAny matches
// every value; times kEvery plays it on every matching frame from the nth on.
struct SimFault
{
    static constexpr int kAny = -1;
    static constexpr int kEvery = -1;

    enum class Kind {
        DropReply,      // the request is carried out, its reply is lost
        Nak,            // refused: a reply code other than Q, S and R (value: the code, default 'N')
        RStorm,         // value 'R' replies (default 3) before the real one
        BadChecksum,    // the reply's checksum byte is wrong
        WrongEcho,      // the reply echoes id value (default: the request's id + 1)
        Garbage,        // bytes (default: noise without a frame start) sent before the reply
        OversizedLen,   // the reply's LEN field says value bytes (default 1200)
        StallWrite,     // the first report of the frame is held for value ms (<= 0: until woken)
        StallRead,      // the reply is held back for value ms (<= 0: until woken)
        Unplug,         // the device goes away when the frame arrives
        DuplicateReply, // the reply is sent twice, as a device that repeats itself would
    };

    Kind kind = Kind::DropReply;
    int command = kAny;
    int block = kAny;
    int id = kAny;
    int nth = 1;
    int value = 0;
    int times = 1;
    QByteArray bytes;

    static SimFault make(Kind kind, int command, int block, int id, int nth = 1, int value = 0)
    {
        SimFault fault;
        fault.kind = kind;
        fault.command = command;
        fault.block = block;
        fault.id = id;
        fault.nth = nth;
        fault.value = value;
        return fault;
    }

    // The same fault on every matching frame from the first on.
    static SimFault always(Kind kind, int command, int block, int id, int value = 0)
    {
        SimFault fault = make(kind, command, block, id, 1, value);
        fault.times = kEvery;
        return fault;
    }

    bool matches(int frameCommand, int frameBlock, int frameId) const
    {
        return (command == kAny || command == frameCommand) && (block == kAny || block == frameBlock)
            && (id == kAny || id == frameId);
    }
};
