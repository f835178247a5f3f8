// A stand-in for the ADSL line driver, preloaded into the unmodified tool.
// It answers opens of /dev/adsl0, ioctls on the streams it handed out and
// sysinfo from a scenario file, and logs every request it receives. Every
// other call goes through to the C library. See sim/README.md.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/sysinfo.h>

namespace {

const char kDevicePath[] = "/dev/adsl0";
const size_t kMaxReply = 8192;
const int kMaxDevices = 64;

enum ArgumentKind { ARG_NULL, ARG_IMMEDIATE, ARG_BUFFER };

struct RequestInfo {
    const char* name;
    unsigned long code;
    ArgumentKind kind;
};

// The driver's requests as the tool's interface document gives them.
const RequestInfo kRequests[] = {
    {"GET_QLN", 184919, ARG_BUFFER},
    {"GET_SNR", 184921, ARG_BUFFER},
    {"BEGIN", 184952, ARG_IMMEDIATE},
    {"END", 184953, ARG_NULL},
    {"CONNECT", 184954, ARG_IMMEDIATE},
    {"GET_STATE", 184955, ARG_BUFFER},
    {"GET_LINE_INFO", 184956, ARG_BUFFER},
    {"GET_ERR_HISTORY", 184957, ARG_BUFFER},
    {"DELT_START", 184958, ARG_NULL},
    {"DELT_STATUS", 184959, ARG_BUFFER},
    {"GET_HLINSC", 184960, ARG_BUFFER},
    {"GET_HLIN", 184961, ARG_BUFFER},
    {"GET_ACTATP", 184962, ARG_BUFFER},
    {"GET_ACTPSD", 184963, ARG_BUFFER},
    {"GET_BITS", 184964, ARG_BUFFER},
    {"GET_GAINS", 184965, ARG_BUFFER},
    {"GET_DRV_VERSION", 184966, ARG_BUFFER},
    {"GET_VERSION", 184967, ARG_BUFFER},
};
const int kRequestCount = sizeof kRequests / sizeof kRequests[0];

struct Reply {
    unsigned char bytes[kMaxReply];
    bool written[kMaxReply];
    int failErrno;  // 0: the request succeeds
};

struct Scenario {
    bool loaded;
    bool active;
    int openErrno;  // 0: the device opens
    bool haveUptime;
    long uptime;
    Reply replies[kRequestCount];
    int devices[kMaxDevices];
    int deviceCount;
    // A broken driver: random bytes in every buffer, random failures.
    bool garbage;
    uint32_t garbageState;
};

Scenario g_scenario;

const struct {
    const char* name;
    int value;
} kErrnoNames[] = {
    {"EPERM", EPERM}, {"ENOENT", ENOENT}, {"EIO", EIO}, {"ENXIO", ENXIO},
    {"EBADF", EBADF}, {"EAGAIN", EAGAIN}, {"ENOMEM", ENOMEM}, {"EACCES", EACCES},
    {"EFAULT", EFAULT}, {"EBUSY", EBUSY}, {"ENODEV", ENODEV}, {"EINVAL", EINVAL},
    {"ENOTTY", ENOTTY}, {"ENOSYS", ENOSYS}, {"ETIMEDOUT", ETIMEDOUT},
};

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
    uint32_t x = g_scenario.garbageState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    g_scenario.garbageState = x;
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

int FindRequest(const char* name)
{
    if (strncmp(name, "ADSL_IOC_", 9) == 0)
        name += 9;
    for (int i = 0; i < kRequestCount; ++i) {
        if (strcmp(kRequests[i].name, name) == 0)
            return i;
    }
    return -1;
}

int RequestIndexOfCode(unsigned long code)
{
    for (int i = 0; i < kRequestCount; ++i) {
        if (kRequests[i].code == code)
            return i;
    }
    return -1;
}

int ParseErrno(int line, const char* word)
{
    if (word == nullptr)
        Die(line, "missing errno", "");
    for (const auto& known : kErrnoNames) {
        if (strcmp(known.name, word) == 0)
            return known.value;
    }
    char* end;
    long value = strtol(word, &end, 0);
    if (*end != '\0' || value <= 0)
        Die(line, "unknown errno", word);
    return static_cast<int>(value);
}

struct FieldType {
    const char* name;
    int width;
    bool isFloat;
    bool littleEndian;  // stored low byte first whatever the machine
};

const FieldType kFieldTypes[] = {
    {"u8", 1, false, false}, {"i8", 1, false, false}, {"u16", 2, false, false},
    {"i16", 2, false, false}, {"u32", 4, false, false}, {"i32", 4, false, false},
    {"f32", 4, true, false}, {"u16le", 2, false, true}, {"hex", 1, false, false},
};

void Put(int line, Reply* reply, size_t offset, const void* bytes, size_t size)
{
    if (offset + size > kMaxReply)
        Die(line, "field beyond the largest reply", "");
    memcpy(reply->bytes + offset, bytes, size);
    memset(reply->written + offset, 1, size);
}

void PutNumber(int line, Reply* reply, size_t offset, const FieldType& type, const char* word, bool hex)
{
    unsigned char bytes[4];
    char* end;
    if (type.isFloat) {
        float value = strtof(word, &end);
        memcpy(bytes, &value, 4);
    } else {
        long long value = strtoll(word, &end, hex ? 16 : 0);
        uint32_t bits = static_cast<uint32_t>(value);
        uint16_t half = static_cast<uint16_t>(bits);
        uint8_t byte = static_cast<uint8_t>(bits);
        if (type.littleEndian) {
            bytes[0] = static_cast<unsigned char>(half & 0xFF);
            bytes[1] = static_cast<unsigned char>(half >> 8);
        } else if (type.width == 4) {
            memcpy(bytes, &bits, 4);
        } else if (type.width == 2) {
            memcpy(bytes, &half, 2);
        } else {
            bytes[0] = byte;
        }
    }
    if (*end != '\0' || end == word)
        Die(line, "bad value", word);
    Put(line, reply, offset, bytes, type.width);
}

// "OFFSET VALUE..." with "VALUE*N" repeating a value N times.
void PutNumbers(int line, Reply* reply, const FieldType& type, char* rest)
{
    char* word = strtok(rest, " \t");
    if (word == nullptr)
        Die(line, "missing offset", type.name);
    size_t offset = strtoul(word, nullptr, 0);
    bool any = false;
    while ((word = strtok(nullptr, " \t")) != nullptr) {
        long repeat = 1;
        char* star = strchr(word, '*');
        if (star != nullptr) {
            *star = '\0';
            repeat = strtol(star + 1, nullptr, 10);
        }
        for (long i = 0; i < repeat; ++i) {
            PutNumber(line, reply, offset, type, word, strcmp(type.name, "hex") == 0);
            offset += type.width;
        }
        any = true;
    }
    if (!any)
        Die(line, "missing value", type.name);
}

// "OFFSET WIDTH TEXT": the text, cut at WIDTH bytes, NUL-padded to WIDTH.
void PutText(int line, Reply* reply, char* rest)
{
    char* end;
    size_t offset = strtoul(rest, &end, 0);
    size_t width = strtoul(end, &end, 0);
    if (*end == ' ')
        ++end;
    unsigned char field[kMaxReply] = {};
    size_t length = strlen(end);
    memcpy(field, end, length < width ? length : width);
    Put(line, reply, offset, field, width);
}

void ParseLine(int line, char* text, Reply** current)
{
    char* newline = strpbrk(text, "\r\n");
    if (newline != nullptr)
        *newline = '\0';
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '\0' || *text == '#')
        return;
    char* rest = text + strcspn(text, " \t");
    if (*rest != '\0')
        *rest++ = '\0';
    const char* keyword = text;

