// The version records, the lines printed from them, and their printers. A
// printer reads only the bytes of its record, so it can be called on a buffer
// of exactly the record's size.
//
// kelvorn-export reads the version lines back: their texts stand here once.
// The printers declared at the end are kelvorn's; kelvorn-export calls none
// of them.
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

// Each line is a label and a text of the record; `text` is the conversion
// that prints it. fwversion prints the firmware text twice, the second time
// under the driver's other label.
#define FIRMWARE_VERSION_LABEL "ADSL FirmwareVersion : "
#define FIRMWARE_VERSION_LINE(text) FIRMWARE_VERSION_LABEL text " \n"
#define FIRMWARE_AGAIN_LINE(text) "ADSL DRV: version : " text "\n"
#define DRIVER_VERSION_LABEL "ADSL DRV: version - "
#define DRIVER_VERSION_LINE(text) DRIVER_VERSION_LABEL text "\n"
#define PLATFORM_VERSION_LABEL "kelvorn version - QOR v"
#define PLATFORM_VERSION_LINE(text) PLATFORM_VERSION_LABEL text "\n"

// What each command prints when its request fails; they share the first word.
#define VERSION_FAILED_PREFIX "Get "
#define FIRMWARE_VERSION_FAILED VERSION_FAILED_PREFIX "fwversion failed"
#define DRIVER_VERSION_FAILED VERSION_FAILED_PREFIX "driverversion failed"
#define PLATFORM_VERSION_FAILED VERSION_FAILED_PREFIX "version failed"

void PrintFirmwareVersion(const unsigned char* versionRecord);
void PrintPlatformVersion(const unsigned char* versionRecord);
void PrintDriverVersion(const unsigned char* driverVersionRecord);

#endif
