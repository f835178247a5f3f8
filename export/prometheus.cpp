// The text format read by a node exporter's text-file collector, for the
// scalar figures: each named kelvorn_<report>_<figure>, the figure's name
// ending in its unit and counts in _total, down/up pairs as two samples with
// a direction label. A name such as the mode becomes the label of a sample
// kelvorn_<report>_<field>_info of 1. The error history periods are named in
// the metric: kelvorn_history_<period>_<figure>. The driver's free texts and
// the per-tone data sets stay out.
#include "export/writers.h"

namespace {

struct Report {
    FILE* out;
    const char* name;
    const char* help;
};

// The HELP and TYPE lines, then the start of the one sample or the two of a
// pair, which the caller ends.
void Family(const Report& report, const char* name, const char* suffix, bool counter)
{
    fprintf(report.out, "# HELP kelvorn_%s_%s%s %s\n# TYPE kelvorn_%s_%s%s %s\n", report.name, name, suffix,
            report.help, report.name, name, suffix, counter ? "counter" : "gauge");
}

// kelvorn prints infinity and NaN in letters, "inf" and "-nan".
void Sample(const Report& report, const char* name, const char* suffix, const char* direction,
            const TextSpan& figure)
{
    fprintf(report.out, "kelvorn_%s_%s%s%s%s%s ", report.name, name, suffix, direction ? "{direction=\"" : "",
            direction ? direction : "", direction ? "\"}" : "");
    if (IsFiniteFigure(figure))
        fprintf(report.out, "%.*s\n", static_cast<int>(figure.size), figure.at);
    else if (figure.at[figure.size - 1] == 'n')
        fputs("NaN\n", report.out);
    else if (figure.at[0] == '-')
        fputs("-Inf\n", report.out);
    else
        fputs("+Inf\n", report.out);
}

void WriteBlock(const Report& report, const char* period, const ErrorBlock& block)
{
    for (int i = 0; i <= kErrorCounters; ++i) {
        char name[48];
        snprintf(name, sizeof name, "%s_%s", period, kBlockFigures[i].name);
        Family(report, name, "", false);
        Sample(report, name, "", nullptr, block.figures[i]);
    }
}

void WriteField(const Report& report, const ExportField& field, const FieldValue& value)
{
    const char* name = field.name;
    const char* suffix = "";
    if (field.flags & FIELD_COUNTER)
        suffix = "_total";
    bool counter = *suffix != '\0';
    switch (value.kind) {
    case KIND_NAME:
        if (*value.name != nullptr) {
            Family(report, name, "_info", false);
            fprintf(report.out, "kelvorn_%s_%s_info{%s=\"%s\"} 1\n", report.name, name, name, *value.name);
        }
        break;
    case KIND_FLAG:
        Family(report, name, "", false);
        fprintf(report.out, "kelvorn_%s_%s %d\n", report.name, name, *value.flag ? 1 : 0);
        break;
    case KIND_FIGURE:
        if (value.text->at != nullptr) {
            Family(report, name, suffix, counter);
            Sample(report, name, suffix, nullptr, *value.text);
        }
        break;
    case KIND_PAIR:
        if (value.pair->down.at != nullptr) {
            Family(report, name, suffix, counter);
            Sample(report, name, suffix, "down", value.pair->down);
            Sample(report, name, suffix, "up", value.pair->up);
        }
        break;
    case KIND_BLOCK:
        WriteBlock(report, name, *value.block);
        break;
    case KIND_BLOCKS: {
        // The current and the previous 15 minutes; the earlier ones a
        // scraper has already seen.
        const ErrorBlocks& quarters = *value.blocks;
        for (int i = 0; i < 2 && i < quarters.count; ++i)
            WriteBlock(report, ChoiceAt("current_15min\0previous_15min\0", i), quarters.blocks[i]);
        break;
    }
    case KIND_REPORT:
    case KIND_TEXT:
    case KIND_TONES:
    case KIND_HLOG:
        // The driver's free texts and the per-tone data sets stay out.
        break;
    }
}

}  // namespace

void WritePrometheus(const ExportDocument& doc, FILE* out)
{
    Report report = {out, nullptr, nullptr};
    bool present = false;
    for (int i = 0; i < kExportFieldCount; ++i) {
        const ExportField& field = kExportFields[i];
        FieldValue value = field.value(doc);
        if (value.kind == KIND_REPORT) {
            report = {out, field.name, field.help};
            present = *value.flag;
        } else if (present) {
            WriteField(report, field, value);
        }
    }
}
