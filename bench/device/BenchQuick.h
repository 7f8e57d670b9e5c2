#pragma once

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// The quick mode (ZELK_BENCH_QUICK=1), in which the tests run every
// benchmark once: each figure from one short run, enough to show that the
// benchmark still reaches every figure, too little to mean anything. The
// children a benchmark starts inherit it.
inline bool BenchQuick()
{
    return qEnvironmentVariableIntValue("ZELK_BENCH_QUICK") != 0;
}

// How many runs (repeats, batches) a figure takes: as many as asked, or one.
inline int BenchRuns(int runs)
{
    return BenchQuick() ? 1 : runs;
}

// How long a figure that is a span of time is watched.
inline int BenchSpanMs(int ms, int quickMs)
{
    return BenchQuick() ? quickMs : ms;
}

// Says so once at the start, so that no one reads the figures of a quick run.
inline void BenchNoteQuick()
{
    if (BenchQuick())
        std::printf("quick run: every figure from one short run; the figures mean nothing\n");
}

// The end of a benchmark that could not take a figure it exists for: the
// reason, and a failing exit, so that `make bench` and the tests name it.
// A figure that misses its aim is a figure, and no failure.
inline int BenchFailed(const char *benchmark, const char *why)
{
    std::printf("%s: FAILED: %s\n", benchmark, why);
    std::fflush(stdout);
    return EXIT_FAILURE;
}
