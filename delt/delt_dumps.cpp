#include "delt/delt_dumps.h"

#include <cstdio>
#include <cstdlib>

#include "driver/adsl_driver.h"
#include "driver/record.h"

// The small records live in the caller's storage, the per-tone ones on the heap.
constexpr uint32_t kLocalRecordCapacity = 8;
static_assert(kDeltDsUsRecordSize <= kLocalRecordCapacity, "DS/US record is local");
static_assert(kHlinScaleRecordSize <= kLocalRecordCapacity, "HLIN scale record is local");

typedef int32_t (*ValueReader)(const unsigned char* record, size_t offset);

static int32_t ReadFloatValue(const unsigned char* record, size_t offset)
{
    return FloatToInt(ReadF32(record, offset));
}

static int32_t ReadBitsValue(const unsigned char* record, size_t offset)
{
    return ReadField<int8_t>(record, offset);
}

static int32_t ReadGainsValue(const unsigned char* record, size_t offset)
{
    return ReadU16(record, offset);
}

// A count below 1 (NaN included, which converts to 0) shows no values; one
// above the record's capacity shows all it holds. Either way nothing outside
// the record is read.
static int32_t EntriesToShow(int32_t count)
{
    if (count < 1)
        return 0;
    return count > DELT_MAX_ENTRIES ? DELT_MAX_ENTRIES : count;
}

// The label, then `count` values from `entries` on, each `width` bytes wide,
// separated by commas; the line ends after the last value, or after the label
// when there are none.
static void PrintValueList(const char* label, const unsigned char* record, size_t entries, size_t width,
                           int32_t count, ValueReader read)
{
    fputs(label, stdout);
    for (int32_t k = 0; k + 1 < count; ++k)
        printf("%d,", read(record, entries + k * width));
    if (count > 0)
        printf("%d\n", read(record, entries + (count - 1) * width));
    else
        putchar('\n');
}

static void PrintDsUs(const unsigned char* record, const char* format)
{
    printf(format, ReadFloatValue(record, kDeltDsUsDownstream), ReadFloatValue(record, kDeltDsUsUpstream));
}

static void PrintHlinScale(const unsigned char* record, const char* format)
{
    printf(format, ReadU16(record, kHlinScaleScale));
}

static void PrintHlin(const unsigned char* record, const char* label)
{
    int32_t pairs = EntriesToShow(ReadFloatValue(record, kHlinPairCount));
    PrintValueList(label, record, kHlinPairs, kHlinValueWidth, pairs * kHlinValuesPerPair, ReadFloatValue);
}

static void PrintToneValues(const unsigned char* record, const char* label)
{
    int32_t count = EntriesToShow(ReadFloatValue(record, kToneValueCount));
    PrintValueList(label, record, kToneValueEntries, kToneValueWidth, count, ReadFloatValue);
}

static void PrintBits(const unsigned char* record, const char* label)
{
    uint16_t stored = ReadField<uint8_t>(record, kBitsCountHigh) << 8 | ReadField<uint8_t>(record, kBitsCountLow);
    int32_t count = EntriesToShow(static_cast<int16_t>(stored));
    PrintValueList(label, record, kBitsEntries, kBitsEntryWidth, count, ReadBitsValue);
}

static void PrintGains(const unsigned char* record, const char* label)
{
    int32_t count = EntriesToShow(ReadU16(record, kGainsCount));
    PrintValueList(label, record, kGainsEntries, kGainsEntryWidth, count, ReadGainsValue);
}

// The columns after the printer's are kelvorn-export's.
#define SUMMARY_DATA_SET(id, name, request, recordSize, format, print, lineEndWhenAlone, ...) \
    {name, request, recordSize, format, print, lineEndWhenAlone},
#define TONE_DATA_SET(id, name, request, recordSize, label, print, ...) {name, request, recordSize, label, print, false},

const DeltDataSet kDeltDataSets[] = {DELT_DATA_SETS(SUMMARY_DATA_SET, TONE_DATA_SET)};
const size_t kDeltDataSetCount = sizeof kDeltDataSets / sizeof kDeltDataSets[0];

bool DumpDataSet(int device, const DeltDataSet& dataSet)
{
    // Cleared first, local or heap alike: bytes the driver leaves unwritten
    // print as 0, never as whatever the memory held.
    if (dataSet.recordSize <= kLocalRecordCapacity) {
        unsigned char record[kLocalRecordCapacity] = {};
        if (!SendBufferRequest(device, dataSet.request, record, dataSet.recordSize))
            return false;
        dataSet.print(record, dataSet.text);
        return true;
    }
    unsigned char* record = FetchRecord(device, dataSet.request, dataSet.recordSize);
    if (record == nullptr)
        return false;
    dataSet.print(record, dataSet.text);
    free(record);
    return true;
}

void PrintDeltState(const unsigned char* record)
{
    int8_t state = ReadField<int8_t>(record, kDeltStateValue);
    if (state == DELT_STATE_RUNNING)
        puts(DELT_RUNNING);
    else if (state == DELT_STATE_COMPLETED)
        puts(DELT_COMPLETED);
    else
        printf(DELT_NOT_STARTED DELT_NOT_STARTED_END);
}
