#include "export_model.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "sim/scenario_reader.h"

#include "harness.h"

using nlohmann::json;

namespace {

// The records as the driver serves them: the images the simulator's own
// scenario reader makes of the scenario, for the target's byte order, over
// a buffer that the tool zeroed before the request. No field read here lies
// past its record's end, so the driver's cut at the request's length needs
// no table of record sizes.
struct Records {
    std::unique_ptr<Scenario> scenario{new Scenario()};
    bool bigEndian = false;

    const unsigned char* Of(const char* request)
    {
        int index = FindSimRequest(request);
        if (index < 0) {
            fprintf(stderr, "export model: the simulator knows no request %s\n", request);
            abort();
        }
        return scenario->replies[index].bytes;
    }
    uint32_t Unsigned(const char* request, size_t offset, int width)
    {
        const unsigned char* record = Of(request);
        uint32_t value = 0;
        for (int i = 0; i < width; ++i) {
            int byte = bigEndian ? i : width - 1 - i;
            value = value << 8 | record[offset + byte];
        }
        return value;
    }
    int32_t I32(const char* request, size_t offset) { return static_cast<int32_t>(Unsigned(request, offset, 4)); }
    uint16_t U16(const char* request, size_t offset) { return static_cast<uint16_t>(Unsigned(request, offset, 2)); }
    float F32(const char* request, size_t offset)
    {
        uint32_t bits = Unsigned(request, offset, 4);
        float value;
        memcpy(&value, &bits, 4);
        return value;
    }
    // A text field up to its NUL, or all of it.
    std::string Text(const char* request, size_t offset, size_t width)
    {
        const unsigned char* record = Of(request);
        std::string text;
        for (size_t i = 0; i < width && record[offset + i] != 0; ++i)
            text += static_cast<char>(record[offset + i]);
        return text;
    }
};

// False for a scenario with a mistake, which the simulator refuses too.
bool ReadRecords(const std::string& scenario, bool bigEndian, Records* records)
{
    records->bigEndian = bigEndian;
    std::string text = scenario;
    FILE* file = fmemopen(&text[0], text.size(), "r");
    if (file == nullptr)
        return false;
    ScenarioError error;
    bool read = ReadScenario(file, bigEndian, records->scenario.get(), &error);
    fclose(file);
    if (!read)
        fprintf(stderr, "export model: line %d of the scenario: %s: %s\n", error.line, error.what, error.detail);
    return read;
}

// A driver float shown with "%d".
int32_t FloatToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Whether `value` lies exactly halfway between two numbers of `decimals`
// decimals. A float's decimal expansion ends within 60 digits of any tie it
// could be, and this machine's printf writes it exactly.
bool IsExactTie(double value, int decimals)
{
    char text[128];
    snprintf(text, sizeof text, "%.*f", decimals + 60, std::fabs(value));
    const char* rest = strchr(text, '.') + 1 + decimals;
    return rest[0] == '5' && strspn(rest + 1, "0") == strlen(rest + 1);
}

// A float shown with "%.Nf", as JSON: the same digits, or null for
// infinity and NaN. The digits are those of the target's C library: this
// machine's glibc rounds an exact tie to even, uClibc-ng away from zero.
json Decimal(float value, int decimals)
{
    if (!std::isfinite(value))
        return nullptr;
    double shown = static_cast<double>(value);
    if (TargetUsesUclibc() && IsExactTie(shown, decimals))
        shown = std::nextafter(shown, shown > 0 ? HUGE_VAL : -HUGE_VAL);
    char text[64];
    snprintf(text, sizeof text, "%.*f", decimals, shown);
    return json::parse(text);
}

// Driver texts come back as JSON strings; bytes above 0x7F as Latin-1.
json Latin1(const std::string& text) { return Latin1ToUtf8(text); }

json Pair(json down, json up) { return json{{"down", down}, {"up", up}}; }

const char* const kChannels[] = {nullptr, "fast", "interleaved"};

json ChannelName(uint16_t kind) { return kind == 1 || kind == 2 ? json(kChannels[kind]) : json(nullptr); }

json StateSummary(Records* r, const std::string& option)
{
    std::string word = r->Text("GET_STATE", 0, 16);
    json state = {{"status", "idle"}, {"channel", nullptr}, {"rate_kbps", nullptr}};
    if (option == "--show" && word.rfind("HANDSHAKING", 0) == 0) {
        state["status"] = "handshake";
    } else if (word.rfind("SHOWTIME", 0) == 0) {
        state["status"] = "showtime";
        uint16_t kind = r->U16("GET_STATE", 16);
        state["channel"] = ChannelName(kind);
        if (kind == 1 || kind == 2)
            state["rate_kbps"] = Pair(r->I32("GET_STATE", 24), r->I32("GET_STATE", 20));
    }
    return state;
}

// The showtime rows: name, kind (i32, u32 counter, u16, f32 with 1 or 4
// decimals), downstream and upstream offsets.
struct Row {
    const char* name;
    char kind;  // 'i' 32-bit integer, 'c' 32-bit counter, 'u' unsigned 16-bit, '1' and '4' floats
    size_t down, up;
};

const Row kRows[] = {
    {"snr_margin_db", '1', 36, 32},         {"attenuation_db", '1', 44, 40},
    {"power_dbm", '1', 52, 48},             {"max_rate_kbps", 'i', 68, 64},
    {"rate_kbps", 'i', 60, 56},             {"interleave_depth", 'u', 92, 80},
    {"framing_r", 'u', 86, 74},             {"framing_symbols_per_codeword", '4', 88, 76},
    {"framing_msgc", 'u', 84, 72},          {"rs_codewords", 'c', 100, 96},
    {"rs_corrected_codewords", 'u', 106, 104}, {"rs_uncorrectable_codewords", 'u', 110, 108},
    {"hec_errors", 'c', 132, 128},          {"ocd", 'c', 140, 136},
    {"lcd", 'c', 148, 144},                 {"cells", 'c', 156, 152},
    {"dropped_cells", 'c', 164, 0},         {"bit_errors", 'c', 172, 168},
    {"errored_seconds", 'c', 180, 176},     {"severely_errored_seconds", 'c', 188, 184},
    {"unavailable_seconds", 'c', 196, 192}, {"crc_errors", 'c', 116, 112},
    {"fec_errors", 'c', 124, 120},
};

json Figure(Records* r, char kind, size_t offset)
{
    const char* const record = "GET_LINE_INFO";
    if (kind == 'i')
        return r->I32(record, offset);
    if (kind == 'c')
        return r->Unsigned(record, offset, 4);
    if (kind == 'u')
        return r->U16(record, offset);
    return Decimal(r->F32(record, offset), kind - '0');
}

json LineDetail(Records* r, const std::string& option)
{
    static const char* const kModes[] = {"G.DMT", "G.lite", "ADSL2", "T1.413", "ADSL2+",
                                         "RE-ADSL2", "ADSL2 AnnexM", "ADSL2+ AnnexM"};
    static const char* const kPowerStates[] = {"L0", nullptr, "L2", "L3"};
    const char* const record = "GET_LINE_INFO";
    uint16_t power = r->U16(record, 0);
    bool showtime = r->Text(record, 16, 16).rfind("SHOWTIME", 0) == 0;
    json line = {{"power_state", power < 4 && kPowerStates[power] ? json(kPowerStates[power]) : json(nullptr)},
                 {"showtime", showtime},
                 {"mode", nullptr},
                 {"channel", nullptr},
                 {"line_status", nullptr}};
    for (const Row& row : kRows)
        line[row.name] = nullptr;
    if (!showtime)
        return line;
    uint16_t mode = r->U16(record, 4);
    int named = option == "--show" ? 8 : 5;
    if (mode >= 1 && mode <= named)
        line["mode"] = kModes[mode - 1];
    line["channel"] = ChannelName(r->U16(record, 2));
    // The report pads the text, so blanks at its end are not told apart.
    std::string status = r->Text(record, 6, 10);
    status.erase(status.find_last_not_of(' ') + 1);
    line["line_status"] = Latin1(status);
    for (const Row& row : kRows) {
        line[row.name] = row.up == 0 ? Figure(r, row.kind, row.down)
                                     : Pair(Figure(r, row.kind, row.down), Figure(r, row.kind, row.up));
    }
    return line;
}

// An error-history block: LOF, LOS, CRC, ES and SF, each a 32-bit count.
const ModelBlockFigure kBlockFigures[] = {
    {"lof", 0}, {"los", 4}, {"crc_errors", 8}, {"errored_seconds", 12}, {"sf", 16},
};
const int kBlockSize = 20;
// The blocks of the record: the totals, the previous day, the current day,
// then the quarter hours from the current one on.
const struct {
    const char* period;
    int offset;
} kHistoryBlocks[] = {{"total", 0}, {"previous_day", 20}, {"current_day", 40}, {"intervals", 60}};

json Block(Records* r, size_t offset, long long elapsed)
{
    json block = {{"elapsed_seconds", elapsed}};
    for (const ModelBlockFigure& figure : kBlockFigures)
        block[figure.name] = r->Unsigned("GET_ERR_HISTORY", offset + figure.offset, 4);
    return block;
}

json History(Records* r)
{
    int32_t uptime = static_cast<int32_t>(r->scenario->uptime);
    int32_t hours = uptime / 3600, minutes = uptime / 60 - hours * 60, seconds = uptime - (uptime / 60) * 60;
    int32_t dayHours = hours - (hours / 24) * 24;
    json history = {
        {"total", Block(r, ModelHistoryBlockOffset("total"), 3600LL * hours + 60 * minutes + seconds)},
        {"current_day", Block(r, ModelHistoryBlockOffset("current_day"), 3600LL * dayHours + 60 * minutes + seconds)},
        {"previous_day", Block(r, ModelHistoryBlockOffset("previous_day"), hours < 24 ? 0 : 86400)}};
    int last = r->U16("GET_ERR_HISTORY", 1980);
    last = last > 95 ? 95 : last;
    json intervals = json::array();
    for (int i = 0; i <= last; ++i)
        intervals.push_back(Block(r, ModelHistoryBlockOffset("intervals", i), i == 0 ? 60LL * (minutes - (minutes / 15) * 15) + seconds : 900));
    history["intervals"] = intervals;
    return history;
}

// A count of the per-tone records: below 1 shows none, above 512 shows 512.
int Shown(int32_t count) { return count < 1 ? 0 : count > 512 ? 512 : count; }

void DeltDataSet(Records* r, const std::string& name, json* delt)
{
    json& out = *delt;
    if (name == "actpsd" || name == "actatp") {
        const char* request = name == "actpsd" ? "GET_ACTPSD" : "GET_ACTATP";
        out[name == "actpsd" ? "actpsd_dbm_per_hz" : "actatp_dbm"] =
            Pair(FloatToInt(r->F32(request, 0)), FloatToInt(r->F32(request, 4)));
    } else if (name == "hlinscale") {
        out["hlin_scale"] = r->U16("GET_HLINSC", 0);
    } else if (name == "hlin") {
        json pairs = json::array();
        int count = Shown(FloatToInt(r->F32("GET_HLIN", 4096)));
        for (int k = 0; k < count; ++k)
            pairs.push_back({FloatToInt(r->F32("GET_HLIN", 8 * k)), FloatToInt(r->F32("GET_HLIN", 8 * k + 4))});
        out["hlin"] = pairs;
    } else if (name == "qln" || name == "snr") {
        const char* request = name == "qln" ? "GET_QLN" : "GET_SNR";
        json values = json::array();
        int count = Shown(FloatToInt(r->F32(request, 0)));
        for (int k = 0; k < count; ++k)
            values.push_back(FloatToInt(r->F32(request, 4 + 4 * k)));
        out[name == "qln" ? "qln_dbm_per_hz" : "snr_db"] = values;
    } else if (name == "bits") {
        const unsigned char* record = r->Of("GET_BITS");
        int count = Shown(static_cast<int16_t>(record[1] << 8 | record[0]));
        json values = json::array();
        for (int k = 0; k < count; ++k)
            values.push_back(static_cast<int8_t>(record[2 + k]));
        out["bits"] = values;
    } else if (name == "gains") {
        int count = Shown(r->U16("GET_GAINS", 0));
        json values = json::array();
        for (int k = 0; k < count; ++k)
            values.push_back(r->U16("GET_GAINS", 2 + 2 * k));
        out["gains"] = values;
    }
}

// Hlog of each tone from the pairs and the scale as printed, to a tenth of a
// dB; null for the pair 0,0, and for all of it without the pairs or the
// scale.
// The members of a line verdict, in the order nlohmann::json keeps them.
const json kDiagnosisParts = {"bits", "bridged_taps", "findings", "interference", "loop", "noise"};

json HlogDb(const json& delt)
{
    if (!delt["hlin"].is_array() || !delt["hlin_scale"].is_number())
        return nullptr;
    json values = json::array();
    for (const json& pair : delt["hlin"]) {
        long double db;
        if (ModelHlogDb(delt["hlin_scale"].get<long>(), pair[0].get<long>(), pair[1].get<long>(), &db))
            values.push_back(static_cast<double>(roundl(10 * db)) / 10);
        else
            values.push_back(nullptr);
    }
    return values;
}

// The command table's rows: a word that names a command starts the next one
// unless it is an option word of the current command.
const std::map<std::string, std::vector<std::string>> kOptions = {
    {"begin", {"--up", "--modulation", "--bitswap", "--sra", ""}},
    {"end", {""}},
    {"connect", {"--up", "--down", ""}},
    {"configure", {"--modulation", "--bitswap", "--sra", ""}},
    {"info", {"--state", "--show", "--stats", "--relink", ""}},
    {"delt", {"--start", "--status", "--show", ""}},
    {"fwversion", {""}},
    {"driverversion", {""}},
    {"version", {""}},
    {"help", {""}},
};

struct Command {
    std::string name;
    std::vector<std::string> option;  // the first option word and its values
};

std::vector<Command> SplitCommands(const std::vector<std::string>& args)
{
    std::vector<Command> commands;
    int optionsSeen = 0;
    for (const std::string& word : args) {
        bool isOption = !commands.empty() && [&] {
            for (const std::string& option : kOptions.at(commands.back().name))
                if (option == word)
                    return true;
            return false;
        }();
        if (!isOption && kOptions.count(word) != 0) {
            commands.push_back({word, {}});
            optionsSeen = 0;
        } else if (isOption) {
            if (++optionsSeen == 1)
                commands.back().option.push_back(word);
        } else if (optionsSeen == 1) {
            commands.back().option.push_back(word);
        }
    }
    return commands;
}

}  // namespace

