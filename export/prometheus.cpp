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
    else
        fputs(figure.at[figure.size - 1] == 'n' ? "NaN\n" : figure.at[0] == '-' ? "-Inf\n" : "+Inf\n", report.out);
}

void WriteBlock(const Report& report, const char* period, const ErrorBlock& block)
{
    for (int i = 0; i <= kErrorCounters; ++i) {
        char name[48];
        snprintf(name, sizeof name, "%s_%s", period, ChoiceAt(kBlockFigureNames, i));
        Family(report, name, "", false);
        Sample(report, name, "", nullptr, block.figures[i]);
    }
}

void WriteField(const Report& report, const ExportDocument& doc, const ExportField& field, const char* name)
{
    const char* suffix = (field.flags & FIELD_COUNTER) ? "_total" : "";
    switch (field.kind) {
    case KIND_NAME:
        if (const char* text = FieldOf<const char*>(doc, field)) {
            Family(report, name, "_info", false);
            fprintf(report.out, "kelvorn_%s_%s_info{%s=\"%s\"} 1\n", report.name, name, name, text);
        }
        break;
    case KIND_FLAG:
        Family(report, name, "", false);
        fprintf(report.out, "kelvorn_%s_%s %d\n", report.name, name, FieldOf<bool>(doc, field) ? 1 : 0);
        break;
    case KIND_FIGURE:
        if (FieldOf<TextSpan>(doc, field).at != nullptr) {
            Family(report, name, suffix, *suffix != '\0');
            Sample(report, name, suffix, nullptr, FieldOf<TextSpan>(doc, field));
        }
        break;
    case KIND_PAIR: {
        const DownUp& pair = FieldOf<DownUp>(doc, field);
        if (pair.down.at != nullptr) {
            Family(report, name, suffix, *suffix != '\0');
            Sample(report, name, suffix, "down", pair.down);
            Sample(report, name, suffix, "up", pair.up);
        }
        break;
    }
    case KIND_BLOCK:
        WriteBlock(report, name, FieldOf<ErrorBlock>(doc, field));
        break;
    case KIND_BLOCKS: {
        // The current and the previous 15 minutes; the earlier ones a
        // scraper has already seen.
        const ErrorBlocks& quarters = FieldOf<ErrorBlocks>(doc, field);
        for (int i = 0; i < 2 && i < quarters.count; ++i)
            WriteBlock(report, ChoiceAt("current_15min\0previous_15min\0", i), quarters.blocks[i]);
        break;
    }
    }
}

}  // namespace

void WritePrometheus(const ExportDocument& doc, FILE* out)
{
    Report report = {out, nullptr, nullptr};
    bool present = false;
    for (int i = 0; i < kExportFieldCount; ++i) {
        const ExportField& field = kExportFields[i];
        const char* name = ChoiceAt(kExportNames, i);
        if (field.kind == KIND_REPORT) {
            report = {out, name, ChoiceAt(kExportHelp, i)};
            present = FieldOf<bool>(doc, field);
        } else if (present) {
            WriteField(report, doc, field, name);
        }
    }
}
