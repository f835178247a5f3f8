// One printer of a driver record, given the record's bytes in a heap buffer
// of exactly the record's size, so that any read past the record is caught.
// The input's first byte picks the printer's variant (the info option, say);
// the rest fills the record, zero-padded when short. KELVORN_FUZZ_RECORD
// names the printer this build of the target exercises.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_driver.h"
#include "info/info_report.h"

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

const RecordTarget kTargets[] = {
    {"state_summary", kLineStateRecordSize, PrintState},
    {"line_detail", kLineInfoRecordSize, PrintDetail},
    {"err_history", kErrHistoryRecordSize, PrintHistory},
};

const RecordTarget* Selected()
{
    for (const RecordTarget& target : kTargets) {
        if (strcmp(target.name, KELVORN_FUZZ_RECORD) == 0)
            return &target;
    }
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceToolOutput();
    return 0;
}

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
