// kelvorn-export's own code, linked with -Wl,--wrap=malloc,--wrap=calloc,
// allocates through these. The calls of the function that KELVORN_FAIL_ALLOC
// names ("malloc" or "calloc") fail as on a heap that has run dry; the C
// library's own allocations are left alone.
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" void* __real_malloc(size_t size);
extern "C" void* __real_calloc(size_t count, size_t size);

static bool Fails(const char* function)
{
    const char* failing = getenv("KELVORN_FAIL_ALLOC");
    return failing != nullptr && strcmp(failing, function) == 0;
}

extern "C" void* __wrap_malloc(size_t size)
{
    if (Fails("malloc")) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_malloc(size);
}

extern "C" void* __wrap_calloc(size_t count, size_t size)
{
    if (Fails("calloc")) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_calloc(count, size);
}
