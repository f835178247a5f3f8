// The text format read by a node exporter's text-file collector, for the
// scalar figures: each named kelvorn_<report>_<figure>, the figure's name
// ending in its unit and counts in _total, down/up pairs as two samples with
// a direction label. A report's names (status, channel, mode, ...) become
// the labels of one kelvorn_<report>_info sample; the driver's free texts
// and the per-tone data sets stay out.
#include <cstring>

#include "export/writers.h"

namespace {

struct Report {
    FILE* out;
    const ExportDocument* doc;
    const char* name;
    const char* help;
};

void Family(const Report& report, const char* name, bool counter)
{
    const char* suffix = counter ? "_total" : "";
    fprintf(report.out, "# HELP kelvorn_%s_%s%s %s\n# TYPE kelvorn_%s_%s%s %s\n", report.name, name, suffix,
            report.help, report.name, name, suffix, counter ? "counter" : "gauge");
}

// A sample with one label, or none where `label` is null. kelvorn prints
// infinity and NaN in letters, "inf" and "-nan".
void Sample(const Report& report, const char* name, bool counter, const char* label, const char* value,
            const TextSpan& figure)
{
    fprintf(report.out, "kelvorn_%s_%s%s", report.name, name, counter ? "_total" : "");
    if (label != nullptr)
        fprintf(report.out, "{%s=\"%s\"}", label, value);
    if (IsFiniteFigure(figure))
        fprintf(report.out, " %.*s\n", static_cast<int>(figure.size), figure.at);
    else
        fputs(figure.at[figure.size - 1] == 'n' ? " NaN\n" : figure.at[0] == '-' ? " -Inf\n" : " +Inf\n", report.out);
}

void WriteInfo(const Report& report, int first, int end)
{
    const char* separator = "{";
    for (int i = first; i < end; ++i) {
        const ExportField& field = kExportFields[i];
        const char* value = field.kind == KIND_NAME ? FieldOf<const char*>(*report.doc, field) : nullptr;
        if (value == nullptr)
            continue;
        if (*separator == '{') {
            Family(report, "info", false);
            fprintf(report.out, "kelvorn_%s_info", report.name);
        }
        fprintf(report.out, "%s%s=\"%s\"", separator, ChoiceAt(kExportNames, i), value);
        separator = ",";
    }
    if (*separator == ',')
        fputs("} 1\n", report.out);
}

// The error history by period: the whole time, the days, and the current
// and the previous 15 minutes; the earlier ones a scraper has already seen.
void WriteHistory(const Report& report, int first, int end)
{
    const char* periods[5];
    const ErrorBlock* blocks[5];
    int count = 0;
    for (int i = first; i < end; ++i) {
        const ExportField& field = kExportFields[i];
        const ErrorBlocks& quarters = FieldOf<ErrorBlocks>(*report.doc, field);
        for (int quarter = 0; quarter < 2 && field.kind == KIND_BLOCKS && quarter < quarters.count; ++quarter) {
            periods[count] = ChoiceAt("current_15min\0previous_15min\0", quarter);
            blocks[count++] = &quarters.blocks[quarter];
        }
        if (field.kind == KIND_BLOCK) {
            periods[count] = ChoiceAt(kExportNames, i);
            blocks[count++] = &FieldOf<ErrorBlock>(*report.doc, field);
        }
    }
    for (int figure = 0; count > 0 && figure <= kErrorCounters; ++figure) {
        const char* name = ChoiceAt(kBlockFigureNames, figure);
        Family(report, name, false);
        for (int i = 0; i < count; ++i)
            Sample(report, name, false, "period", periods[i], blocks[i]->figures[figure]);
    }
}

void WriteFigures(const Report& report, int first, int end)
{
    for (int i = first; i < end; ++i) {
        const ExportField& field = kExportFields[i];
        const char* name = ChoiceAt(kExportNames, i);
        bool counter = (field.flags & FIELD_COUNTER) != 0;
        const DownUp& pair = FieldOf<DownUp>(*report.doc, field);
        if (field.kind == KIND_FLAG) {
            Family(report, name, false);
            fprintf(report.out, "kelvorn_%s_%s %d\n", report.name, name, FieldOf<bool>(*report.doc, field) ? 1 : 0);
        } else if ((field.kind == KIND_FIGURE || field.kind == KIND_PAIR) && pair.down.at != nullptr) {
            Family(report, name, counter);
            bool single = field.kind == KIND_FIGURE;
            Sample(report, name, counter, single ? nullptr : "direction", "down", pair.down);
            if (!single)
                Sample(report, name, counter, "direction", "up", pair.up);
        }
    }
}

}  // namespace

void WritePrometheus(const ExportDocument& doc, FILE* out)
{
    for (int first = 0; first < kExportFieldCount;) {
        int end = first + 1;
        while (end < kExportFieldCount && kExportFields[end].kind != KIND_REPORT)
            ++end;
        Report report = {out, &doc, ChoiceAt(kExportNames, first), ChoiceAt(kExportHelp, first)};
        if (FieldOf<bool>(doc, kExportFields[first])) {
            WriteInfo(report, first + 1, end);
            WriteFigures(report, first + 1, end);
            WriteHistory(report, first + 1, end);
        }
        first = end;
    }
}
