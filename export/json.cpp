// The JSON document: a member per report found, in the order of the field
// table, with figures in kelvorn's own digits, down/up pairs as objects and
// the per-tone data sets as arrays.
#include "export/writers.h"

namespace {

// JSON has no infinity and no NaN; they, and figures not printed, are null.
void WriteFigure(FILE* out, const TextSpan& figure)
{
    if (figure.at != nullptr && IsFiniteFigure(figure))
        fprintf(out, "%.*s", static_cast<int>(figure.size), figure.at);
    else
        fputs("null", out);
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
        fprintf(out, c == '"' || c == '\\' ? "\\%c" : c < 0x20 || c >= 0x7F ? "\\u%04x" : "%c", c);
    }
    fputs("\"", out);
}

// Figures side by side, as an object of the names given.
void WriteFigures(FILE* out, const TextSpan* figures, const char* names, int count)
{
    for (int i = 0; i < count; ++i) {
        fprintf(out, "%s\"%s\": ", i == 0 ? "{" : ", ", ChoiceAt(names, i));
        WriteFigure(out, figures[i]);
    }
    fputs("}", out);
}

void WriteBlock(FILE* out, const ErrorBlock& block)
{
    WriteFigures(out, block.figures, kBlockFigureNames, 1 + kErrorCounters);
}

void WriteTones(FILE* out, const ToneSet& tones)
{
    if (!tones.present) {
        fputs("null", out);
        return;
    }
    const char* format = tones.valuesPerTone == 2 ? "%s[%d, %d]" : "%s%d";
    fputs("[", out);
    for (int tone = 0; tone < tones.toneCount; ++tone) {
        const int32_t* values = &tones.values[tone * tones.valuesPerTone];
        fprintf(out, format, tone == 0 ? "" : ", ", values[0], values[1]);
    }
    fputs("]", out);
}

void WriteValue(FILE* out, const ExportDocument& doc, const ExportField& field)
{
    switch (field.kind) {
    case KIND_NAME: {
        const char* name = FieldOf<const char*>(doc, field);
        fprintf(out, name != nullptr ? "\"%s\"" : "null", name);
        break;
    }
    case KIND_TEXT:
        WriteText(out, FieldOf<TextSpan>(doc, field));
        break;
    case KIND_FLAG:
        fputs(FieldOf<bool>(doc, field) ? "true" : "false", out);
        break;
    case KIND_FIGURE:
        WriteFigure(out, FieldOf<TextSpan>(doc, field));
        break;
    case KIND_PAIR: {
        const DownUp& pair = FieldOf<DownUp>(doc, field);
        const TextSpan figures[] = {pair.down, pair.up};
        if (pair.down.at != nullptr)
            WriteFigures(out, figures, "down\0up\0", 2);
        else
            fputs("null", out);
        break;
    }
    case KIND_BLOCK:
        WriteBlock(out, FieldOf<ErrorBlock>(doc, field));
        break;
    case KIND_BLOCKS: {
        const ErrorBlocks& blocks = FieldOf<ErrorBlocks>(doc, field);
        fputs("[", out);
        for (int i = 0; i < blocks.count; ++i) {
            fputs(i == 0 ? "\n      " : ",\n      ", out);
            WriteBlock(out, blocks.blocks[i]);
        }
        fputs("\n    ]", out);
        break;
    }
    case KIND_TONES:
        WriteTones(out, FieldOf<ToneSet>(doc, field));
        break;
    }
}

}  // namespace

void WriteJson(const ExportDocument& doc, FILE* out)
{
    fprintf(out, "{\n  \"schema\": %d", kSchemaVersion);
    const char* close = "";
    bool skip = false, alone = false, first = false;
    for (int i = 0; i < kExportFieldCount; ++i) {
        const ExportField& field = kExportFields[i];
        const char* name = ChoiceAt(kExportNames, i);
        if (field.kind == KIND_REPORT) {
            fputs(close, out);
            skip = !FieldOf<bool>(doc, field);
            alone = (field.flags & REPORT_ALONE) != 0;
            close = skip || alone ? "" : "\n  }";
            if (!skip)
                fprintf(out, ",\n  \"%s\": %s", name, alone ? "" : "{");
            first = true;
        } else if (!skip) {
            if (!alone)
                fprintf(out, "%s\n    \"%s\": ", first ? "" : ",", name);
            first = false;
            WriteValue(out, doc, field);
        }
    }
    fprintf(out, "%s\n}\n", close);
}
