#include <sys/sysinfo.h>

#include <cstdio>

#include "driver/record.h"
#include "info/info_report.h"

// The five counters in one printf: the formats run together, and each
// counter adds its argument.
#define COUNTER_FORMAT(format, offset, type, name) format
#define COUNTER_ARGUMENT(format, offset, type, name) , ReadI32(record, block + offset)

static void PrintErrCounterBlock(const unsigned char* record, uint32_t block)
{
    printf(ERR_COUNTERS(COUNTER_FORMAT) ERR_COUNTERS(COUNTER_ARGUMENT));
}

// The driver gives no time spans; they are worked out from the uptime. Each
// title takes the hours of its period, then the minutes and seconds.
struct ErrPeriod {
    const char* title;
    uint32_t block;
};

#define ERR_PERIOD(title, block, name, hours, minutes, seconds) {title, block},

static const ErrPeriod kErrPeriods[] = {ERR_DAY_PERIODS(ERR_PERIOD)};

static void PrintIntervalTitle(uint32_t entry, int32_t minutes, int32_t seconds)
{
    if (entry == 0)
        printf(ERR_LATEST_QUARTER, minutes % 15, seconds);
    else if (entry == 1)
        printf(ERR_PREVIOUS_QUARTER);
    else
        printf(ERR_EARLIER_QUARTER, static_cast<int>(15 * entry),
               static_cast<int>(15 * entry - 15));
}

void PrintErrHistory(const unsigned char* record, int32_t uptimeSeconds)
{
    int32_t hours = uptimeSeconds / 3600;
    int32_t minutes = uptimeSeconds / 60 - hours * 60;
    int32_t seconds = uptimeSeconds - (uptimeSeconds / 60) * 60;
    // The previous day is either not there yet or a whole day: 0 or 24 hours.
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