    if (strcmp(keyword, "open") == 0) {
        char* what = strtok(rest, " \t");
        if (what != nullptr && strcmp(what, "fail") == 0)
            g_scenario.openErrno = ParseErrno(line, strtok(nullptr, " \t"));
        else if (what == nullptr || strcmp(what, "ok") != 0)
            Die(line, "open takes ok or fail ERRNO", what ? what : "");
        return;
    }
    if (strcmp(keyword, "garbage") == 0) {
        g_scenario.garbage = true;
        g_scenario.garbageState = static_cast<uint32_t>(strtoul(rest, nullptr, 0)) | 1u;
        return;
    }
    if (strcmp(keyword, "uptime") == 0) {
        g_scenario.haveUptime = true;
        g_scenario.uptime = strtol(rest, nullptr, 0);
        return;
    }
    if (strcmp(keyword, "reply") == 0 || strcmp(keyword, "fail") == 0) {
        char* name = strtok(rest, " \t");
        int index = name ? FindRequest(name) : -1;
        if (index < 0)
            Die(line, "unknown request", name ? name : "");
        *current = &g_scenario.replies[index];
        if (keyword[0] == 'f')
            (*current)->failErrno = ParseErrno(line, strtok(nullptr, " \t"));
        return;
    }
    if (*current == nullptr)
        Die(line, "field before any reply", keyword);
    if (strcmp(keyword, "text") == 0) {
        PutText(line, *current, rest);
        return;
    }
    for (const FieldType& type : kFieldTypes) {
        if (strcmp(keyword, type.name) == 0) {
            PutNumbers(line, *current, type, rest);
            return;
        }
    }
    Die(line, "unknown keyword", keyword);
}