bool ModelLineField(const std::string& name, ModelField* field)
{
    for (const Row& row : kRows) {
        if (name == row.name) {
            *field = {static_cast<int>(row.down), row.up == 0 ? -1 : static_cast<int>(row.up), row.kind == 'u'};
            return true;
        }
    }
    return false;
}

std::vector<ModelBlockFigure> ModelBlockFigures()
{
    return std::vector<ModelBlockFigure>(std::begin(kBlockFigures), std::end(kBlockFigures));
}

int ModelHistoryBlockOffset(const std::string& period, int interval)
{
    for (const auto& block : kHistoryBlocks) {
        if (period == block.period)
            return block.offset + (period == "intervals" ? kBlockSize * interval : 0);
    }
    return -1;
}

bool ExpectedDocument(const std::string& scenario, const std::vector<std::string>& args, bool bigEndian,
                      json* document)
{
    Records records;
    if (!ReadRecords(scenario, bigEndian, &records) || records.scenario->garbage)
        return false;
    static const char* const kDeltSets[] = {"actpsd", "actatp", "hlinscale", "hlin", "qln", "snr", "bits", "gains"};
    static const char* const kDeltNames[] = {"actpsd_dbm_per_hz", "actatp_dbm", "hlin_scale", "hlin", "hlog_db",
                                             "qln_dbm_per_hz", "snr_db", "bits", "gains", "diagnosis"};
    json doc = {{"schema", 3}};
    // A line test that completes reads running for the scenario's number of
    // status requests after its start; each run has a state file of its own.
    long statusReads = 0;
    for (const Command& command : SplitCommands(args)) {
        const std::string option = command.option.empty() ? "" : command.option[0];
        if (command.name == "info") {
            doc["state"] = StateSummary(&records, option);
            if (option != "--state")
                doc["line"] = LineDetail(&records, option);
            if (option == "--stats")
                doc["history"] = History(&records);
        } else if (command.name == "delt" && option == "--start") {
            statusReads = 0;
        } else if (command.name == "delt" && option == "--status") {
            int8_t state = static_cast<int8_t>(records.Of("DELT_STATUS")[0]);
            if (records.scenario->deltCompletes) {
                state = statusReads < records.scenario->deltRunningReads ? 0 : 1;
                ++statusReads;
            }
            doc["delt_status"] = state == 0 ? "running" : state == 1 ? "completed" : "not_started";
        } else if (command.name == "delt" && option == "--show") {
            if (!doc.contains("delt")) {
                doc["delt"] = json::object();
                for (const char* name : kDeltNames)
                    doc["delt"][name] = nullptr;
            }
            for (const char* set : kDeltSets) {
                if (command.option.size() == 1 || command.option[1] == set)
                    DeltDataSet(&records, set, &doc["delt"]);
            }
        } else if (command.name == "fwversion" || command.name == "driverversion" || command.name == "version") {
            if (!doc.contains("versions"))
                doc["versions"] = {{"platform", nullptr}, {"firmware", nullptr}, {"driver", nullptr}};
            if (command.name == "fwversion")
                doc["versions"]["firmware"] = Latin1(records.Text("GET_VERSION", 10, 9));
            else if (command.name == "version")
                doc["versions"]["platform"] = Latin1(records.Text("GET_VERSION", 0, 10));
            else
                doc["versions"]["driver"] = Latin1(records.Text("GET_DRV_VERSION", 0, 9));
        }
    }
    if (doc.contains("delt")) {
        doc["delt"]["hlog_db"] = HlogDb(doc["delt"]);
        // The verdict's figures are judged by the export's own tests; here
        // only when there is one: with the HLIN pairs, HLINSC and QLN.
        const json& delt = doc["delt"];
        if (delt["hlin"].is_array() && !delt["hlin"].empty() && delt["hlin_scale"].is_number() &&
            delt["qln_dbm_per_hz"].is_array() && !delt["qln_dbm_per_hz"].empty())
            doc["delt"]["diagnosis"] = kDiagnosisParts;
    }
    *document = doc;
    return true;
}

