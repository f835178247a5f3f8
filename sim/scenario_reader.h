// The scenario reader: a scenario file (sim/README.md) read into what the
// simulated driver holds, the open's outcome, the uptime, the broken-driver
// seed and, per request, the byte image it writes or the errno it fails
// with. The simulator serves these images; the end-to-end tests read the
// same images to work out what the tool must have printed. Plain C library
// calls only: the reader is linked into the simulator, which is preloaded
// into the tool on every target.
#ifndef KELVORN_SIM_SCENARIO_READER_H
#define KELVORN_SIM_SCENARIO_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum SimArgumentKind { SIM_ARG_NULL, SIM_ARG_IMMEDIATE, SIM_ARG_BUFFER };

struct SimRequest {
    const char* name;  // as a scenario names it, without ADSL_IOC_
    unsigned long code;
    SimArgumentKind kind;
};

// The driver's requests as the interface document gives them. The codes are
// written out here rather than taken from the tool's own header, on purpose:
// a wrong code there shows as a request this driver does not know. Inline:
// one table for every file that includes it.
inline constexpr SimRequest kSimRequests[] = {
    {"GET_QLN", 0x2D257, SIM_ARG_BUFFER},
    {"GET_SNR", 0x2D259, SIM_ARG_BUFFER},
    {"BEGIN", 0x2D278, SIM_ARG_IMMEDIATE},
    {"END", 0x2D279, SIM_ARG_NULL},
    {"CONNECT", 0x2D27A, SIM_ARG_IMMEDIATE},
    {"GET_STATE", 0x2D27B, SIM_ARG_BUFFER},
    {"GET_LINE_INFO", 0x2D27C, SIM_ARG_BUFFER},
    {"GET_ERR_HISTORY", 0x2D27D, SIM_ARG_BUFFER},
    {"DELT_START", 0x2D27E, SIM_ARG_NULL},
    {"DELT_STATUS", 0x2D27F, SIM_ARG_BUFFER},
    {"GET_HLINSC", 0x2D280, SIM_ARG_BUFFER},
    {"GET_HLIN", 0x2D281, SIM_ARG_BUFFER},
    {"GET_ACTATP", 0x2D282, SIM_ARG_BUFFER},
    {"GET_ACTPSD", 0x2D283, SIM_ARG_BUFFER},
    {"GET_BITS", 0x2D284, SIM_ARG_BUFFER},
    {"GET_GAINS", 0x2D285, SIM_ARG_BUFFER},
    {"GET_DRV_VERSION", 0x2D286, SIM_ARG_BUFFER},
    {"GET_VERSION", 0x2D287, SIM_ARG_BUFFER},
};
constexpr int kSimRequestCount = sizeof kSimRequests / sizeof kSimRequests[0];

// Larger than the largest record (4104 bytes), so that a scenario can also
// write past a record's end, which the driver then leaves out.
const size_t kMaxReply = 8192;

// What the driver does with one request. Bytes that no field line names
// are zero in `bytes` and false in `written`: the driver leaves them as the
// caller had them.
struct ScenarioReply {
    unsigned char bytes[kMaxReply];
    bool written[kMaxReply];
    int failErrno;  // 0: the request succeeds
    // A driver that hangs: the request answers only after this many
    // seconds (0: at once).
    long hangSeconds;
};

struct Scenario {
    int openErrno;  // 0: the device opens
    bool haveUptime;
    long uptime;
    // A broken driver: random bytes in every buffer, random failures.
    bool garbage;
    uint32_t garbageSeed;
    ScenarioReply replies[kSimRequestCount];  // in the order of kSimRequests
    // A line test that completes: the test state reads running for the
    // first `deltRunningReads` status requests after a start and completed
    // after them. Each run of the tool is a new process, so the count of
    // requests so far is kept in the file `deltCountFile`.
    bool deltCompletes;
    long deltRunningReads;
    char deltCountFile[256];
};

// The first mistake in a scenario: its line (from 1) and what is wrong.
// `detail` points into the reader's line buffer and holds until the next read.
struct ScenarioError {
    int line;
    const char* what;
    const char* detail;
};

// Reads a whole scenario from `file`. Numbers go into the images in the
// byte order given (the machine the driver runs on), except the u16le
// fields. False at the first mistake, described in `error`.
bool ReadScenario(FILE* file, bool bigEndian, Scenario* scenario, ScenarioError* error);

// The index into kSimRequests of a request name, with or without its
// ADSL_IOC_ prefix, or of a code; -1 if there is none.
int FindSimRequest(const char* name);
int SimRequestOfCode(unsigned long code);

bool MachineIsBigEndian();

#endif
