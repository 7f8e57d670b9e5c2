#pragma once

#include <QtGlobal>

// hidraw returns an unnumbered input report as its 64 data bytes, without
// the report id that the protocol layer counts as byte 0. This puts the
// report into the 65-byte form the worker expects: report id 0 first, data
// after it, zero fill when the device sent a short report. A read that
// already carries the id (65 bytes) is taken as it is.
// Returns false for a read length that no report can have.
bool reportFromHidRead(const quint8 *data, int length, quint8 *report);
