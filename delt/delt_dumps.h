// The line test's data sets: their driver records, the request that fills
// each, and the printers. A printer reads only the bytes of its record, so it
// can be handed any buffer of exactly the record's size.
#ifndef KELVORN_DELT_DELT_DUMPS_H
#define KELVORN_DELT_DELT_DUMPS_H

#include <cstddef>
#include <cstdint>

// No per-tone record holds more entries than this.
enum : int32_t { DELT_MAX_ENTRIES = 512 };

// The one-byte test state answered to ADSL_IOC_DELT_STATUS, signed 8-bit.
enum : uint32_t {
    kDeltStateRecordSize = 1,
    kDeltStateValue = 0,
};

enum : int8_t {
    DELT_STATE_RUNNING = 0,
    DELT_STATE_COMPLETED = 1,
};

// DeltDsUsRecord, the answer to ADSL_IOC_GET_ACTPSD and ADSL_IOC_GET_ACTATP.
enum : uint32_t {
    kDeltDsUsRecordSize = 8,
    kDeltDsUsDownstream = 0,  // f32
    kDeltDsUsUpstream = 4,  // f32
};

// HlinScaleRecord, the answer to ADSL_IOC_GET_HLINSC.
enum : uint32_t {
    kHlinScaleRecordSize = 4,
    kHlinScaleScale = 0,  // u16; bytes 2 and 3 are not read
};

// HlinRecord, the answer to ADSL_IOC_GET_HLIN: pair k is two f32 at 8k and
// 8k + 4, so the pairs are one run of 2 x 512 f32 from offset 0.
enum : uint32_t {
    kHlinRecordSize = 4104,
    kHlinPairs = 0,  // 512 pairs of f32
    kHlinValuesPerPair = 2,
    kHlinValueWidth = 4,
    kHlinPairCount = 4096,  // f32; bytes 4100 to 4103 are not read
};

// ToneValueRecord, the answer to ADSL_IOC_GET_QLN and ADSL_IOC_GET_SNR.
enum : uint32_t {
    kToneValueRecordSize = 2052,
    kToneValueCount = 0,  // f32
    kToneValueEntries = 4,  // 512 x f32
    kToneValueWidth = 4,
};

// BitsRecord, the answer to ADSL_IOC_GET_BITS. Its count is stored low byte
// first whatever the processor's byte order.
enum : uint32_t {
    kBitsRecordSize = 514,
    kBitsCountLow = 0,  // u8
    kBitsCountHigh = 1,  // u8
    kBitsEntries = 2,  // 512 x i8
    kBitsEntryWidth = 1,
};

// GainsRecord, the answer to ADSL_IOC_GET_GAINS.
enum : uint32_t {
    kGainsRecordSize = 1026,
    kGainsCount = 0,  // u16
    kGainsEntries = 2,  // 512 x u16
    kGainsEntryWidth = 2,
};

// The records are large enough for every entry the printers may read.
static_assert(kHlinPairs + DELT_MAX_ENTRIES * kHlinValuesPerPair * kHlinValueWidth <= kHlinPairCount, "HLIN pairs");
static_assert(kHlinPairCount + sizeof(float) <= kHlinRecordSize, "HLIN pair count");
static_assert(kToneValueEntries + DELT_MAX_ENTRIES * kToneValueWidth <= kToneValueRecordSize, "tone values");
static_assert(kBitsEntries + DELT_MAX_ENTRIES * kBitsEntryWidth <= kBitsRecordSize, "bits");
static_assert(kGainsEntries + DELT_MAX_ENTRIES * kGainsEntryWidth <= kGainsRecordSize, "gains");

// Prints a record of the data set's size; `text` is the row's format or label.
typedef void (*DataSetPrinter)(const unsigned char* record, const char* text);

struct DeltDataSet {
    const char* name;  // the value --show accepts
    unsigned long request;
    uint32_t recordSize;
    const char* text;
    DataSetPrinter print;
    // The text ends in a comma so that the full dump runs on into the next
    // data set; named alone, the data set gets a line end after it.
    bool lineEndWhenAlone;
};

// In the order the data sets are dumped and printed.
extern const DeltDataSet kDeltDataSets[];
extern const size_t kDeltDataSetCount;

// Sends the data set's request with a cleared record of its size and prints
// the answer. Returns false, having printed nothing, when the request fails
// or no memory could be had for the record.
bool DumpDataSet(int device, const DeltDataSet& dataSet);

void PrintDeltState(const unsigned char* record);

#endif