bool ModelHlogDb(long scale, long a, long b, long double* db)
{
    long double re = scale / 32768.0L * a / 32768.0L;
    long double im = scale / 32768.0L * b / 32768.0L;
    if (re * re + im * im == 0)
        return false;
    *db = 10 * log10l(re * re + im * im);
    return true;
}

// The reading's sentences, grade and advice are taken as they are, where
// the document holds a report to read the line from; what it sums of the
// error history's periods is summed here from the records' figures.
void TakeReading(const json& actual, json* expected)
{
    bool readable = expected->contains("state") || expected->contains("line") || expected->contains("history") ||
                    (expected->contains("delt") && (*expected)["delt"]["diagnosis"].is_object());
    if (!readable || !actual.contains("reading"))
        return;
    json reading = actual["reading"];
    reading["stable"] = nullptr;
    if (expected->contains("history") && !(*expected)["history"]["intervals"].empty()) {
        long long held = 0, errored = 0, losses = 0;
        for (const json& period : (*expected)["history"]["intervals"]) {
            held += period["elapsed_seconds"].get<long long>();
            errored += period["errored_seconds"].get<long long>();
            losses += period["los"].get<long long>() + period["lof"].get<long long>();
        }
        reading["stable"] = {{"held_seconds", held}, {"errored_seconds", errored}, {"losses", losses}};
    }
    (*expected)["reading"] = reading;
}

