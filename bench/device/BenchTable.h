#pragma once

#include <cstdio>

// One line of a benchmark's table: the figure, the floor it is measured
// against (0: none) and their ratio.
inline void BenchRow(const char *name, double measured, const char *unit, double floor)
{
    std::printf("%-44s %10.2f %-6s %10.2f %-6s %6.2f\n", name, measured, unit, floor, unit,
                floor > 0 ? measured / floor : 0.0);
}

inline void BenchHeader()
{
    std::printf("%-44s %10s %-6s %10s %-6s %6s\n", "figure", "measured", "", "floor", "", "ratio");
}
