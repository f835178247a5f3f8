#include "version/version_commands.h"

#include <cstdio>
#include <cstdlib>

#include "driver/adsl_driver.h"
#include "version/version_report.h"

// A driver may fill a text field to its last byte with no NUL, so every text
// is printed with its field width as the precision: the output stops at the
// NUL or at the end of the field, whichever comes first.

static const char* TextField(const unsigned char* record, uint32_t offset)
{
    return reinterpret_cast<const char*>(record + offset);
}

void PrintFirmwareVersion(const unsigned char* versionRecord)
{
    // The firmware text goes on both lines, the second under the driver label.
    const int width = kVersionFirmwareWidth;
    const char* firmware = TextField(versionRecord, kVersionFirmware);
    printf(FIRMWARE_VERSION_LINE("%.*s") FIRMWARE_AGAIN_LINE("%.*s"), width, firmware, width, firmware);
}

void PrintPlatformVersion(const unsigned char* versionRecord)
{
    printf(PLATFORM_VERSION_LINE("%.*s"), static_cast<int>(kVersionPlatformWidth),
           TextField(versionRecord, kVersionPlatform));
}

void PrintDriverVersion(const unsigned char* driverVersionRecord)
{
    printf(DRIVER_VERSION_LINE("%.*s"), static_cast<int>(kDriverVersionTextWidth),
           TextField(driverVersionRecord, kDriverVersionText));
}

// fwversion and version ask for the same record and print different fields.
static int32_t ReportVersionRecord(void (*print)(const unsigned char*), const char* failure)
{
    int device = OpenAdslDevice();
    if (device < 0)
        return RET_DRIVER_ERROR;
    // Cleared, so that bytes the driver leaves unwritten print as nothing.
    unsigned char record[kVersionRecordSize] = {};
    if (!SendBufferRequest(device, ADSL_IOC_GET_VERSION, record, sizeof record)) {
        puts(failure);
        return RET_DRIVER_ERROR;
    }
    print(record);
    return RET_OK;
}

int32_t QOR_KELVORN_FirmwareVersionProc(OptionArg*, int32_t)
{
    return ReportVersionRecord(PrintFirmwareVersion, FIRMWARE_VERSION_FAILED);
}

int32_t QOR_KELVORN_VersionProc(OptionArg*, int32_t)
{
    return ReportVersionRecord(PrintPlatformVersion, PLATFORM_VERSION_FAILED);
}

int32_t QOR_KELVORN_DriverVersionProc(OptionArg*, int32_t)
{
    int device = OpenAdslDevice();
    if (device < 0)
        return RET_DRIVER_ERROR;
    // No buffer counts as a failed request.
    unsigned char* record = FetchRecord(device, ADSL_IOC_GET_DRV_VERSION, kDriverVersionRecordSize);
    if (record == nullptr) {
        puts(DRIVER_VERSION_FAILED);
        return RET_DRIVER_ERROR;
    }
    PrintDriverVersion(record);
    free(record);
    return RET_OK;
}
