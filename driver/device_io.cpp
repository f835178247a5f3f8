/*
 * Opens the device node through a stdio stream and passes requests on to ioctl.
 */
#include "driver/device_io.h"

#include <cstdio>
#include <sys/ioctl.h>

int DeviceOpen(const char* path)
{
    FILE* stream = fopen(path, "r");
    return stream == nullptr ? -1 : fileno(stream);
}

int DeviceIoctl(int device, unsigned long code, void* argument)
{
    return ioctl(device, code, argument);
}
