// Reads a scenario file into the images the simulated driver serves. The
// format is the one sim/README.md gives; a line a statement.
#include "sim/scenario_reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The numbers come from the platform's errno.h, so a scenario that uses a name gets the right
// error even on machines whose numbering differs.
const struct {
    const char* name;
    int value;
} kErrnoNames[] = {
    {"EPERM", EPERM}, {"ENOENT", ENOENT}, {"EIO", EIO}, {"ENXIO", ENXIO},
    {"EBADF", EBADF}, {"EAGAIN", EAGAIN}, {"ENOMEM", ENOMEM}, {"EACCES", EACCES},
    {"EFAULT", EFAULT}, {"EBUSY", EBUSY}, {"ENODEV", ENODEV}, {"EINVAL", EINVAL},
    {"ENOTTY", ENOTTY}, {"ENOSYS", ENOSYS}, {"ETIMEDOUT", ETIMEDOUT},
};

struct FieldType {
    const char* name;
    int width;
    bool isFloat;
    bool littleEndian;  // stored low byte first whatever the machine
    int base;           // of the values; 0 takes decimal or 0x hex
};

// Signed and unsigned types of one width share the same settings, since only the low bytes are
// stored: i8 -1 and u8 255 both give 0xFF. With base 16, "hex 0 10" stores 16, where "u8 0 10"
// stores 10.
const FieldType kFieldTypes[] = {
    {"u8", 1, false, false, 0},  {"i8", 1, false, false, 0},  {"u16", 2, false, false, 0},
    {"i16", 2, false, false, 0}, {"u32", 4, false, false, 0}, {"i32", 4, false, false, 0},
    {"f32", 4, true, false, 0},  {"u16le", 2, false, true, 0}, {"hex", 1, false, false, 16},
};

// Where the reading stands: the scenario being filled, the reply that field
// lines go to, and the line being read.
struct Reader {
    Scenario* scenario;
    bool bigEndian;
    // Null until the first reply, fail or hang line, then kept until the next one.
    ScenarioReply* current;
    int line;
    ScenarioError* error;
};

// Returns false so that callers can report and leave in one statement. The strings are kept as
// pointers, not copied, so they must be literals or lie in the static line buffer.
bool Fail(Reader* reader, const char* what, const char* detail)
{
    reader->error->line = reader->line;
    reader->error->what = what;
    reader->error->detail = detail;
    return false;
}

bool ParseErrno(Reader* reader, const char* word, int* value)
{
    if (word == nullptr)
        return Fail(reader, "missing errno", "");
    for (const auto& known : kErrnoNames) {
        if (strcmp(known.name, word) == 0) {
            *value = known.value;
            return true;
        }
    }
    char* end;
    long number = strtol(word, &end, 0);
    // Zero is refused because an errno of 0 in the scenario means success.
    if (*end != '\0' || number <= 0)
        return Fail(reader, "unknown errno", word);
    *value = static_cast<int>(number);
    return true;
}

// Written this way round so that an offset near the top of the range cannot
// wrap past the check.
bool FitsReply(size_t offset, size_t size)
{
    // With 8192 as the limit, offset 8190 and size 4 fail, as only 2 bytes remain.
    return offset <= kMaxReply && size <= kMaxReply - offset;
}

// Needs a current reply, which ReadField checks first. Marking the bytes as written is what makes
// the driver send them, so a field of value 0 still overwrites the caller's byte.
bool Put(Reader* reader, size_t offset, const unsigned char* bytes, size_t size)
{
    if (!FitsReply(offset, size))
        return Fail(reader, "field beyond the largest reply", "");
    memcpy(reader->current->bytes + offset, bytes, size);
    memset(reader->current->written + offset, 1, size);
    return true;
}

// The low `width` bytes of `bits`, high byte first or low byte first.
void StoreBits(uint32_t bits, int width, bool highFirst, unsigned char* bytes)
{
    for (int i = 0; i < width; ++i) {
        int shift = 8 * i;
        // For 0x1234 at width 2, high byte first shifts by 8 then 0 and stores 12 34; low byte
        // first stores 34 12.
        if (highFirst)
            shift = 8 * (width - 1 - i);
        bytes[i] = static_cast<unsigned char>(bits >> shift);
    }
}

bool PutNumber(Reader* reader, size_t offset, const FieldType& type, const char* word)
{
    char* end;
    uint32_t bits;
    if (type.isFloat) {
        float value = strtof(word, &end);
        memcpy(&bits, &value, 4);
    } else {
        // Parsed as long long so that both -1 and 4294967295 fit where long is 32 bits; the cast
        // turns either into 0xFFFFFFFF.
        bits = static_cast<uint32_t>(strtoll(word, &end, type.base));
    }
    // The second test catches an empty word, as left by "*3" once PutNumbers has cut it at the
    // star.
    if (*end != '\0' || end == word)
        return Fail(reader, "bad value", word);
    unsigned char bytes[4];
    StoreBits(bits, type.width, reader->bigEndian && !type.littleEndian, bytes);
    return Put(reader, offset, bytes, type.width);
}

