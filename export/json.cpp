// The JSON document: one member per report found, figures named with their
// unit, down/up pairs as objects and the per-tone data sets as arrays.
#include "export/writers.h"

namespace {

struct JsonObject {
    FILE* out;
    int indent;
    bool first;
};

JsonObject OpenObject(FILE* out, int indent)
{
    fputc('{', out);
    return {out, indent + 2, true};
}

void CloseObject(JsonObject* object)
{
    fprintf(object->out, "\n%*s}", object->indent - 2, "");
}

void Member(JsonObject* object, const char* key)
{
    fprintf(object->out, "%s\n%*s\"%s\": ", object->first ? "" : ",", object->indent, "", key);
    object->first = false;
}

// JSON has no infinity and no NaN; they become null.
void WriteNumber(FILE* out, double value, int decimals)
{
    if (IsFinite(value))
        fprintf(out, "%.*f", decimals, value);
    else
        fputs("null", out);
}

void WritePair(FILE* out, const DownUp& pair, int decimals)
{
    fputs("{\"down\": ", out);
    WriteNumber(out, pair.down, decimals);
    fputs(", \"up\": ", out);
    WriteNumber(out, pair.up, decimals);
    fputc('}', out);
}

// Driver texts are bytes; those above 0x7F are taken as Latin-1 so that the
// document is always valid UTF-8.
void WriteText(FILE* out, const char* text, size_t size)
{
    fputc('"', out);
    for (size_t i = 0; i < size; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\')
            fprintf(out, "\\%c", c);
        else if (c < 0x20 || c >= 0x7F)
            fprintf(out, "\\u%04x", c);
        else
            fputc(c, out);
    }
    fputc('"', out);
}

void WriteSpan(FILE* out, const TextSpan& span)
{
    if (span.at != nullptr)
        WriteText(out, span.at, span.size);
    else
        fputs("null", out);
}

void WriteName(FILE* out, const char* name)
{
    TextSpan span = {name, name != nullptr ? __builtin_strlen(name) : 0};
    WriteSpan(out, span);
}

void WriteState(JsonObject* top, const StateSummary& state)
{
    Member(top, "state");
    JsonObject object = OpenObject(top->out, top->indent);
    Member(&object, "status");
    WriteName(object.out, kStatusNames[state.status]);
    Member(&object, "channel");
    WriteName(object.out, kChannelNames[state.channel]);
    Member(&object, "rate_kbps");
    if (state.channel != CHANNEL_NONE)
        WritePair(object.out, state.rateKbps, 0);
    else
        fputs("null", object.out);
    CloseObject(&object);
}

void WriteLine(JsonObject* top, const LineDetail& line)
{
    Member(top, "line");
    JsonObject object = OpenObject(top->out, top->indent);
    FILE* out = object.out;
    Member(&object, "power_state");
    WriteName(out, line.powerState);
    Member(&object, "showtime");
    fputs(line.showtime ? "true" : "false", out);
    Member(&object, "mode");
    WriteName(out, line.mode);
    Member(&object, "channel");
    WriteName(out, kChannelNames[line.channel]);
    Member(&object, "line_status");
    WriteSpan(out, line.lineStatus);
    for (int i = 0; i < kDetailRowCount; ++i) {
        const DetailRow& row = kDetailRows[i];
        if (row.name == nullptr)
            continue;
        Member(&object, row.name);
        const DownUp& value = DetailField(line, row);
        if (!line.showtime)
            fputs("null", out);
        else if (row.flags & ROW_SINGLE)
            WriteNumber(out, value.down, row.decimals);
        else
            WritePair(out, value, row.decimals);
    }
    CloseObject(&object);
}

void WriteErrorBlock(FILE* out, const ErrorBlock& block)
{
    fputs("{\"elapsed_seconds\": ", out);
    WriteNumber(out, block.elapsedSeconds, 0);
    for (int i = 0; i < kErrorCounters; ++i) {
        fprintf(out, ", \"%s\": ", kErrorCounterNames[i].name);
        WriteNumber(out, block.counters[i], 0);
    }
    fputc('}', out);
}

void WriteHistory(JsonObject* top, const ErrorHistory& history)
{
    Member(top, "history");
    JsonObject object = OpenObject(top->out, top->indent);
    FILE* out = object.out;
    const struct {
        const char* name;
        const ErrorBlock& block;
    } periods[] = {{"total", history.total}, {"current_day", history.currentDay}, {"previous_day", history.previousDay}};
    for (const auto& period : periods) {
        Member(&object, period.name);
        WriteErrorBlock(out, period.block);
    }
    // The current 15 minutes first, then each earlier one.
    Member(&object, "intervals");
    fputc('[', out);
    for (int i = 0; i < history.intervalCount; ++i) {
        fprintf(out, "%s\n%*s", i == 0 ? "" : ",", object.indent + 2, "");
        WriteErrorBlock(out, history.intervals[i]);
    }
    fprintf(out, "\n%*s]", object.indent, "");
    CloseObject(&object);
}

void WriteToneSet(FILE* out, const ToneSet& set, int valuesPerTone)
{
    if (!set.present) {
        fputs("null", out);
        return;
    }
    fputc('[', out);
    for (int tone = 0; tone < set.toneCount; ++tone) {
        const int32_t* values = &set.values[tone * valuesPerTone];
        fputs(tone == 0 ? "" : ", ", out);
        if (valuesPerTone == 2)
            fprintf(out, "[%d, %d]", values[0], values[1]);
        else
            fprintf(out, "%d", values[0]);
    }
    fputc(']', out);
}

void WriteDelt(JsonObject* top, const DeltResults& delt)
{
    Member(top, "delt");
    JsonObject object = OpenObject(top->out, top->indent);
    FILE* out = object.out;
    const struct {
        const char* name;
        bool present;
        const DownUp& pair;
    } pairs[] = {{"actpsd_dbm_per_hz", delt.hasActpsd, delt.actpsd}, {"actatp_dbm", delt.hasActatp, delt.actatp}};
    for (const auto& pair : pairs) {
        Member(&object, pair.name);
        if (pair.present)
            WritePair(out, pair.pair, 0);
        else
            fputs("null", out);
    }
    Member(&object, "hlin_scale");
    WriteNumber(out, delt.hasHlinScale ? delt.hlinScale : __builtin_nan(""), 0);
    for (int set = 0; set < kToneSetCount; ++set) {
        Member(&object, kToneSetKinds[set].name);
        WriteToneSet(out, delt.tones[set], kToneSetKinds[set].valuesPerTone);
    }
    CloseObject(&object);
}

void WriteVersions(JsonObject* top, const Versions& versions)
{
    Member(top, "versions");
    JsonObject object = OpenObject(top->out, top->indent);
    Member(&object, "platform");
    WriteSpan(object.out, versions.platform);
    Member(&object, "firmware");
    WriteSpan(object.out, versions.firmware);
    Member(&object, "driver");
    WriteSpan(object.out, versions.driver);
    CloseObject(&object);
}

}  // namespace

void WriteJson(const ExportDocument& doc, FILE* out)
{
    JsonObject top = OpenObject(out, 0);
    Member(&top, "schema");
    fprintf(out, "%d", kSchemaVersion);
    if (doc.state.present)
        WriteState(&top, doc.state);
    if (doc.line.present)
        WriteLine(&top, doc.line);
    if (doc.history.present)
        WriteHistory(&top, doc.history);
    if (doc.deltState != DELT_ABSENT) {
        Member(&top, "delt_status");
        WriteName(out, kDeltStateNames[doc.deltState]);
    }
    if (HasDelt(doc))
        WriteDelt(&top, doc.delt);
    const Versions& versions = doc.versions;
    if (versions.platform.at != nullptr || versions.firmware.at != nullptr || versions.driver.at != nullptr)
        WriteVersions(&top, versions);
    CloseObject(&top);
    fputc('\n', out);
}
