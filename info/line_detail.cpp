#include <cstddef>
#include <cstdio>

#include "driver/record.h"
#include "info/info_report.h"

struct NamedValue {
    uint16_t value;
    const char* name;
};

static const NamedValue kPowerStates[] = {{0, " L0"}, {2, " L2"}, {3, " L3"}};

static const NamedValue kChannelNames[] = {{CHANNEL_FAST, "Fast"}, {CHANNEL_INTERLEAVED, "Interleave"}};

// The two options know different sets of mode names.
static const NamedValue kShowModeNames[] = {
    {1, "G.DMT"}, {2, "G.lite"}, {3, "ADSL2"}, {4, "T1.413"},
    {5, "ADSL2+"}, {6, "RE-ADSL2"}, {7, "ADSL2 AnnexM"}, {8, "ADSL2+ AnnexM"},
};
static const NamedValue kStatsModeNames[] = {
    {1, "G.DMT"}, {2, "G.lite"}, {3, "ADSL2"}, {4, "T1.413"}, {5, "ADSL2+"},
};

template <size_t Count>
static const char* NameOf(const NamedValue (&names)[Count], uint16_t value)
{
    for (const NamedValue& named : names) {
        if (named.value == value)
            return named.name;
    }
    return nullptr;
}

enum ValueType {
    VALUE_NONE,  // a section title
    VALUE_U16,
    VALUE_I32,
    VALUE_F32,
};

// Marks a row that has a downstream value only.
static const uint32_t kNoUpValue = UINT32_MAX;

struct DetailRow {
    const char* format;
    const char* label;
    uint32_t down;
    uint32_t up;
    ValueType type;
};

static const char kIntRow[] = "%-20s%-20d%-20d \n";
static const char kOneDecimalRow[] = "%-20s%-20.1f%-20.1f \n";
static const char kFourDecimalRow[] = "%-20s%-20.4f%-20.4f \n";

// The showtime table: label, then the downstream value, then the upstream one.
// The framing rows repeat under both titles, and the error seconds come before
// CRC and FEC although they lie later in the record.
static const DetailRow kShowtimeRows[] = {
    {kOneDecimalRow, "SNR (dB):", kLineInfoDownstreamSnr, kLineInfoUpstreamSnr, VALUE_F32},
    {kOneDecimalRow, "Attn(dB):", kLineInfoDownstreamAttenuation, kLineInfoUpstreamAttenuation, VALUE_F32},
    {kOneDecimalRow, "Pwr(dBm):", kLineInfoDownstreamPower, kLineInfoUpstreamPower, VALUE_F32},
    {kIntRow, "Max(Kbps):", kLineInfoDownstreamMaxRate, kLineInfoUpstreamMaxRate, VALUE_I32},
    {kIntRow, "Rate (Kbps):", kLineInfoDownstreamRate, kLineInfoUpstreamRate, VALUE_I32},
    {kIntRow, "Intl Depth :", kLineInfoDownstreamD, kLineInfoUpstreamD, VALUE_U16},
    {"%-30sG.dmt framing\n", "", 0, 0, VALUE_NONE},
    {kIntRow, "R:", kLineInfoDownstreamR, kLineInfoUpstreamR, VALUE_U16},
    {kFourDecimalRow, "S:", kLineInfoDownstreamS, kLineInfoUpstreamS, VALUE_F32},
    {kIntRow, "D:", kLineInfoDownstreamD, kLineInfoUpstreamD, VALUE_U16},
    {"%-30sADSL2 framing\n", "", 0, 0, VALUE_NONE},
    {kIntRow, "MSGc:", kLineInfoDownstreamMsgc, kLineInfoUpstreamMsgc, VALUE_U16},
    {kIntRow, "R:", kLineInfoDownstreamR, kLineInfoUpstreamR, VALUE_U16},
    {kFourDecimalRow, "S:", kLineInfoDownstreamS, kLineInfoUpstreamS, VALUE_F32},
    {kIntRow, "D:", kLineInfoDownstreamD, kLineInfoUpstreamD, VALUE_U16},
    {"%-30sCounters\n", "", 0, 0, VALUE_NONE},
    {kIntRow, "RS:", kLineInfoDownstreamRsCodewords, kLineInfoUpstreamRsCodewords, VALUE_I32},
    {kIntRow, "RSCorr:", kLineInfoDownstreamRsCorrected, kLineInfoUpstreamRsCorrected, VALUE_U16},
    {kIntRow, "RSUnCorr:", kLineInfoDownstreamRsUncorrectable, kLineInfoUpstreamRsUncorrectable, VALUE_U16},
    {kIntRow, "HEC:", kLineInfoDownstreamHec, kLineInfoUpstreamHec, VALUE_I32},
    {kIntRow, "OCD:", kLineInfoDownstreamOcd, kLineInfoUpstreamOcd, VALUE_I32},
    {kIntRow, "LCD:", kLineInfoDownstreamLcd, kLineInfoUpstreamLcd, VALUE_I32},
    {kIntRow, "Total Cells:", kLineInfoDownstreamTotalCells, kLineInfoUpstreamTotalCells, VALUE_I32},
    {"%-20s%-20d \n", "Drop Cells:", kLineInfoDroppedCells, kNoUpValue, VALUE_I32},
    {"%-20s%-20d%-20d \n\n", "Bit Errors:", kLineInfoDownstreamBitErrors, kLineInfoUpstreamBitErrors, VALUE_I32},
    {kIntRow, "ES:", kLineInfoDownstreamEs, kLineInfoUpstreamEs, VALUE_I32},
    {kIntRow, "SES:", kLineInfoDownstreamSes, kLineInfoUpstreamSes, VALUE_I32},
    {kIntRow, "UAS:", kLineInfoDownstreamUas, kLineInfoUpstreamUas, VALUE_I32},
    {kIntRow, "CRC:", kLineInfoDownstreamCrc, kLineInfoUpstreamCrc, VALUE_I32},
    {kIntRow, "FEC:", kLineInfoDownstreamFec, kLineInfoUpstreamFec, VALUE_I32},
};

