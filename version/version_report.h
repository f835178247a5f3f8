// The version records and their printers. A printer reads only the bytes of
// its record, so it can be called on a buffer of exactly the record's size.
#ifndef KELVORN_VERSION_VERSION_REPORT_H
#define KELVORN_VERSION_VERSION_REPORT_H

#include <cstdint>

// VersionRecord, the answer to ADSL_IOC_GET_VERSION.
enum : uint32_t {
    kVersionRecordSize = 19,
    kVersionPlatform = 0,  // text
    kVersionPlatformWidth = 10,
    kVersionFirmware = 10,  // text
    kVersionFirmwareWidth = 9,
};

// DriverVersionRecord, the answer to ADSL_IOC_GET_DRV_VERSION: one text.
enum : uint32_t {
    kDriverVersionRecordSize = 9,
    kDriverVersionText = 0,
    kDriverVersionTextWidth = 9,
};

static_assert(kVersionPlatform + kVersionPlatformWidth == kVersionFirmware, "fields follow each other");
static_assert(kVersionFirmware + kVersionFirmwareWidth == kVersionRecordSize, "the firmware text ends the record");

void PrintFirmwareVersion(const unsigned char* versionRecord);
void PrintPlatformVersion(const unsigned char* versionRecord);
void PrintDriverVersion(const unsigned char* driverVersionRecord);

#endif
