#include <cstdio>

#include "driver/record.h"
#include "info/info_report.h"

struct ChannelRates {
    uint16_t kind;
    const char* name;
    const char* streamRates;
};

static const ChannelRates kChannelRates[] = {
    {CHANNEL_FAST, "channel:Fast", "UpFaststream rate = %d Kbps, DownFaststream rate = %d Kbps\n"},
    {CHANNEL_INTERLEAVED, "channel:Interleave",
     "UpInterleavestream rate = %d Kbps, DownInterleavestream rate = %d Kbps\n"},
};

static void PrintShowtimeBlock(const unsigned char* record)
{
    puts("Status: Showtime\n");
    uint16_t kind = ReadU16(record, kLineStateChannelKind);
    int32_t up = ReadI32(record, kLineStateUpstreamRate);
    int32_t down = ReadI32(record, kLineStateDownstreamRate);
    for (const ChannelRates& channel : kChannelRates) {
        if (channel.kind == kind) {
            puts(channel.name);
            printf("Upstream rate = %d Kbps, Downstream rate = %d Kbps\n", up, down);
            printf(channel.streamRates, up, down);
            return;
        }
    }
    puts("--");
}

void PrintStateSummary(const unsigned char* record, InfoOption option)
{
    puts("kelvorn: ADSL driver and PHY status");
    // Only --show reports a handshake, and --state ends its idle line with one
    // blank line where the longer reports have two.
    if (option == INFO_SHOW && FieldStartsWith(record, kLineStateStatusWord, "HANDSHAKING"))
        puts("Status: HandShake\n\n");
    else if (FieldStartsWith(record, kLineStateStatusWord, "SHOWTIME"))
        PrintShowtimeBlock(record);
    else
        puts(option == INFO_STATE ? "Status: Idle\n" : "Status: Idle\n\n");
}
