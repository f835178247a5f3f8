// The line test's data sets: their driver records, the request that fills
// each, the lines printed, and the printers. A printer reads only the bytes
// of its record, so it can be handed any buffer of exactly the record's size.
//
// kelvorn-export reads the dumps and the test state back: their texts stand
// here once, as macros and lists of rows that each program expands into the
// columns it needs. The printers declared at the end are kelvorn's, defined
// in delt_dumps.cpp; kelvorn-export expands the rows and calls none of them.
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

// The test state lines. After the not-started one kelvorn writes its line end
// and a blank, DELT_NOT_STARTED_BLANK.
#define DELT_STATE_PREFIX "DELT: "
#define DELT_RUNNING DELT_STATE_PREFIX "Running."
#define DELT_COMPLETED DELT_STATE_PREFIX "Completed."
#define DELT_NOT_STARTED "ERROR!You must starting DELT test first."
#define DELT_NOT_STARTED_BLANK " "
#define DELT_NOT_STARTED_END "\n" DELT_NOT_STARTED_BLANK
// Each state line and the name kelvorn-export gives the state.
#define DELT_STATES(X) X(DELT_RUNNING, "running") X(DELT_COMPLETED, "completed") X(DELT_NOT_STARTED, "not_started")

// What --start and --show print when they fail.
#define DELT_START_FAILED "start adsl delt fail."
#define DELT_NO_DATA_SET_START "Ambiguous command!"
#define DELT_NO_DATA_SET DELT_NO_DATA_SET_START "see cmd help\n"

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

// The data sets in the order they are dumped and printed:
//   SUMMARY(id, name, request, record size, format, printer, line end when
//           alone, export name, member)
//     a set of one or two figures; the three print on one line, so the first
//     two formats end in a comma and, named alone, get a line end after it;
//   TONES(id, name, request, record size, label, printer, export name,
//         values per tone, lowest and highest value)
//     a value (HLIN: a pair) per tone, on a line of its own, each within
//     the range of the record's field.
// `name` is the value --show takes; kelvorn prints with the columns up to
// the printer's. kelvorn-export reads the lines back with the rest: it keeps
// a summary set's figures in the DeltResults `member` (down, then up, in the
// order of the format's conversions) and a tone set's values, and writes
// both under the export name. How it draws and names them beyond that is
// its own, in tables keyed by `id`.
#define DELT_DATA_SETS(SUMMARY, TONES)                                                                            \
    SUMMARY(ACTPSD, "actpsd", ADSL_IOC_GET_ACTPSD, kDeltDsUsRecordSize, "ACTPSDds=%d,ACTPSDus=%d,", PrintDsUs,    \
            true, "actpsd_dbm_per_hz", actpsd)                                                                    \
    SUMMARY(ACTATP, "actatp", ADSL_IOC_GET_ACTATP, kDeltDsUsRecordSize, "ACTATPds=%d,ACTATPus=%d,", PrintDsUs,    \
            true, "actatp_dbm", actatp)                                                                           \
    SUMMARY(HLINSC, "hlinscale", ADSL_IOC_GET_HLINSC, kHlinScaleRecordSize, "HLINSCds=%d\n", PrintHlinScale,      \
            false, "hlin_scale", hlinScale)                                                                       \
    TONES(HLIN, "hlin", ADSL_IOC_GET_HLIN, kHlinRecordSize, "HLINpsds=", PrintHlin, "hlin", kHlinValuesPerPair,     \
          INT32_MIN, INT32_MAX)                                                                                   \
    TONES(QLN, "qln", ADSL_IOC_GET_QLN, kToneValueRecordSize, "QLNpsds=", PrintToneValues, "qln_dbm_per_hz", 1,    \
          INT32_MIN, INT32_MAX)                                                                                   \
    TONES(SNR, "snr", ADSL_IOC_GET_SNR, kToneValueRecordSize, "SNRpsds=", PrintToneValues, "snr_db", 1, INT32_MIN, \
          INT32_MAX)                                                                                              \
    TONES(BITS, "bits", ADSL_IOC_GET_BITS, kBitsRecordSize, "BITSpsds=", PrintBits, "bits", 1, INT8_MIN, INT8_MAX) \
    TONES(GAINS, "gains", ADSL_IOC_GET_GAINS, kGainsRecordSize, "GAINSpsds=", PrintGains, "gains", 1, 0,           \
          UINT16_MAX)

// Prints a record of the data set's size; `text` is the row's format or label.
typedef void (*DataSetPrinter)(const unsigned char* record, const char* text);

struct DeltDataSet {
    const char* name;  // the value --show accepts
    unsigned long request;
    uint32_t recordSize;
    const char* text;
    DataSetPrinter print;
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
