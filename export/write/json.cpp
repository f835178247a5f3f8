// The JSON document: a member per report found, in the order of the field
// table, with figures in kelvorn's own digits (the 32-bit counters as the
// counts the driver meant), down/up pairs as objects and the per-tone data
// sets as arrays, Hlog in dB beside the HLIN pairs.
#include "export/model/hlog.h"
#include "export/model/rounding.h"
#include "export/verdict/judgement.h"
#include "export/write/judgement_writers.h"
#include "export/write/writers.h"

namespace {

// JSON has no infinity and no NaN; they, and figures not printed, are null.
void WriteFigure(FILE* out, const TextSpan& figure, ValueType type)
{
    if (figure.at == nullptr || ClassOfFigure(figure) != FIGURE_NUMBER) {
        fputs("null", out);
        return;
    }
    char digits[kExactDigits];
    TextSpan exact = ExactFigure(figure, type, digits);
    fprintf(out, "%.*s", static_cast<int>(exact.size), exact.at);
}

// Driver texts are bytes; those above 0x7F are taken as Latin-1 so that the
// document is always valid UTF-8.
void WriteText(FILE* out, const TextSpan& text)
{
    if (text.at == nullptr) {
        fputs("null", out);
        return;
    }
    fputs("\"", out);
    for (size_t i = 0; i < text.size; ++i) {
        unsigned char c = static_cast<unsigned char>(text.at[i]);
        if (c == '"' || c == '\\')
            fprintf(out, "\\%c", c);
        else if (c < 0x20 || c >= 0x7F)
            fprintf(out, "\\u%04x", c);
        else
            fputc(c, out);
    }
    fputs("\"", out);
}

// One figure of an object: the separator before it, its name and value.
void WriteMember(FILE* out, bool first, const char* name, const TextSpan& figure, ValueType type)
{
    if (first)
        fputs("{", out);
    else
        fputs(", ", out);
    fprintf(out, "\"%s\": ", name);
    WriteFigure(out, figure, type);
}

void WritePair(FILE* out, const DownUp& pair, ValueType type)
{
    if (pair.down.at == nullptr) {
        fputs("null", out);
        return;
    }
    WriteMember(out, true, "down", pair.down, type);
    WriteMember(out, false, "up", pair.up, type);
    fputs("}", out);
}

void WriteBlock(FILE* out, const ErrorBlock& block)
{
    for (int i = 0; i < 1 + kErrorCounters; ++i)
        WriteMember(out, i == 0, kBlockFigures[i].name, block.figures[i], kBlockFigures[i].type);
    fputs("}", out);
}

void WriteBlocks(FILE* out, const ErrorBlocks& blocks)
{
    fputs("[", out);
    for (int i = 0; i < blocks.count; ++i) {
        if (i == 0)
            fputs("\n      ", out);
        else
            fputs(",\n      ", out);
        WriteBlock(out, blocks.blocks[i]);
    }
    fputs("\n    ]", out);
}

// A value a tone, HLIN's as a pair.
void WriteTones(FILE* out, const ToneSet& tones)
{
    if (!tones.present) {
        fputs("null", out);
        return;
    }
    fputs("[", out);
    for (int tone = 0; tone < tones.toneCount; ++tone) {
        const int32_t* values = &tones.values[tone * tones.valuesPerTone];
        if (tone > 0)
            fputs(", ", out);
        if (tones.valuesPerTone == 2)
            fprintf(out, "[%d, %d]", values[0], values[1]);
        else
            fprintf(out, "%d", values[0]);
    }
    fputs("]", out);
}

// Hlog a tone, to a tenth of a dB; null for a tone without a value, and
// for all of it without the HLIN pairs or HLINSC.
void WriteHlog(FILE* out, const DeltResults& delt)
{
    const ToneSet& hlin = delt.tones[TONES_HLIN];
    int32_t scale = 0;
    if (!hlin.present || !DumpedHlinScale(delt, &scale)) {
        fputs("null", out);
        return;
    }
    fputs("[", out);
    for (int tone = 0; tone < hlin.toneCount; ++tone) {
        if (tone > 0)
            fputs(", ", out);
        double db = 0;
        if (!ToneHlogDb(scale, &hlin.values[2 * tone], &db)) {
            fputs("null", out);
            continue;
        }
        fprintf(out, "%.1f", Rounded(db, 1));
    }
    fputs("]", out);
}

void WriteName(FILE* out, const char* name)
{
    if (name != nullptr)
        fprintf(out, "\"%s\"", name);
    else
        fputs("null", out);
}

void WriteValue(FILE* out, const FieldValue& value, ValueType type, const LineDiagnosis& diagnosis)
{
    switch (value.kind) {
    case KIND_REPORT:
        break;
    case KIND_NAME:
        WriteName(out, *value.name);
        break;
    case KIND_TEXT:
        WriteText(out, *value.text);
        break;
    case KIND_FLAG:
        fputs(*value.flag ? "true" : "false", out);
        break;
    case KIND_FIGURE:
        WriteFigure(out, *value.text, type);
        break;
    case KIND_PAIR:
        WritePair(out, *value.pair, type);
        break;
    case KIND_BLOCK:
        WriteBlock(out, *value.block);
        break;
    case KIND_BLOCKS:
        WriteBlocks(out, *value.blocks);
        break;
    case KIND_TONES:
        WriteTones(out, *value.tones);
        break;
    case KIND_HLOG:
        WriteHlog(out, *value.delt);
        break;
    case KIND_DIAGNOSIS:
        WriteDiagnosisJson(out, diagnosis);
        break;
    }
}

}  // namespace

// A report not read is left out; a report of one figure is written as that
// figure, the others as an object of their figures.
void WriteJson(const ExportDocument& doc, const LineJudgement& judged, FILE* out)
{
    const LineDiagnosis& diagnosis = judged.diagnosis;
    fprintf(out, "{\n  \"schema\": %d", kSchemaVersion);
    WriteReadingJson(out, judged.reading, diagnosis);
    for (int report = 0; report < kExportFieldCount; report = ReportEnd(report)) {
        const ExportField& field = kExportFields[report];
        if (!*field.value(doc).flag || field.row == ROW_REPORT_NO_JSON)
            continue;
        fprintf(out, ",\n  \"%s\": ", field.name);
        bool object = field.row == ROW_REPORT_OBJECT;
        if (object)
            fputs("{", out);
        const char* separator = "";
        int end = ReportEnd(report);
        for (int i = report + 1; i < end; ++i) {
            if (object)
                fprintf(out, "%s\n    \"%s\": ", separator, kExportFields[i].name);
            WriteValue(out, kExportFields[i].value(doc), kExportFields[i].type, diagnosis);
            separator = ",";
        }
        if (object)
            fputs("\n  }", out);
    }
    WriteBeforeJson(out, judged);
    fputs("\n}\n", out);
}
