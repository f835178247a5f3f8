/*
 * Prints the state summary from a line state record: the status word picks the status line, and
 * only in showtime are the channel kind and rates read and matched against a table expanded from
 * CHANNELS.
 */
#include <cstdio>

#include "driver/record.h"
#include "info/info_report.h"

struct ChannelRates {
    uint16_t kind;
    const char* name;
    const char* streamRates;
};

// Label and name join as adjacent string literals, so CHANNEL_FAST gives "channel:Fast".
#define CHANNEL_RATES(kind, name, streamRates, exportName) {kind, STATE_CHANNEL_LABEL name, streamRates},

static const ChannelRates kChannelRates[] = {CHANNELS(CHANNEL_RATES)};

static void PrintShowtimeBlock(const unsigned char* record)
{
    // puts adds a second newline, which makes the blank line before the channel.
    puts(STATE_STATUS_LABEL STATE_SHOWTIME "\n");
    uint16_t kind = ReadU16(record, kLineStateChannelKind);
    int32_t up = ReadI32(record, kLineStateUpstreamRate);
    int32_t down = ReadI32(record, kLineStateDownstreamRate);
    for (const ChannelRates& channel : kChannelRates) {
        if (channel.kind == kind) {
            puts(channel.name);
            printf(STATE_RATES, up, down);
            // The same two rates again in the channel's own wording; both formats take upstream
            // first.
            printf(channel.streamRates, up, down);
            return;
        }
    }
    // A kind outside the table gets this line alone, without the rates.
    puts(NO_CHANNEL);
}

void PrintStateSummary(const unsigned char* record, InfoOption option)
{
    puts(STATE_SUMMARY_TITLE);
    // Only --show reports a handshake, and --state ends its idle line with one
    // blank line where the longer reports have two.
    if (option == INFO_SHOW && FieldStartsWith(record, kLineStateStatusWord, "HANDSHAKING"))
        puts(STATE_STATUS_LABEL STATE_HANDSHAKE "\n\n");
    else if (FieldStartsWith(record, kLineStateStatusWord, "SHOWTIME"))
        PrintShowtimeBlock(record);
    else
        puts(option == INFO_STATE ? STATE_STATUS_LABEL STATE_IDLE "\n" : STATE_STATUS_LABEL STATE_IDLE "\n\n");
}
