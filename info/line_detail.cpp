#include <cstddef>
#include <cstdio>

#include "driver/record.h"
#include "info/info_report.h"

struct NamedValue {
    uint16_t value;
    const char* name;
};

#define NAMED_VALUE(value, name) {value, name},
#define NAMED_POWER_STATE(value, text, exportName) {value, text},
#define NAMED_CHANNEL(kind, name, streamRates, exportName) {kind, name},

static const NamedValue kPowerStates[] = {LINE_POWER_STATES(NAMED_POWER_STATE)};

static const NamedValue kChannelNames[] = {CHANNELS(NAMED_CHANNEL)};

// The two options know different sets of mode names.
static const NamedValue kShowModeNames[] = {LINE_MODES(NAMED_VALUE) LINE_MODES_SHOW_ONLY(NAMED_VALUE)};
static const NamedValue kStatsModeNames[] = {LINE_MODES(NAMED_VALUE)};

template <size_t Count>
static const char* NameOf(const NamedValue (&names)[Count], uint16_t value)
{
    for (const NamedValue& named : names) {
        if (named.value == value)
            return named.name;
    }
    return nullptr;
}

// Marks a row that has a downstream value only: its format takes one
// figure, and no offset of the record is read for the other.
static const uint32_t kNoUpValue = UINT32_MAX;

struct DetailRow {
    const char* format;
    const char* label;
    uint32_t down;
    uint32_t up;
    ValueType type;
};

#define PRINTED_PAIR(label, format, down, up, type, name) {format, label, down, up, type},
#define PRINTED_SINGLE(label, format, offset, type, name) {format, label, offset, kNoUpValue, type},
#define PRINTED_TITLE(format) {format, "", 0, 0, VALUE_NONE},

static const DetailRow kShowtimeRows[] = {
    LINE_DETAIL_ROWS(PRINTED_PAIR, PRINTED_SINGLE, PRINTED_PAIR, PRINTED_TITLE)};

// A row of one figure reads the downstream field twice instead of an up
// field it has none of; printf takes the figures its format names and
// leaves the second unread, whatever the type.
static void PrintRow(const unsigned char* record, const DetailRow& row)
{
    uint32_t up = row.up;
    if (up == kNoUpValue)
        up = row.down;
    switch (row.type) {
    case VALUE_NONE:
        printf(row.format, row.label);
        break;
    case VALUE_U16:
    case VALUE_U16_COUNTER:
        printf(row.format, row.label, ReadU16(record, row.down), ReadU16(record, up));
        break;
    case VALUE_I32:
    case VALUE_U32_COUNTER:
        printf(row.format, row.label, ReadI32(record, row.down), ReadI32(record, up));
        break;
    case VALUE_F32:
        printf(row.format, row.label, static_cast<double>(ReadF32(record, row.down)),
               static_cast<double>(ReadF32(record, up)));
        break;
    }
}

static void PrintPowerState(const unsigned char* record)
{
    fputs(LINE_POWER_STATE_LABEL, stdout);
    const char* state = NameOf(kPowerStates, ReadU16(record, kLineInfoPowerState));
    if (state != nullptr)
        puts(state);
    else
        putchar('\n');
}

static void PrintShowtimeDetail(const unsigned char* record, InfoOption option)
{
    uint16_t mode = ReadU16(record, kLineInfoMode);
    const char* modeName = option == INFO_SHOW ? NameOf(kShowModeNames, mode) : NameOf(kStatsModeNames, mode);
    printf(LINE_LABEL_FORMAT, LINE_MODE_LABEL);
    if (modeName != nullptr)
        printf(LINE_NAME_FORMAT, modeName);
    else
        putchar('\n');

    const char* channel = NameOf(kChannelNames, ReadU16(record, kLineInfoChannelKind));
    if (channel != nullptr)
        printf(LINE_LABEL_FORMAT LINE_NAME_FORMAT, LINE_CHANNEL_LABEL, channel);
    else
        puts(NO_CHANNEL);

    // The driver may fill the whole field without a NUL; the precision keeps
    // the text inside it.
    printf(LINE_LABEL_FORMAT LINE_TEXT_FORMAT, LINE_STATUS_LABEL, static_cast<int>(kLineInfoLineStatusWidth),
           reinterpret_cast<const char*>(record + kLineInfoLineStatus));
    printf(LINE_LABEL_FORMAT LINE_NAME_FORMAT, LINE_TRAINING_LABEL, LINE_TRAINING_SHOWTIME);
    printf(LINE_TABLE_HEADER, "", "");
    for (const DetailRow& row : kShowtimeRows)
        PrintRow(record, row);
}

void PrintLineDetail(const unsigned char* record, InfoOption option)
{
    PrintPowerState(record);
    if (FieldStartsWith(record, kLineInfoTrainingStatus, "SHOWTIME"))
        PrintShowtimeDetail(record, option);
}
