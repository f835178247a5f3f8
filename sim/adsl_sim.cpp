// A stand-in for the ADSL line driver, preloaded into the unmodified tool.
// It answers opens of /dev/adsl0, ioctls on the streams it handed out and
// sysinfo from a scenario file, and logs every request it receives. Every
// other call goes through to the C library. What the scenario holds comes
// from the scenario reader; this file is the calls and the log. For a
// program that waits on the line test it can also keep the clock. See
// sim/README.md.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/times.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/sysinfo.h>

#include "sim/scenario_reader.h"

namespace {

const char kDevicePath[] = "/dev/adsl0";
const int kMaxDevices = 64;
// The test states of the DELT_STATUS byte.
const unsigned char kTestRunning = 0;
const unsigned char kTestCompleted = 1;

// The scenario as read, and what the driver has done with it so far.
struct Simulator {
    bool loaded;
    bool active;
    Scenario scenario;
    int openErrno;  // the scenario's, until a broken driver's open fails
    int devices[kMaxDevices];
    int deviceCount;
    uint32_t garbageState;
};

Simulator g_sim;

// The clock of a program that waits: with KELVORN_SIM_CLOCK set to a count
// of clock ticks, `times` reads that count plus the ticks of every second
// slept since, and `sleep` moves the count on and returns at once, so that
// a wait of a minute takes no time. The count wraps as the kernel's does.
struct Clock {
    bool read;
    bool simulated;
    unsigned long ticks;
};

Clock g_clock;

// A program under an emulator that starts host programs (the tests' stand-in
// for an installed kelvorn is a host script) must not hand them a preload
// of the guest's: with KELVORN_SIM_UNSET_PRELOAD set the simulator takes
// LD_PRELOAD out of its program's environment once it is loaded.
__attribute__((constructor)) void UnsetPreload()
{
    const char* unset = getenv("KELVORN_SIM_UNSET_PRELOAD");
    if (unset != nullptr && *unset != '\0')
        unsetenv("LD_PRELOAD");
}

template <typename Function>
Function RealFunction(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

[[noreturn]] void Die(int line, const char* what, const char* detail)
{
    const char* path = getenv("KELVORN_SIM_SCENARIO");
    dprintf(2, "kelvorn-sim: %s:%d: %s: %s\n", path ? path : "?", line, what, detail);
    _exit(98);
}

uint32_t Random()
{
    // xorshift32: the same seed gives the same run on every machine.
    uint32_t x = g_sim.garbageState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    g_sim.garbageState = x;
    return x;
}

void Log(const char* format, ...)
{
    const char* path = getenv("KELVORN_SIM_LOG");
    if (path == nullptr || *path == '\0')
        return;
    char line[256];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    if (write(fd, line, length) < 0) {
        // Nothing to do: the log is for the tests, which will notice.
    }
    close(fd);
}

// dev/bench leaves this and HandleRequest out of the tool's instruction
// count by their names: the driver's work is not the tool's.
void LoadScenario()
{
    if (g_sim.loaded)
        return;
    g_sim.loaded = true;
    const char* path = getenv("KELVORN_SIM_SCENARIO");
    if (path == nullptr || *path == '\0')
        return;
    g_sim.active = true;
    // The scenario is a file like any other, not the device: the real fopen.
    auto realFopen = RealFunction<FILE* (*)(const char*, const char*)>("fopen");
    FILE* file = realFopen(path, "r");
    if (file == nullptr)
        Die(0, "cannot read the scenario", strerror(errno));
    ScenarioError error;
    if (!ReadScenario(file, MachineIsBigEndian(), &g_sim.scenario, &error))
        Die(error.line, error.what, error.detail);
    fclose(file);
    g_sim.openErrno = g_sim.scenario.openErrno;
    // xorshift32 never leaves a state of zero.
    g_sim.garbageState = g_sim.scenario.garbageSeed | 1u;
}

// Reads KELVORN_SIM_CLOCK once; a value that is not a number is a mistake
// of the test that set it.
Clock* TheClock()
{
    if (g_clock.read)
        return &g_clock;
    g_clock.read = true;
    const char* start = getenv("KELVORN_SIM_CLOCK");
    if (start == nullptr || *start == '\0')
        return &g_clock;
    char* end = nullptr;
    errno = 0;
    g_clock.ticks = strtoul(start, &end, 10);
    if (*end != '\0' || errno != 0 || *start == '-') {
        dprintf(2, "kelvorn-sim: KELVORN_SIM_CLOCK=%s: not a count of clock ticks\n", start);
        _exit(98);
    }
    g_clock.simulated = true;
    return &g_clock;
}

bool IsDevice(int fd)
{
    for (int i = 0; i < g_sim.deviceCount; ++i) {
        if (g_sim.devices[i] == fd)
            return true;
    }
    return false;
}

FILE* OpenDevice(FILE* (*realFopen)(const char*, const char*), const char* mode)
{
    if (g_sim.scenario.garbage && Random() % 16 == 0)
        g_sim.openErrno = ENOENT;
    if (g_sim.openErrno != 0) {
        Log("open %s errno=%d\n", kDevicePath, g_sim.openErrno);
        errno = g_sim.openErrno;
        return nullptr;
    }
    // Any real stream will do: it only has to carry a descriptor for ioctl.
    FILE* stream = realFopen("/dev/null", mode);
    if (stream != nullptr && g_sim.deviceCount < kMaxDevices) {
        g_sim.devices[g_sim.deviceCount] = fileno(stream);
        ++g_sim.deviceCount;
    }
    Log("open %s\n", kDevicePath);
    return stream;
}

FILE* InterceptFopen(const char* realName, const char* path, const char* mode)
{
    LoadScenario();
    auto realFopen = RealFunction<FILE* (*)(const char*, const char*)>(realName);
    if (g_sim.active && path != nullptr && strcmp(path, kDevicePath) == 0)
        return OpenDevice(realFopen, mode);
    return realFopen(path, mode);
}

// Only the bytes the scenario names, and none past the caller's length.
void Answer(const ScenarioReply& reply, unsigned char* buffer, uint32_t length)
{
    for (uint32_t i = 0; i < length && i < kMaxReply; ++i) {
        if (reply.written[i])
            buffer[i] = reply.bytes[i];
    }
}

int HandleGarbage(const char* name, const char* what, uintptr_t buffer, uint32_t length)
{
    if (Random() % 8 == 0) {
        Log("%s %s result=-1 errno=%d\n", name, what, EIO);
        errno = EIO;
        return -1;
    }
    unsigned char* bytes = reinterpret_cast<unsigned char*>(buffer);
    for (uint32_t i = 0; bytes != nullptr && i < length; ++i)
        bytes[i] = static_cast<unsigned char>(Random() >> 24);
    Log("%s %s result=0\n", name, what);
    return 0;
}

// The line test's count of status requests since its start, kept in the
// scenario's state file: a path of its own, or one beside the scenario.
void CountFilePath(char* path, size_t size)
{
    const char* file = g_sim.scenario.deltCountFile;
    const char* scenario = getenv("KELVORN_SIM_SCENARIO");
    const char* slash = strrchr(scenario, '/');
    if (file[0] == '/' || slash == nullptr)
        snprintf(path, size, "%s", file);
    else
        snprintf(path, size, "%.*s/%s", static_cast<int>(slash - scenario), scenario, file);
}

long ReadCount()
{
    char path[512];
    CountFilePath(path, sizeof path);
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return 0;
    char digits[24] = {};
    ssize_t got = read(fd, digits, sizeof digits - 1);
    close(fd);
    if (got <= 0)
        return 0;
    return strtol(digits, nullptr, 10);
}

void WriteCount(long count)
{
    char path[512];
    CountFilePath(path, sizeof path);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        Die(0, "cannot write the line test's state file", strerror(errno));
    char digits[24];
    int length = snprintf(digits, sizeof digits, "%ld\n", count);
    if (write(fd, digits, length) != length)
        Die(0, "cannot write the line test's state file", strerror(errno));
    close(fd);
}

// A start sets the count back; each status request reads running until the
// scenario's number of them has been answered, then completed.
void AnswerLineTest(int index, unsigned char* buffer, uint32_t length)
{
    const char* name = kSimRequests[index].name;
    if (strcmp(name, "DELT_START") == 0) {
        WriteCount(0);
    } else if (strcmp(name, "DELT_STATUS") == 0) {
        long count = ReadCount();
        WriteCount(count + 1);
        if (buffer != nullptr && length > 0)
            buffer[0] = count < g_sim.scenario.deltRunningReads ? kTestRunning : kTestCompleted;
    }
}

// A driver that hangs in a request: logged before the wait, so that a test
// sees which request its program was stopped in.
void HangIfAsked(const char* name, const ScenarioReply& reply)
{
    if (reply.hangSeconds <= 0)
        return;
    Log("%s hangs %ld s\n", name, reply.hangSeconds);
    unsigned int left = static_cast<unsigned int>(reply.hangSeconds);
    while (left > 0)
        left = sleep(left);
}

int HandleRequest(unsigned long code, void* argument)
{
    int index = SimRequestOfCode(code);
    char name[32];
    if (index >= 0)
        snprintf(name, sizeof name, "%s", kSimRequests[index].name);
    else
        snprintf(name, sizeof name, "0x%lx", code);
    bool takesBuffer = index >= 0 && kSimRequests[index].kind == SIM_ARG_BUFFER;

    char what[64];
    uint32_t length = 0;
    uintptr_t data = 0;
    if (argument == nullptr) {
        snprintf(what, sizeof what, "null");
    } else {
        // The request record as the driver reads it: a 32-bit length, then a
        // pointer-wide data word.
        struct {
            uint32_t length;
            uintptr_t data;
        } request;
        memcpy(&request, argument, sizeof request);
        length = request.length;
        data = request.data;
        if (takesBuffer)
            snprintf(what, sizeof what, "length=%u buffer", length);
        else
            snprintf(what, sizeof what, "length=%u value=0x%08lx", length, static_cast<unsigned long>(data));
    }

    if (g_sim.scenario.garbage) {
        // Random bytes go only where the caller gave a buffer.
        uintptr_t buffer = 0;
        if (takesBuffer)
            buffer = data;
        return HandleGarbage(name, what, buffer, length);
    }
    if (index < 0) {
        Log("%s %s result=0\n", name, what);
        return 0;
    }
    const ScenarioReply& reply = g_sim.scenario.replies[index];
    HangIfAsked(name, reply);
    if (reply.failErrno != 0) {
        Log("%s %s result=-1 errno=%d\n", name, what, reply.failErrno);
        errno = reply.failErrno;
        return -1;
    }
    unsigned char* buffer = nullptr;
    if (takesBuffer && data != 0)
        buffer = reinterpret_cast<unsigned char*>(data);
    if (buffer != nullptr)
        Answer(reply, buffer, length);
    if (g_sim.scenario.deltCompletes)
        AnswerLineTest(index, buffer, length);
    Log("%s %s result=0\n", name, what);
    return 0;
}

int InterceptIoctl(const char* realName, int fd, unsigned long code, void* argument)
{
    LoadScenario();
    if (g_sim.active && IsDevice(fd))
        return HandleRequest(code, argument);
    auto realIoctl = RealFunction<int (*)(int, unsigned long, void*)>(realName);
    if (realIoctl == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return realIoctl(fd, code, argument);
}

}  // namespace

extern "C" {

FILE* fopen(const char* path, const char* mode)
{
    return InterceptFopen("fopen", path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    return InterceptFopen("fopen64", path, mode);
}

int ioctl(int fd, unsigned long code, ...) noexcept
{
    va_list args;
    va_start(args, code);
    void* argument = va_arg(args, void*);
    va_end(args);
    return InterceptIoctl("ioctl", fd, code, argument);
}

// The name 32-bit C libraries use when time_t is 64 bits wide.
int __ioctl_time64(int fd, unsigned long code, ...)
{
    va_list args;
    va_start(args, code);
    void* argument = va_arg(args, void*);
    va_end(args);
    return InterceptIoctl("__ioctl_time64", fd, code, argument);
}

int sysinfo(struct sysinfo* info) noexcept
{
    LoadScenario();
    auto realSysinfo = RealFunction<int (*)(struct sysinfo*)>("sysinfo");
    int result = realSysinfo(info);
    if (g_sim.active && g_sim.scenario.haveUptime && info != nullptr)
        info->uptime = g_sim.scenario.uptime;
    if (g_sim.active && g_sim.scenario.garbage && info != nullptr)
        info->uptime = static_cast<int32_t>(Random());
    return result;
}

clock_t times(struct tms* buffer) noexcept
{
    auto realTimes = RealFunction<clock_t (*)(struct tms*)>("times");
    clock_t real = realTimes(buffer);
    Clock* clock = TheClock();
    if (!clock->simulated)
        return real;
    return static_cast<clock_t>(clock->ticks);
}

unsigned int sleep(unsigned int seconds)
{
    Clock* clock = TheClock();
    if (!clock->simulated)
        return RealFunction<unsigned int (*)(unsigned int)>("sleep")(seconds);
    clock->ticks += static_cast<unsigned long>(seconds) * static_cast<unsigned long>(sysconf(_SC_CLK_TCK));
    return 0;
}

}  // extern "C"
