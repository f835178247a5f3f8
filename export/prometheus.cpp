// The text format read by a node exporter's text-file collector: the scalar
// figures and counters, named kelvorn_<report>_<figure>_<unit>, with
// direction labels on the down/up pairs. The per-tone data sets stay out.
#include <cstring>

#include "export/writers.h"

namespace {

struct Metric {
    FILE* out;
    char name[80];
};

Metric Family(FILE* out, const char* report, const char* figure, bool counter, const char* help)
{
    Metric metric;
    metric.out = out;
    snprintf(metric.name, sizeof metric.name, "kelvorn_%s_%s%s", report, figure, counter ? "_total" : "");
    fprintf(out, "# HELP %s %s\n# TYPE %s %s\n", metric.name, help, metric.name, counter ? "counter" : "gauge");
    return metric;
}

void WriteValue(FILE* out, double value, int decimals)
{
    if (IsFinite(value))
        fprintf(out, " %.*f\n", decimals, value);
    else
        fputs(value != value ? " NaN\n" : value > 0 ? " +Inf\n" : " -Inf\n", out);
}

void Sample(const Metric& metric, const char* labels, double value, int decimals)
{
    fprintf(metric.out, "%s%s", metric.name, labels);
    WriteValue(metric.out, value, decimals);
}

void SamplePair(const Metric& metric, const DownUp& pair, int decimals)
{
    Sample(metric, "{direction=\"down\"}", pair.down, decimals);
    Sample(metric, "{direction=\"up\"}", pair.up, decimals);
}

// A label value: backslash, quote and line end escaped, bytes above 0x7F
// taken as Latin-1 and written as UTF-8.
void WriteLabelValue(FILE* out, const TextSpan& text)
{
    fputc('"', out);
    for (size_t i = 0; text.at != nullptr && i < text.size; ++i) {
        unsigned char c = static_cast<unsigned char>(text.at[i]);
        if (c == '\\' || c == '"')
            fprintf(out, "\\%c", c);
        else if (c == '\n')
            fputs("\\n", out);
        else if (c >= 0x80)
            fprintf(out, "%c%c", 0xC0 | (c >> 6), 0x80 | (c & 0x3F));
        else
            fputc(c, out);
    }
    fputc('"', out);
}

TextSpan Span(const char* text)
{
    return {text, text != nullptr ? strlen(text) : 0};
}

// A metric with one sample per possible value: 1 for the current one.
void StateSet(const Metric& metric, const char* label, const char* const* values, int count, int current)
{
    for (int i = 0; i < count; ++i)
        fprintf(metric.out, "%s{%s=\"%s\"} %d\n", metric.name, label, values[i], i == current);
}

void WriteState(FILE* out, const StateSummary& state)
{
    StateSet(Family(out, "state", "status", false, "Line status in the state summary (1 for the current one)."),
             "status", kStatusNames, 3, state.status);
    StateSet(Family(out, "state", "channel", false, "Channel in the state summary (1 for the current one)."),
             "channel", kChannelNames + 1, 2, state.channel - 1);
    if (state.channel != CHANNEL_NONE)
        SamplePair(Family(out, "state", "rate_kbps", false, "Rate in the state summary, in Kbps."), state.rateKbps, 0);
}

void WriteLine(FILE* out, const LineDetail& line)
{
    static const char* const kPowerStates[] = {"L0", "L2", "L3"};
    int power = 0;
    while (power < 3 && (line.powerState == nullptr || strcmp(line.powerState, kPowerStates[power]) != 0))
        ++power;
    StateSet(Family(out, "line", "power_state", false, "Link power state (1 for the current one)."), "state",
             kPowerStates, 3, power);
    Sample(Family(out, "line", "showtime", false, "Whether the line detail found the line in showtime."), "",
           line.showtime, 0);
    if (!line.showtime)
        return;
    Metric info = Family(out, "line", "info", false, "Mode, channel and line status of the line detail.");
    fprintf(out, "%s{mode=", info.name);
    WriteLabelValue(out, Span(line.mode));
    fputs(",channel=", out);
    WriteLabelValue(out, Span(kChannelNames[line.channel]));
    fputs(",line_status=", out);
    WriteLabelValue(out, line.lineStatus);
    fputs("} 1\n", out);
    for (int i = 0; i < kDetailRowCount; ++i) {
        const DetailRow& row = kDetailRows[i];
        if (row.name == nullptr)
            continue;
        Metric metric = Family(out, "line", row.name, (row.flags & ROW_COUNTER) != 0, row.help);
        const DownUp& value = DetailField(line, row);
        if (row.flags & ROW_SINGLE)
            Sample(metric, "", value.down, row.decimals);
        else
            SamplePair(metric, value, row.decimals);
    }
}

// The totals, the two days and the latest two quarter hours; the earlier
// quarter hours are history a scraper has already seen.
void WriteHistory(FILE* out, const ErrorHistory& history)
{
    const struct {
        const char* labels;
        const ErrorBlock* block;
    } periods[] = {
        {"{period=\"total\"}", &history.total},
        {"{period=\"current_day\"}", &history.currentDay},
        {"{period=\"previous_day\"}", &history.previousDay},
        {"{period=\"current_15min\"}", &history.intervals[0]},
        {"{period=\"previous_15min\"}", history.intervalCount > 1 ? &history.intervals[1] : nullptr},
    };
    Metric elapsed = Family(out, "history", "elapsed_seconds", false, "Time the error history period covers.");
    for (const auto& period : periods) {
        if (period.block != nullptr)
            Sample(elapsed, period.labels, period.block->elapsedSeconds, 0);
    }
    for (int i = 0; i < kErrorCounters; ++i) {
        Metric metric = Family(out, "history", kErrorCounterNames[i].name, false, kErrorCounterNames[i].help);
        for (const auto& period : periods) {
            if (period.block != nullptr)
                Sample(metric, period.labels, period.block->counters[i], 0);
        }
    }
}

void WriteDelt(FILE* out, const ExportDocument& doc)
{
    if (doc.deltState != DELT_ABSENT)
        StateSet(Family(out, "delt", "status", false, "State of the line test (1 for the current one)."), "status",
                 kDeltStateNames + 1, 3, doc.deltState - 1);
    const DeltResults& delt = doc.delt;
    if (delt.hasActpsd)
        SamplePair(Family(out, "delt", "actpsd_dbm_per_hz", false, "Actual power spectral density (ACTPSD)."),
                   delt.actpsd, 0);
    if (delt.hasActatp)
        SamplePair(Family(out, "delt", "actatp_dbm", false, "Actual aggregate transmit power (ACTATP)."), delt.actatp,
                   0);
    if (delt.hasHlinScale)
        Sample(Family(out, "delt", "hlin_scale", false, "Scale of the linear channel characteristic (HLINSC)."), "",
               delt.hlinScale, 0);
}

void WriteVersions(FILE* out, const Versions& versions)
{
    Metric info = Family(out, "version", "info", false, "Version texts of the platform, firmware and driver.");
    const struct {
        const char* label;
        const TextSpan& text;
    } labels[] = {{"platform", versions.platform}, {"firmware", versions.firmware}, {"driver", versions.driver}};
    fputs(info.name, out);
    const char* separator = "{";
    for (const auto& label : labels) {
        if (label.text.at == nullptr)
            continue;
        fprintf(out, "%s%s=", separator, label.label);
        WriteLabelValue(out, label.text);
        separator = ",";
    }
    fputs("} 1\n", out);
}

}  // namespace

void WritePrometheus(const ExportDocument& doc, FILE* out)
{
    if (doc.state.present)
        WriteState(out, doc.state);
    if (doc.line.present)
        WriteLine(out, doc.line);
    if (doc.history.present)
        WriteHistory(out, doc.history);
    WriteDelt(out, doc);
    const Versions& versions = doc.versions;
    if (versions.platform.at != nullptr || versions.firmware.at != nullptr || versions.driver.at != nullptr)
        WriteVersions(out, versions);
}
