#pragma once

// Small helpers shared by the benchmark programs: clocks and the process's
// memory figures. Linux reads /proc; elsewhere the memory figures are -1.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MillisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Microseconds since the epoch on the wall clock, to compare with the launch
// time the runner passes in.
inline long long WallMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The launch time the runner put into BENCH_LAUNCH_US just before starting
// this process, or -1.
inline long long LaunchMicroseconds()
{
    const char *value = std::getenv("BENCH_LAUNCH_US");
    if (!value || !*value)
        return -1;
    return std::strtoll(value, nullptr, 10);
}

// A "Vm...:" line of /proc/self/status in kilobytes, or -1.
inline long StatusKilobytes(const char *field)
{
    std::FILE *file = std::fopen("/proc/self/status", "r");
    if (!file)
        return -1;
    char line[256];
    long value = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(file);
    return value;
}

} // namespace bench
