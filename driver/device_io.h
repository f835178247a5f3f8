// The only calls into the operating system for the device. A test build may
// replace this one file to run the tool against an in-memory driver.
#ifndef KELVORN_DRIVER_DEVICE_IO_H
#define KELVORN_DRIVER_DEVICE_IO_H

// Opens the device node as a stream in read mode and returns its descriptor,
// or -1 with errno set. The stream is never closed.
int DeviceOpen(const char* path);

// ioctl(device, code, argument); `argument` is a DriverRequest or null.
int DeviceIoctl(int device, unsigned long code, void* argument);

#endif
