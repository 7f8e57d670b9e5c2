#pragma once

#include <cstdio>

// One line of a benchmark's table: the figure, the floor it is measured
// against (0: none), their ratio and, where the row has one, its aim on the
// ratio with met or MISSED.
inline void BenchRow(const char *name, double measured, const char *unit, double floor, double aimRatio = 0)
{
    const double ratio = floor > 0 ? measured / floor : 0.0;
    std::printf("%-44s %10.2f %-6s %10.2f %-6s %6.2f", name, measured, unit, floor, unit, ratio);
    if (aimRatio > 0)
        std::printf("   aim <= %.2f x: %s", aimRatio, measured > 0 && ratio <= aimRatio ? "met" : "MISSED");
    std::printf("\n");
}

inline void BenchHeader()
{
    std::printf("%-44s %10s %-6s %10s %-6s %6s\n", "figure", "measured", "", "floor", "", "ratio");
}