// "OFFSET VALUE..." with "VALUE*N" repeating a value N times.
bool PutNumbers(Reader* reader, const FieldType& type, char* rest)
{
    char* word = strtok(rest, " \t");
    if (word == nullptr)
        return Fail(reader, "missing offset", type.name);
    size_t offset = strtoul(word, nullptr, 0);
    bool any = false;
    word = strtok(nullptr, " \t");
    while (word != nullptr) {
        long repeat = 1;
        char* star = strchr(word, '*');
        if (star != nullptr) {
            *star = '\0';
            repeat = strtol(star + 1, nullptr, 10);
        }
        // The offset moves on by the type's width after each value: "u16 4 7*3 9" puts 7 at 4, 6
        // and 8, and 9 at 10.
        for (long i = 0; i < repeat; ++i) {
            if (!PutNumber(reader, offset, type, word))
                return false;
            offset += type.width;
        }
        any = true;
        word = strtok(nullptr, " \t");
    }
    if (!any)
        return Fail(reader, "missing value", type.name);
    return true;
}

// "OFFSET WIDTH TEXT": the text, cut at WIDTH bytes, NUL-padded to WIDTH.
bool PutText(Reader* reader, char* rest)
{
    char* end;
    // Not split with strtok, because the text may hold blanks itself.
    size_t offset = strtoul(rest, &end, 0);
    size_t width = strtoul(end, &end, 0);
    // Just one space is the separator; further ones belong to the text.
    if (*end == ' ')
        ++end;
    // Checked before the copy: the field buffer holds no more than a reply.
    if (!FitsReply(offset, width))
        return Fail(reader, "field beyond the largest reply", "");
    // The zeros supply the padding: "text 8 4 AB" stores 41 42 00 00. Text that fills the width
    // gets no terminator.
    unsigned char field[kMaxReply] = {};
    size_t length = strlen(end);
    if (length > width)
        length = width;
    memcpy(field, end, length);
    return Put(reader, offset, field, width);
}

bool ReadOpen(Reader* reader, char* rest)
{
    char* what = strtok(rest, " \t");
    if (what != nullptr && strcmp(what, "fail") == 0)
        return ParseErrno(reader, strtok(nullptr, " \t"), &reader->scenario->openErrno);
    if (what == nullptr)
        return Fail(reader, "open takes ok or fail ERRNO", "");
    if (strcmp(what, "ok") != 0)
        return Fail(reader, "open takes ok or fail ERRNO", what);
    // Nothing to store for "ok": openErrno is 0 from the start.
    return true;
}

// "reply REQUEST" or "fail REQUEST ERRNO": the field lines that follow
// belong to REQUEST.
bool ReadRequest(Reader* reader, bool fails, char* rest)
{
    char* name = strtok(rest, " \t");
    if (name == nullptr)
        return Fail(reader, "unknown request", "");
    int index = FindSimRequest(name);
    if (index < 0)
        return Fail(reader, "unknown request", name);
    // Nothing is cleared here, so naming a request again adds to its earlier image.
    reader->current = &reader->scenario->replies[index];
    if (fails)
        return ParseErrno(reader, strtok(nullptr, " \t"), &reader->current->failErrno);
    return true;
}

// "hang REQUEST SECONDS": the request answers after that long, and so the
// field lines that follow it too.
bool ReadHang(Reader* reader, char* rest)
{
    // Takes just the request name, leaving strtok's position in the line for the seconds to be
    // read next.
    if (!ReadRequest(reader, false, rest))
        return false;
    const char* seconds = strtok(nullptr, " \t");
    if (seconds == nullptr)
        return Fail(reader, "hang takes REQUEST SECONDS", "");
    char* end;
    long value = strtol(seconds, &end, 10);
    if (*end != '\0' || value <= 0)
        return Fail(reader, "bad seconds", seconds);
    reader->current->hangSeconds = value;
    return true;
}

