#pragma once
// The machine's load averages (1, 5 and 15 minutes) as the benchmarks print them beside a figure.

#include <cstdio>
#include <fstream>
#include <string>

inline std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    if (!(in >> one >> five >> fifteen)) return "unknown";
    char text[48];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}