void LoadScenario()
{
    if (g_scenario.loaded)
        return;
    g_scenario.loaded = true;
    const char* path = getenv("KELVORN_SIM_SCENARIO");
    if (path == nullptr || *path == '\0')
        return;
    g_scenario.active = true;
    auto realFopen = RealFunction<FILE* (*)(const char*, const char*)>("fopen");
    FILE* file = realFopen(path, "r");
    if (file == nullptr)
        Die(0, "cannot read the scenario", strerror(errno));
    static char text[65536];
    Reply* current = nullptr;
    for (int line = 1; fgets(text, sizeof text, file) != nullptr; ++line)
        ParseLine(line, text, &current);
    fclose(file);
}

bool IsDevice(int fd)
{
    for (int i = 0; i < g_scenario.deviceCount; ++i) {
        if (g_scenario.devices[i] == fd)
            return true;
    }
    return false;
}

FILE* OpenDevice(FILE* (*realFopen)(const char*, const char*), const char* mode)
{
    if (g_scenario.garbage && Random() % 16 == 0)
        g_scenario.openErrno = ENOENT;
    if (g_scenario.openErrno != 0) {
        Log("open %s errno=%d\n", kDevicePath, g_scenario.openErrno);
        errno = g_scenario.openErrno;
        return nullptr;
    }
    // Any real stream will do: it only has to carry a descriptor for ioctl.
    FILE* stream = realFopen("/dev/null", mode);
    if (stream != nullptr && g_scenario.deviceCount < kMaxDevices)
        g_scenario.devices[g_scenario.deviceCount++] = fileno(stream);
    Log("open %s\n", kDevicePath);
    return stream;
}

FILE* InterceptFopen(const char* realName, const char* path, const char* mode)
{
    LoadScenario();
    auto realFopen = RealFunction<FILE* (*)(const char*, const char*)>(realName);
    if (g_scenario.active && path != nullptr && strcmp(path, kDevicePath) == 0)
        return OpenDevice(realFopen, mode);
    return realFopen(path, mode);
}

void Answer(const Reply& reply, unsigned char* buffer, uint32_t length)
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

int HandleRequest(unsigned long code, void* argument)
{
    int index = RequestIndexOfCode(code);
    char name[32];
    if (index >= 0)
        snprintf(name, sizeof name, "%s", kRequests[index].name);
    else
        snprintf(name, sizeof name, "0x%lx", code);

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
        if (index >= 0 && kRequests[index].kind == ARG_BUFFER)
            snprintf(what, sizeof what, "length=%u buffer", length);
        else
            snprintf(what, sizeof what, "length=%u value=0x%08lx", length, static_cast<unsigned long>(data));
    }

    if (g_scenario.garbage)
        return HandleGarbage(name, what, argument != nullptr && index >= 0 && kRequests[index].kind == ARG_BUFFER ? data : 0, length);

    const Reply* reply = index >= 0 ? &g_scenario.replies[index] : nullptr;
    if (reply != nullptr && reply->failErrno != 0) {
        Log("%s %s result=-1 errno=%d\n", name, what, reply->failErrno);
        errno = reply->failErrno;
        return -1;
    }
    if (reply != nullptr && argument != nullptr && kRequests[index].kind == ARG_BUFFER && data != 0)
        Answer(*reply, reinterpret_cast<unsigned char*>(data), length);
    Log("%s %s result=0\n", name, what);
    return 0;
}

int InterceptIoctl(const char* realName, int fd, unsigned long code, void* argument)
{
    LoadScenario();
    if (g_scenario.active && IsDevice(fd))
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
    if (g_scenario.active && g_scenario.haveUptime && info != nullptr)
        info->uptime = g_scenario.uptime;
    if (g_scenario.active && g_scenario.garbage && info != nullptr)
        info->uptime = static_cast<int32_t>(Random());
    return result;
}

}  // extern "C"