// "delt completes-after N STATEFILE".
bool ReadDelt(Reader* reader, char* rest)
{
    const char* what = strtok(rest, " \t");
    const char* count = strtok(nullptr, " \t");
    const char* file = strtok(nullptr, " \t");
    // The order matters: the last strtok runs only once three words are present, and then refuses
    // a fourth.
    if (what == nullptr || strcmp(what, "completes-after") != 0 || count == nullptr || file == nullptr ||
        strtok(nullptr, " \t") != nullptr)
        return Fail(reader, "delt takes completes-after N STATEFILE", "");
    char* end;
    long reads = strtol(count, &end, 10);
    if (*end != '\0' || reads < 0)
        return Fail(reader, "bad count", count);
    Scenario* scenario = reader->scenario;
    // Leaves room for the NUL, so a name may have up to 255 characters.
    if (strlen(file) >= sizeof scenario->deltCountFile)
        return Fail(reader, "state file name too long", file);
    scenario->deltCompletes = true;
    scenario->deltRunningReads = reads;
    // Copied, since the next line overwrites the buffer that `file` points into.
    strcpy(scenario->deltCountFile, file);
    return true;
}

// Receives every keyword that ReadLine does not handle itself, so a misspelt one ahead of the
// first reply is reported as a misplaced field.
bool ReadField(Reader* reader, const char* keyword, char* rest)
{
    if (reader->current == nullptr)
        return Fail(reader, "field before any reply", keyword);
    if (strcmp(keyword, "text") == 0)
        return PutText(reader, rest);
    for (const FieldType& type : kFieldTypes) {
        if (strcmp(keyword, type.name) == 0)
            return PutNumbers(reader, type, rest);
    }
    return Fail(reader, "unknown keyword", keyword);
}

bool ReadLine(Reader* reader, char* text)
{
    char* newline = strpbrk(text, "\r\n");
    if (newline != nullptr)
        *newline = '\0';
    while (*text == ' ' || *text == '\t')
        ++text;
    // A '#' starts a comment only as the first character after the indentation; after values it is
    // read as a value and refused.
    if (*text == '\0' || *text == '#')
        return true;
    // `rest` is never null: for a keyword alone it points to the empty string, and the readers
    // then find their words missing.
    char* rest = text + strcspn(text, " \t");
    if (*rest != '\0') {
        *rest = '\0';
        ++rest;
    }
    const char* keyword = text;
    Scenario* scenario = reader->scenario;

    if (strcmp(keyword, "open") == 0)
        return ReadOpen(reader, rest);
    if (strcmp(keyword, "garbage") == 0) {
        scenario->garbage = true;
        // Without a number the seed is 0, which the simulator turns into 1.
        scenario->garbageSeed = static_cast<uint32_t>(strtoul(rest, nullptr, 0));
        return true;
    }
    if (strcmp(keyword, "uptime") == 0) {
        scenario->haveUptime = true;
        scenario->uptime = strtol(rest, nullptr, 0);
        return true;
    }
    if (strcmp(keyword, "delt") == 0)
        return ReadDelt(reader, rest);
    if (strcmp(keyword, "reply") == 0)
        return ReadRequest(reader, false, rest);
    if (strcmp(keyword, "fail") == 0)
        return ReadRequest(reader, true, rest);
    if (strcmp(keyword, "hang") == 0)
        return ReadHang(reader, rest);
    return ReadField(reader, keyword, rest);
}

}  // namespace

// Each line takes effect as it is read, so after a failure the scenario holds what the earlier
// lines set. The file is left open for the caller. The line buffer and strtok's position are
// shared state, so two reads must not overlap.
bool ReadScenario(FILE* file, bool bigEndian, Scenario* scenario, ScenarioError* error)
{
    // Zero is the default throughout: the open succeeds, requests succeed at once and no byte is
    // marked as written.
    memset(scenario, 0, sizeof *scenario);
    Reader reader = {scenario, bigEndian, nullptr, 0, error};
    // Static: the simulator runs inside the tool, on the tool's stack.
    static char text[65536];
    reader.line = 1;
    while (fgets(text, sizeof text, file) != nullptr) {
        if (!ReadLine(&reader, text))
            return false;
        // Counted after the line has been handled, so an error carries the number of the line it
        // is in.
        ++reader.line;
    }
    return true;
}

// "ADSL_IOC_BEGIN" and "BEGIN" both give 2, which is also the place of that request in the
// scenario's replies.
int FindSimRequest(const char* name)
{
    if (strncmp(name, "ADSL_IOC_", 9) == 0)
        name += 9;
    for (int i = 0; i < kSimRequestCount; ++i) {
        if (strcmp(kSimRequests[i].name, name) == 0)
            return i;
    }
    return -1;
}

// The simulator takes -1 as a request it does not know and logs the raw code instead of a name.
int SimRequestOfCode(unsigned long code)
{
    for (int i = 0; i < kSimRequestCount; ++i) {
        if (kSimRequests[i].code == code)
            return i;
    }
    return -1;
}

bool MachineIsBigEndian()
{
    const uint16_t one = 1;
    unsigned char first;
    // The lowest-addressed byte of the value 1 is 1 when the low byte comes first and 0 when the
    // high byte does.
    memcpy(&first, &one, 1);
    return first == 0;
}
