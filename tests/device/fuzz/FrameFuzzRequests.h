#pragma once

#include "device/UsbFrame.h"

// The requests the frame fuzzer queues: one input picks which of them is at
// the head, and the two after it in this table follow. They cover every
// way a reply is stored (system items, names of the current and a stored
// group, status, version, whole records of the current and a stored group,
// a recall, the input record) and acknowledged writes.
namespace FrameFuzz {

struct Request
{
    bool read;
    int block;
    int id;
    int item;
    int group;
};

constexpr Request kRequests[] = {
    {true, BLOCK_SYS, SYS_VERSION, 0, PG_CURRENT},
    {true, BLOCK_SYS, SYS_LAMP, 0, PG_CURRENT},
    {true, BLOCK_SYS, SYS_SOURCE, 0, PG_CURRENT},
    {true, BLOCK_SYS, SYS_CHTYPE_B, 0, PG_CURRENT},
    {true, BLOCK_SYS, SYS_DEVICE_INFO, 0, PG_CURRENT},
    {true, BLOCK_SYS, SYS_PG_NAME, 0, PG_CURRENT},
    {true, BLOCK_SYS, SYS_PG_NAME, 0, 3},
    {true, BLOCK_OUTPUT, 5, DATAID_WHOLE, PG_CURRENT},
    {true, BLOCK_OUTPUT, 11, DATAID_WHOLE, PG_LAST_STORED},
    {true, BLOCK_OUTPUT, 2, 0, 4},
    {true, BLOCK_MUSIC, 0, DATAID_WHOLE, PG_CURRENT},
    {false, BLOCK_OUTPUT, 3, 7, PG_CURRENT},
    {false, BLOCK_SYS, SYS_OUTCTRL, 0, PG_CURRENT},
    {false, BLOCK_SYS, SYS_FACTORY_RESET, 0, PG_CURRENT},
};
constexpr int kRequestCount = int(sizeof(kRequests) / sizeof(kRequests[0]));
constexpr int kQueued = 3;

}   // namespace FrameFuzz