void TakeUnknownFigures(const std::string& scenario, const json& actual, json* expected)
{
    // A verdict whose parts are all there is taken as it is.
    if (expected->contains("delt") && (*expected)["delt"]["diagnosis"] == kDiagnosisParts &&
        actual.contains("delt") && actual["delt"]["diagnosis"].is_object()) {
        json parts = json::array();
        for (const auto& part : actual["delt"]["diagnosis"].items())
            parts.push_back(part.key());
        if (parts == kDiagnosisParts)
            (*expected)["delt"]["diagnosis"] = actual["delt"]["diagnosis"];
    }
    Records records;
    ReadRecords(scenario, false, &records);
    if (!records.scenario->haveUptime && expected->contains("history") && actual.contains("history")) {
        json& history = (*expected)["history"];
        const json& seen = actual["history"];
        for (const char* period : {"total", "current_day", "previous_day"}) {
            if (seen.contains(period))
                history[period]["elapsed_seconds"] = seen[period]["elapsed_seconds"];
        }
        if (seen.contains("intervals") && !seen["intervals"].empty() && !history["intervals"].empty())
            history["intervals"][0]["elapsed_seconds"] = seen["intervals"][0]["elapsed_seconds"];
    }
    TakeReading(actual, expected);
}

std::string Latin1ToUtf8(const std::string& text)
{
    std::string utf8;
    for (unsigned char c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::string KelvornUpMetrics(int up)
{
    return "# HELP kelvorn_up 1 when kelvorn succeeded, 0 when it failed and the line's figures are left out. "
           "Written only when kelvorn-export runs kelvorn itself (after --).\n"
           "# TYPE kelvorn_up gauge\n"
           "kelvorn_up " +
           std::to_string(up) + "\n";
}
