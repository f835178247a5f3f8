#include "delt/delt_command.h"

#include <cstdio>
#include <cstring>

#include "cmd/option_lookup.h"
#include "delt/delt_dumps.h"
#include "driver/adsl_driver.h"

static int32_t StartTest(int device, const OptionArg& start)
{
    if (start.valueCount != 0)
        return RET_BAD_PARAMETER;
    if (SendNullRequest(device, ADSL_IOC_DELT_START))
        return RET_OK;
    puts(DELT_START_FAILED);
    return RET_DRIVER_ERROR;
}

static int32_t ReportTestState(int device, const OptionArg& status)
{
    if (status.valueCount != 0)
        return RET_BAD_PARAMETER;
    unsigned char record[kDeltStateRecordSize] = {};
    if (!SendBufferRequest(device, ADSL_IOC_DELT_STATUS, record, sizeof record))
        return RET_DRIVER_ERROR;
    PrintDeltState(record);
    return RET_OK;
}

// No value dumps every data set, one value the data set of that name; two or
// more values, or a name that matches none, select nothing.
static bool IsSelected(const DeltDataSet& dataSet, const OptionArg& show)
{
    return show.valueCount == 0 || (show.valueCount == 1 && strcmp(show.values[0], dataSet.name) == 0);
}

static int32_t ShowDataSets(int device, const OptionArg& show)
{
    bool shown = false;
    for (size_t i = 0; i < kDeltDataSetCount; ++i) {
        const DeltDataSet& dataSet = kDeltDataSets[i];
        if (!IsSelected(dataSet, show))
            continue;
        shown = true;
        // What earlier data sets printed stays; later ones are not requested.
        if (!DumpDataSet(device, dataSet))
            return RET_DRIVER_ERROR;
        if (dataSet.lineEndWhenAlone && show.valueCount == 1)
            putchar('\n');
    }
    if (shown)
        return RET_OK;
    puts(DELT_NO_DATA_SET);
    return RET_BAD_PARAMETER;
}

static const struct {
    const char* word;
    int32_t (*run)(int device, const OptionArg& option);
} kDeltOptions[] = {
    {"--start", StartTest},
    {"--status", ReportTestState},
    {"--show", ShowDataSets},
};

// Opens the device before looking at any option, and acts on the first
// option only.
int32_t QOR_KELVORN_DeltProc(OptionArg* options, int32_t)
{
    int device = OpenAdslDevice();
    if (device < 0)
        return RET_DRIVER_ERROR;
    const OptionArg& first = options[0];
    const auto* known = FindOption(first.name, kDeltOptions);
    if (known == nullptr)
        return RET_BAD_PARAMETER;
    return known->run(device, first);
}
