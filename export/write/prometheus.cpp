// The text format read by a node exporter's text-file collector, named by
// the Prometheus naming guide: a family per figure with a HELP text of its
// own, kelvorn_<report>_<figure> (less the report's name where the figure's
// begins with it), in base units: rates in bytes per second, as the guide and
// promtool want them, spans in seconds, dB and dBm as they are, as DSL
// exporters name them. A down/up pair is two samples with a direction label;
// a count that only grows is a counter ending in _total. The error history
// is a gauge family per figure with a period label, as each period starts
// again from 0. Names and the driver's texts are the labels of an info
// sample of 1. The per-tone data sets stay out.
// How each figure comes out, its field row says.
#include <cstring>

#include "export/write/writers.h"

namespace {

// The period label of each 15-minute block exported: the current and the
// previous one. The earlier ones a scraper has already seen.
const char* const kQuarterPeriods[] = {"current_15min", "previous_15min"};

// The ending of a family's name and its TYPE, by the MetricType of a figure.
struct FamilyKind {
    const char* suffix;
    const char* type;
};

const FamilyKind kFamilyKinds[] = {
    {"", ""},  // METRIC_NONE: no family
    {"", "gauge"},
    {"_total", "counter"},
    {"_info", "gauge"},
};
static_assert(sizeof kFamilyKinds / sizeof kFamilyKinds[0] == METRIC_INFO + 1, "a family kind per metric type");

// How the exposition format writes a value that is no number, by its
// FigureClass.
const char* const kNotNumbers[] = {"", "NaN\n", "+Inf\n", "-Inf\n"};
static_assert(sizeof kNotNumbers / sizeof kNotNumbers[0] == FIGURE_MINUS_INFINITY + 1, "a text a class");

struct Writer {
    FILE* out;
    const ExportDocument* doc;
    const char* report;  // the name of the report being written
    const char* source;  // what the HELP lines of its figures end with
};

// A family: its name, and the factor from kelvorn's unit to the base unit.
struct Family {
    char name[80];
    int scale;
};

// Names the family of `figure` in `unit` (null for the report's own), of
// kind `metric`, and writes its HELP line, `help` and then `source` (the
// report it comes from, unless it is empty), and its TYPE line.
void StartFamily(const Writer& w, const char* figure, Unit unit, MetricType metric, const char* help,
                 const char* source, Family* family)
{
    const UnitRow& row = kUnits[unit];
    const FamilyKind& kind = kFamilyKinds[metric];
    family->scale = row.factor;
    if (figure == nullptr) {
        snprintf(family->name, sizeof family->name, "kelvorn_%s%s", w.report, kind.suffix);
    } else {
        size_t report = strlen(w.report);
        if (strlen(figure) > report && memcmp(figure, w.report, report) == 0 && figure[report] == '_')
            figure += report + 1;
        // The figure's name less the unit's ending, which the field table
        // checks it has.
        int length = static_cast<int>(strlen(figure) - row.memberSuffixLength);
        snprintf(family->name, sizeof family->name, "kelvorn_%s_%.*s%s%s", w.report, length, figure,
                 row.metricSuffix, kind.suffix);
    }
    fprintf(w.out, "# HELP %s %s", family->name, help);
    if (source[0] != '\0')
        fprintf(w.out, " %s", source);
    fprintf(w.out, "\n# TYPE %s %s\n", family->name, kind.type);
}

// One sample of a family, with one label or none: the count the driver
// meant, in the base unit.
void Sample(const Writer& w, const Family& family, const char* label, const char* value, const TextSpan& figure,
            ValueType type)
{
    if (label != nullptr)
        fprintf(w.out, "%s{%s=\"%s\"} ", family.name, label, value);
    else
        fprintf(w.out, "%s ", family.name);
    FigureClass kind = ClassOfFigure(figure);
    if (kind != FIGURE_NUMBER) {
        fputs(kNotNumbers[kind], w.out);
        return;
    }
    char digits[kExactDigits];
    TextSpan exact = ExactFigure(figure, type, digits);
    if (family.scale == 1)
        fprintf(w.out, "%.*s\n", static_cast<int>(exact.size), exact.at);
    else
        fprintf(w.out, "%lld\n", FigureValue(exact) * family.scale);
}

// A label value as the exposition format has it: a backslash, a double
// quote and a line end escaped, the rest as it is, in UTF-8. Driver texts
// are bytes; those above 0x7F are taken as Latin-1, as in JSON.
void WriteLabelValue(FILE* out, const TextSpan& text)
{
    fputs("\"", out);
    for (size_t i = 0; i < text.size; ++i) {
        unsigned char c = static_cast<unsigned char>(text.at[i]);
        if (c == '\\' || c == '"' || c == '\n')
            fputc('\\', out);
        if (c == '\n')
            fputc('n', out);
        else if (c >= 0x80)
            fprintf(out, "%c%c", 0xC0 | (c >> 6), 0x80 | (c & 0x3F));
        else
            fputc(c, out);
    }
    fputs("\"", out);
}

// A report of texts, the report at row `report`: one info sample with a
// label for each text present.
void WriteTexts(const Writer& w, int report)
{
    int end = ReportEnd(report);
    bool any = false;
    for (int i = report + 1; i < end; ++i) {
        if (kExportFields[i].value(*w.doc).text->at != nullptr)
            any = true;
    }
    if (!any)
        return;
    Family family;
    StartFamily(w, nullptr, UNIT_ONE, METRIC_INFO, kExportFields[report].help, "", &family);
    fprintf(w.out, "%s{", family.name);
    const char* separator = "";
    for (int i = report + 1; i < end; ++i) {
        const TextSpan& text = *kExportFields[i].value(*w.doc).text;
        if (text.at == nullptr)
            continue;
        fprintf(w.out, "%s%s=", separator, kExportFields[i].name);
        WriteLabelValue(w.out, text);
        separator = ",";
    }
    fputs("} 1\n", w.out);
}

// The error history, the report at row `report`: a family per figure of a
// block, a sample per period.
void WriteHistory(const Writer& w, int report)
{
    int end = ReportEnd(report);
    for (int at = 0; at < 1 + kErrorCounters; ++at) {
        const BlockFigure& figure = kBlockFigures[at];
        Family family;
        StartFamily(w, figure.name, figure.unit, METRIC_GAUGE, figure.help, w.source, &family);
        for (int i = report + 1; i < end; ++i) {
            FieldValue value = kExportFields[i].value(*w.doc);
            if (value.kind == KIND_BLOCK) {
                Sample(w, family, "period", kExportFields[i].name, value.block->figures[at], figure.type);
                continue;
            }
            for (int quarter = 0; quarter < 2 && quarter < value.blocks->count; ++quarter)
                Sample(w, family, "period", kQuarterPeriods[quarter], value.blocks->blocks[quarter].figures[at],
                       figure.type);
        }
    }
}

// Whether a field holds a figure to write.
bool HasFigure(const FieldValue& value)
{
    switch (value.kind) {
    case KIND_NAME:
        return *value.name != nullptr;
    case KIND_TEXT:
    case KIND_FIGURE:
        return value.text->at != nullptr;
    case KIND_FLAG:
        return true;
    case KIND_PAIR:
        return value.pair->down.at != nullptr;
    default:
        return false;
    }
}

// A figure's family, named after `figure` (null for the report's own), and
// its samples. A name or a driver's text is the label of an info sample of 1.
void WriteFigure(const Writer& w, const char* figure, const ExportField& field, const FieldValue& value)
{
    if (!HasFigure(value))
        return;
    Family family;
    StartFamily(w, figure, field.unit, field.metric, field.help, w.source, &family);
    if (field.metric == METRIC_INFO) {
        TextSpan text;
        if (value.kind == KIND_NAME)
            text = {*value.name, strlen(*value.name)};
        else
            text = *value.text;
        fprintf(w.out, "%s{%s=", family.name, field.name);
        WriteLabelValue(w.out, text);
        fputs("} 1\n", w.out);
    } else if (value.kind == KIND_FLAG) {
        fprintf(w.out, "%s %d\n", family.name, static_cast<int>(*value.flag));
    } else if (value.kind == KIND_FIGURE) {
        Sample(w, family, nullptr, nullptr, *value.text, field.type);
    } else {
        Sample(w, family, "direction", "down", value.pair->down, field.type);
        Sample(w, family, "direction", "up", value.pair->up, field.type);
    }
}

// The figures of the report at row `report`, each as its row says.
void WriteEach(const Writer& w, int report)
{
    int end = ReportEnd(report);
    for (int i = report + 1; i < end; ++i) {
        const ExportField& field = kExportFields[i];
        if (field.metric != METRIC_NONE)
            WriteFigure(w, field.name, field, field.value(*w.doc));
    }
}

// The report at row `report` whose one figure is the report's own family.
void WriteAlone(const Writer& w, int report)
{
    const ExportField& field = kExportFields[report + 1];
    WriteFigure(w, nullptr, field, field.value(*w.doc));
}

}  // namespace

void WritePrometheus(const ExportDocument& doc, const LineJudgement&, FILE* out)
{
    Writer w = {out, &doc, nullptr, nullptr};
    for (int report = 0; report < kExportFieldCount; report = ReportEnd(report)) {
        const ExportField& field = kExportFields[report];
        if (!*field.value(doc).flag)
            continue;
        w.report = field.name;
        w.source = field.help;
        if (field.metric == REPORT_TEXTS)
            WriteTexts(w, report);
        else if (field.metric == REPORT_PERIODS)
            WriteHistory(w, report);
        else if (field.metric == REPORT_ALONE)
            WriteAlone(w, report);
        else
            WriteEach(w, report);
    }
}
