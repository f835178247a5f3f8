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
#include <cstring>

#include "export/writers.h"

namespace {

// The period label of each 15-minute block exported: the current and the
// previous one. The earlier ones a scraper has already seen.
const char* const kQuarterPeriods[] = {"current_15min", "previous_15min"};

// kelvorn prints rates in kbit/s; a byte is 8 bits.
const char kKbpsUnit[] = "_kbps";
const int kBytesPerSecondPerKbps = 125;

struct Writer {
    FILE* out;
    const ExportDocument* doc;
    const char* report;  // the name of the report being written
};

// A family: its name, and the factor from kelvorn's unit to the base unit.
struct Family {
    char name[80];
    int scale;
};

// Names the family of `figure` (null for the report's own), ending in
// `suffix`, and writes its HELP and TYPE lines.
void StartFamily(const Writer& w, const char* figure, const char* help, const char* suffix, const char* type,
                 Family* family)
{
    family->scale = 1;
    if (figure == nullptr) {
        snprintf(family->name, sizeof family->name, "kelvorn_%s%s", w.report, suffix);
    } else {
        size_t report = strlen(w.report);
        if (strlen(figure) > report && memcmp(figure, w.report, report) == 0 && figure[report] == '_')
            figure += report + 1;
        size_t length = strlen(figure);
        const char* unit = "";
        size_t kbps = sizeof kKbpsUnit - 1;
        if (length > kbps && strcmp(figure + length - kbps, kKbpsUnit) == 0) {
            length -= kbps;
            unit = "_bytes_per_second";
            family->scale = kBytesPerSecondPerKbps;
        }
        snprintf(family->name, sizeof family->name, "kelvorn_%s_%.*s%s%s", w.report, static_cast<int>(length),
                 figure, unit, suffix);
    }
    fprintf(w.out, "# HELP %s %s\n# TYPE %s %s\n", family->name, help, family->name, type);
}

// One sample of a family, with one label or none: the count the driver
// meant, in the base unit. kelvorn prints infinity and NaN in letters, "inf"
// and "-nan".
void Sample(const Writer& w, const Family& family, const char* label, const char* value, const TextSpan& figure,
            ValueType type)
{
    if (label != nullptr)
        fprintf(w.out, "%s{%s=\"%s\"} ", family.name, label, value);
    else
        fprintf(w.out, "%s ", family.name);
    if (!IsFiniteFigure(figure)) {
        if (figure.at[figure.size - 1] == 'n')
            fputs("NaN\n", w.out);
        else if (figure.at[0] == '-')
            fputs("-Inf\n", w.out);
        else
            fputs("+Inf\n", w.out);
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

// The texts of a report of texts, from field `first` on: one info sample
// with a label for each text present. Returns the field after them.
int WriteTexts(const Writer& w, int first)
{
    int end = first;
    bool any = false;
    while (end < kExportFieldCount && kExportFields[end].value(*w.doc).kind == KIND_TEXT) {
        if (kExportFields[end].value(*w.doc).text->at != nullptr)
            any = true;
        ++end;
    }
    if (!any)
        return end;
    Family family;
    StartFamily(w, nullptr, kExportFields[first].help, "_info", "gauge", &family);
    fprintf(w.out, "%s{", family.name);
    const char* separator = "";
    for (int i = first; i < end; ++i) {
        const TextSpan& text = *kExportFields[i].value(*w.doc).text;
        if (text.at == nullptr)
            continue;
        fprintf(w.out, "%s%s=", separator, kExportFields[i].name);
        WriteLabelValue(w.out, text);
        separator = ",";
    }
    fputs("} 1\n", w.out);
    return end;
}

bool IsPeriod(const Writer& w, int index)
{
    if (index >= kExportFieldCount)
        return false;
    FieldKind kind = kExportFields[index].value(*w.doc).kind;
    return kind == KIND_BLOCK || kind == KIND_BLOCKS;
}

// The error history's periods from field `first` on: a family per figure of
// a block, a sample per period. Returns the field after them.
int WriteHistory(const Writer& w, int first)
{
    int end = first;
    while (IsPeriod(w, end))
        ++end;
    for (int at = 0; at < 1 + kErrorCounters; ++at) {
        const BlockFigure& figure = kBlockFigures[at];
        Family family;
        StartFamily(w, figure.name, figure.help, "", "gauge", &family);
        for (int i = first; i < end; ++i) {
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
    return end;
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

// A figure's family and samples. A name or a driver's text is the label of
// an info sample of 1.
void WriteFigure(const Writer& w, const ExportField& field, const FieldValue& value)
{
    if (!HasFigure(value))
        return;
    bool info = value.kind == KIND_NAME || value.kind == KIND_TEXT;
    const char* suffix = "";
    const char* type = "gauge";
    if (info) {
        suffix = "_info";
    } else if (field.flags & FIELD_COUNTER) {
        suffix = "_total";
        type = "counter";
    }
    Family family;
    StartFamily(w, field.name, field.help, suffix, type, &family);
    if (info) {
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

}  // namespace

void WritePrometheus(const ExportDocument& doc, FILE* out)
{
    Writer w = {out, &doc, nullptr};
    bool present = false;
    bool texts = false;
    int i = 0;
    while (i < kExportFieldCount) {
        const ExportField& field = kExportFields[i];
        FieldValue value = field.value(doc);
        if (value.kind == KIND_REPORT) {
            w.report = field.name;
            present = *value.flag;
            texts = (field.flags & REPORT_TEXTS) != 0;
            ++i;
        } else if (!present) {
            ++i;
        } else if (texts) {
            i = WriteTexts(w, i);
        } else if (IsPeriod(w, i)) {
            i = WriteHistory(w, i);
        } else {
            if (field.help != nullptr)
                WriteFigure(w, field, value);
            ++i;
        }
    }
}
