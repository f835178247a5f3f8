// One printer of a driver record, given the record's bytes in a heap buffer
// of exactly the record's size, so that any read past the record is caught.
// The input's first byte picks the printer's variant (the info option, say);
// the rest fills the record, zero-padded when short. KELVORN_FUZZ_RECORD
// names the printer this build of the target exercises.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "delt/delt_dumps.h"
#include "fuzz_driver.h"
#include "info/info_report.h"
#include "version/version_report.h"

namespace {

struct RecordTarget {
    const char* name;
    size_t size;
    void (*print)(const unsigned char* record, uint8_t variant);
};

void PrintState(const unsigned char* record, uint8_t variant)
{
    PrintStateSummary(record, static_cast<InfoOption>(variant % 3));
}

void PrintDetail(const unsigned char* record, uint8_t variant)
{
    PrintLineDetail(record, variant % 2 == 0 ? INFO_SHOW : INFO_STATS);
}

void PrintHistory(const unsigned char* record, uint8_t variant)
{
    // The byte repeated in all four makes uptimes of every size, negative ones too.
    PrintErrHistory(record, static_cast<int32_t>(variant * 0x01010101u));
}

void PrintTestState(const unsigned char* record, uint8_t)
{
    PrintDeltState(record);
}

void PrintVersionRecord(const unsigned char* record, uint8_t variant)
{
    if (variant % 2 == 0)
        PrintFirmwareVersion(record);
    else
        PrintPlatformVersion(record);
}

void PrintDriverVersionRecord(const unsigned char* record, uint8_t)
{
    PrintDriverVersion(record);
}

const RecordTarget kTargets[] = {
    {"state_summary", kLineStateRecordSize, PrintState},
    {"line_detail", kLineInfoRecordSize, PrintDetail},
    {"err_history", kErrHistoryRecordSize, PrintHistory},
    {"delt_state", kDeltStateRecordSize, PrintTestState},
    {"version_record", kVersionRecordSize, PrintVersionRecord},
    {"driver_version", kDriverVersionRecordSize, PrintDriverVersionRecord},
};

// A line-test data set: "delt_" and the name --show takes, printed by its
// own row of the data-set table.
const DeltDataSet* g_dataSet;

void PrintDataSet(const unsigned char* record, uint8_t)
{
    g_dataSet->print(record, g_dataSet->text);
}

RecordTarget FindTarget()
{
    for (const RecordTarget& target : kTargets) {
        if (strcmp(target.name, KELVORN_FUZZ_RECORD) == 0)
            return target;
    }
    for (size_t i = 0; i < kDeltDataSetCount; ++i) {
        const DeltDataSet& dataSet = kDeltDataSets[i];
        if (strncmp(KELVORN_FUZZ_RECORD, "delt_", 5) == 0 && strcmp(dataSet.name, &KELVORN_FUZZ_RECORD[5]) == 0) {
            g_dataSet = &dataSet;
            return {KELVORN_FUZZ_RECORD, dataSet.recordSize, PrintDataSet};
        }
    }
    abort();
}

const RecordTarget* Selected()
{
    static const RecordTarget target = FindTarget();
    return &target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const RecordTarget* target = Selected();
    unsigned char* record = static_cast<unsigned char*>(calloc(1, target->size));
    size_t bytes = size - 1 < target->size ? size - 1 : target->size;
    memcpy(record, data + 1, bytes);
    target->print(record, data[0]);
    free(record);
    return 0;
}