static void PrintRow(const unsigned char* record, const DetailRow& row)
{
    switch (row.type) {
    case VALUE_NONE:
        printf(row.format, row.label);
        break;
    case VALUE_U16:
        printf(row.format, row.label, ReadU16(record, row.down), ReadU16(record, row.up));
        break;
    case VALUE_I32:
        if (row.up == kNoUpValue)
            printf(row.format, row.label, ReadI32(record, row.down));
        else
            printf(row.format, row.label, ReadI32(record, row.down), ReadI32(record, row.up));
        break;
    case VALUE_F32:
        printf(row.format, row.label, static_cast<double>(ReadF32(record, row.down)),
               static_cast<double>(ReadF32(record, row.up)));
        break;
    }
}

static void PrintPowerState(const unsigned char* record)
{
    fputs("Link Power State: ", stdout);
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
    printf("%-30s", "Mode:");
    if (modeName != nullptr)
        printf("%-15s\n", modeName);
    else
        putchar('\n');

    const char* channel = NameOf(kChannelNames, ReadU16(record, kLineInfoChannelKind));
    if (channel != nullptr)
        printf("%-30s%-15s\n", "Channel:", channel);
    else
        puts("--");

    // The driver may fill the whole field without a NUL; the precision keeps
    // the text inside it.
    printf("%-30s%-15.*s\n", "Line Status:", static_cast<int>(kLineInfoLineStatusWidth),
           reinterpret_cast<const char*>(record + kLineInfoLineStatus));
    printf("%-30s%-15s\n", "Training Status:", "Showtime");
    printf("%-20sDown%-16sUp\n", "", "");
    for (const DetailRow& row : kShowtimeRows)
        PrintRow(record, row);
}

void PrintLineDetail(const unsigned char* record, InfoOption option)
{
    PrintPowerState(record);
    if (FieldStartsWith(record, kLineInfoTrainingStatus, "SHOWTIME"))
        PrintShowtimeDetail(record, option);
}
