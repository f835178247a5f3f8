#include <sys/sysinfo.h>

#include <cstdio>

#include "driver/record.h"
#include "info/info_report.h"

static void PrintErrCounterBlock(const unsigned char* record, uint32_t block)
{
    printf("SF=%d\nCRC = %d\nLOS = %d\nLOF = %d\nES = %d\n", ReadI32(record, block + kErrCounterSf),
           ReadI32(record, block + kErrCounterCrc), ReadI32(record, block + kErrCounterLos),
           ReadI32(record, block + kErrCounterLof), ReadI32(record, block + kErrCounterEs));
}

// The driver gives no time spans; they are worked out from the uptime. Each
// title takes the hours of its period, then the minutes and seconds.
struct ErrPeriod {
    const char* title;
    uint32_t block;
};

static const ErrPeriod kErrPeriods[] = {
    {"\nTotal time = %d hours %d mins %d secs\n", kErrHistoryTotals},
    {"Latest 1 day time = %d hours %d mins %d secs\n", kErrHistoryCurrentDay},
    // The previous day is either not there yet or a whole day: 0 or 24 hours.
    {"Previous 1 day time = %d hours 0 mins 0 secs\n", kErrHistoryPreviousDay},
};

static void PrintIntervalTitle(uint32_t entry, int32_t minutes, int32_t seconds)
{
    if (entry == 0)
        printf("Latest 15 mins time = %d mins %d secs\n", minutes % 15, seconds);
    else if (entry == 1)
        puts("Previous 15 mins time = 15 mins 0 sec");
    else
        printf("15 mins interval [-%d mins to -%d mins] time = 15 mins 0 sec\n\n", static_cast<int>(15 * entry),
               static_cast<int>(15 * entry - 15));
}

void PrintErrHistory(const unsigned char* record, int32_t uptimeSeconds)
{
    int32_t hours = uptimeSeconds / 3600;
    int32_t minutes = uptimeSeconds / 60 - hours * 60;
    int32_t seconds = uptimeSeconds - (uptimeSeconds / 60) * 60;
    const int32_t periodHours[] = {hours, hours % 24, hours < 24 ? 0 : 24};
    static_assert(sizeof periodHours / sizeof periodHours[0] == sizeof kErrPeriods / sizeof kErrPeriods[0],
                  "hours for each period");
    for (size_t i = 0; i < sizeof kErrPeriods / sizeof kErrPeriods[0]; ++i) {
        printf(kErrPeriods[i].title, periodHours[i], minutes, seconds);
        PrintErrCounterBlock(record, kErrPeriods[i].block);
    }

    // Entries 0 to the count are printed. A count above 95 names entries
    // beyond the 96 the record holds; those are left out.
    uint32_t last = ReadU16(record, kErrHistoryIntervalCount);
    if (last > kErrHistoryIntervalEntries - 1)
        last = kErrHistoryIntervalEntries - 1;
    for (uint32_t entry = 0; entry <= last; ++entry) {
        PrintIntervalTitle(entry, minutes, seconds);
        PrintErrCounterBlock(record, kErrHistoryIntervals + entry * kErrCounterBlockSize);
    }
}

void PrintErrHistorySinceBoot(const unsigned char* record, InfoOption)
{
    // Cleared first, since the call's result is not looked at.
    struct sysinfo system = {};
    sysinfo(&system);
    PrintErrHistory(record, static_cast<int32_t>(system.uptime));
}
