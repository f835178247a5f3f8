#include "info/info_command.h"

#include <cstdlib>

#include "cmd/option_lookup.h"
#include "driver/adsl_driver.h"
#include "info/info_report.h"

struct InfoReport {
    unsigned long request;
    uint32_t recordSize;
    void (*print)(const unsigned char* record, InfoOption option);
};

// In the order they are requested; each option runs the first few.
static const InfoReport kInfoReports[] = {
    {ADSL_IOC_GET_STATE, kLineStateRecordSize, PrintStateSummary},
    {ADSL_IOC_GET_LINE_INFO, kLineInfoRecordSize, PrintLineDetail},
    {ADSL_IOC_GET_ERR_HISTORY, kErrHistoryRecordSize, PrintErrHistorySinceBoot},
};

static const struct {
    const char* word;
    InfoOption option;
    int reports;
} kInfoOptions[] = {
    {"--state", INFO_STATE, 1},
    {"--show", INFO_SHOW, 2},
    {"--stats", INFO_STATS, 3},
};

// Each record is printed as it arrives and released before the next request,
// so a failure leaves the earlier reports printed.
static int32_t RunReports(int device, InfoOption option, int reports)
{
    for (int i = 0; i < reports; ++i) {
        const InfoReport& report = kInfoReports[i];
        unsigned char* record = FetchRecord(device, report.request, report.recordSize);
        if (record == nullptr)
            return RET_DRIVER_ERROR;
        report.print(record, option);
        free(record);
    }
    return RET_OK;
}

// Acts on the first option only; the ones after it are ignored.
int32_t QOR_KELVORN_InfoProc(OptionArg* options, int32_t)
{
    int device = OpenAdslDevice();
    if (device < 0)
        return RET_DRIVER_ERROR;
    const OptionArg& first = options[0];
    const auto* known = FindOption(first.name, kInfoOptions);
    if (known == nullptr || first.valueCount != 0)
        return RET_BAD_PARAMETER;
    return RunReports(device, known->option, known->reports);
}
