// The line report as one page that a subscriber can send to the provider:
// what the line test shows first, then the state and the line detail as
// tables, the error history and the DELT data sets as pictures, and the
// versions. The page loads nothing: its styles stand in it, its pictures
// are inline SVG, and its policy forbids every fetch, so that it reads the
// same from a file, a mail or the router's web server.
#include <time.h>

#include <cstdlib>
#include <cstring>

#include "export/verdict/judgement.h"
#include "export/write/judgement_writers.h"
#include "export/write/writers.h"

namespace {

const char kHead[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline';"
    " base-uri 'none'; form-action 'none'\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>ADSL line report</title>\n"
    "<style>\n"
    "body{font:15px/1.45 sans-serif;color:#222;margin:0 auto;padding:12px;max-width:900px}\n"
    "h1{font-size:22px;margin:4px 0}h2{font-size:18px;margin:22px 0 8px;border-bottom:1px solid #ccc}\n"
    "table{border-collapse:collapse;margin:4px 0 8px}th,td{padding:3px 10px 3px 0;text-align:left}\n"
    ".num{text-align:right}tbody tr{border-top:1px solid #eee}.wide,figure{overflow-x:auto}\n"
    "figure{margin:0}svg{display:block;max-width:100%;height:auto}.made{color:#555;margin:0}\n"
    // On a phone the line test's panels keep a width at which their labels
    // read, and scroll sideways; the history, which is read as a whole from
    // now back, fits the screen with larger labels.
    "@media screen and (max-width:600px){figure svg{max-width:none;width:600px}"
    ".day svg{width:100%}.day text{font-size:21px}}\n"
    "li{margin:4px 0}\n"
    "@page{size:A4;margin:12mm}\n"
    // In print a picture is never cut and stays on one page with its
    // heading: as wide as the page or as high as most of it.
    "@media print{body{max-width:none;padding:0;font-size:12px}h2,h3,h2+p{break-after:avoid}"
    "figure,table{break-inside:avoid}svg{width:auto;max-height:230mm}}\n";

const char kHeadEnd[] = "\n</style>\n</head>\n<body>\n";

// The characters a page must not hold as they are, and how it writes them.
struct Entity {
    char c;
    const char* text;
};

const Entity kEntities[] = {{'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"}, {'"', "&quot;"}, {'\'', "&#39;"}};

const char* EntityOf(unsigned char c)
{
    for (const Entity& entity : kEntities) {
        if (static_cast<unsigned char>(entity.c) == c)
            return entity.text;
    }
    return nullptr;
}

// A driver text, escaped for the page. Bytes above 0x9F are taken as
// Latin-1, as the JSON document does; control bytes, which no page may hold,
// are shown as their hex value.
void WriteText(FILE* out, const TextSpan& text)
{
    for (size_t i = 0; i < text.size; ++i) {
        unsigned char c = static_cast<unsigned char>(text.at[i]);
        const char* entity = EntityOf(c);
        if (entity != nullptr)
            fputs(entity, out);
        else if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            fprintf(out, "\\x%02X", c);
        else if (c >= 0xA0)
            fprintf(out, "&#x%X;", c);
        else
            fputc(c, out);
    }
}

// A figure as the count the driver meant; a dash where it was not printed.
void WriteFigure(FILE* out, const TextSpan& figure, ValueType type)
{
    if (figure.at == nullptr) {
        fputs("&#x2013;", out);
        return;
    }
    char digits[kExactDigits];
    WriteText(out, ExactFigure(figure, type, digits));
}

void WriteName(FILE* out, const char* name)
{
    if (name == nullptr)
        fputs("&#x2013;", out);
    else
        fputs(name, out);
}

// The last second of the year 9999, the last a date of four digits holds.
const long long kLatestReportTime = 253402300799LL;

// When the report was made: SOURCE_DATE_EPOCH when it is set to a number of
// seconds that the system's time holds, for output that two runs make alike;
// else now.
time_t ReportTime()
{
    const char* epoch = getenv("SOURCE_DATE_EPOCH");
    if (epoch != nullptr && *epoch != '\0') {
        char* end;
        long long seconds = strtoll(epoch, &end, 10);
        time_t when = static_cast<time_t>(seconds);
        if (*end == '\0' && seconds >= 0 && seconds <= kLatestReportTime && static_cast<long long>(when) == seconds)
            return when;
    }
    return time(nullptr);
}

void WriteHeader(FILE* out)
{
    time_t now = ReportTime();
    struct tm utc = {};
    gmtime_r(&now, &utc);
    char machine[32], reader[32];
    strftime(machine, sizeof machine, "%Y-%m-%dT%H:%M:%SZ", &utc);
    strftime(reader, sizeof reader, "%Y-%m-%d %H:%M UTC", &utc);
    fprintf(out,
            "<header>\n<h1>ADSL line report</h1>\n"
            "<p class=\"made\">Made <time datetime=\"%s\">%s</time> by kelvorn-export.</p>\n</header>\n",
            machine, reader);
}

// The verdict of the line test, in the sentences an engineer would write.
void WriteFindings(FILE* out, const LineDiagnosis& diagnosis)
{
    fputs("<section id=\"findings\">\n<h2>What the line test shows</h2>\n<ul>\n", out);
    for (int i = 0; i < diagnosis.findingCount; ++i) {
        const char* text = diagnosis.findings[i].text;
        fputs("<li>", out);
        WriteText(out, {text, strlen(text)});
        WriteAdviceHtml(out, diagnosis, i);
        fputs("</li>\n", out);
    }
    fputs("</ul>\n</section>\n", out);
}

// A row of a table of down and up figures: the label and both directions.
void WritePairRow(FILE* out, const char* label, size_t labelLength, const DownUp& pair, ValueType type)
{
    fprintf(out, "<tr><th>%.*s</th><td class=\"num\">", static_cast<int>(labelLength), label);
    WriteFigure(out, pair.down, type);
    fputs("</td><td class=\"num\">", out);
    WriteFigure(out, pair.up, type);
    fputs("</td></tr>\n", out);
}

// A row of one text for the line, across both directions.
void WriteNameRow(FILE* out, const char* label, const char* name)
{
    fprintf(out, "<tr><th>%s</th><td colspan=\"2\">", label);
    WriteName(out, name);
    fputs("</td></tr>\n", out);
}

const char kPairTableHead[] =
    "<table>\n<thead><tr><th></th><th class=\"num\">Downstream</th><th class=\"num\">Upstream</th></tr></thead>\n"
    "<tbody>\n";

void WriteState(FILE* out, const StateSummary& state)
{
    fputs("<section id=\"state\">\n<h2>Line state</h2>\n", out);
    fputs(kPairTableHead, out);
    WriteNameRow(out, "Status", state.status);
    WriteNameRow(out, "Channel", state.channel);
    const char rateLabel[] = "Rate (Kbps)";
    WritePairRow(out, rateLabel, sizeof rateLabel - 1, state.rateKbps, VALUE_I32);
    fputs("</tbody>\n</table>\n</section>\n", out);
}

// The figures of the line detail in the order kelvorn prints them, each
// under kelvorn's label, which names its unit. A figure printed again under
// another title stands once.
struct DetailRow {
    const char* label;
    uint8_t figure;  // LineFigure
    ValueType type;
    bool pair;  // a figure each way; else one for the line
};

#define DETAIL_PAIR_ROW(label, format, down, up, type, name) {label, LINE_FIGURE_##name, type, true},
#define DETAIL_SINGLE_ROW(label, format, offset, type, name) {label, LINE_FIGURE_##name, type, false},

const DetailRow kDetailRows[] = {
    LINE_DETAIL_ROWS(DETAIL_PAIR_ROW, DETAIL_SINGLE_ROW, NO_LINE_FIGURE_AGAIN, NO_LINE_FIGURE_TITLE)};

// kelvorn's label without the colon and the padding after it.
size_t LabelLength(const char* label)
{
    size_t length = strlen(label);
    while (length > 0 && (label[length - 1] == ':' || label[length - 1] == ' '))
        --length;
    return length;
}

void WriteLineDetail(FILE* out, const LineDetail& line)
{
    fputs("<section id=\"line\">\n<h2>Line detail</h2>\n", out);
    fputs(kPairTableHead, out);
    WriteNameRow(out, "Link power state", line.powerState);
    WriteNameRow(out, "Mode", line.mode);
    WriteNameRow(out, "Channel", line.channel);
    fputs("<tr><th>Line status</th><td colspan=\"2\">", out);
    if (line.lineStatus.at == nullptr)
        fputs("&#x2013;", out);
    WriteText(out, line.lineStatus);
    fputs("</td></tr>\n", out);
    for (const DetailRow& row : kDetailRows) {
        const DownUp& figures = line.figures[row.figure];
        if (figures.down.at == nullptr)
            continue;
        size_t length = LabelLength(row.label);
        if (row.pair) {
            WritePairRow(out, row.label, length, figures, row.type);
            continue;
        }
        fprintf(out, "<tr><th>%.*s</th><td class=\"num\" colspan=\"2\">", static_cast<int>(length), row.label);
        WriteFigure(out, figures.down, row.type);
        fputs("</td></tr>\n", out);
    }
    fputs("</tbody>\n</table>\n</section>\n", out);
}

// How the page names each period of the day totals, by DayPeriod.
const char* const kDayPeriodLabels[] = {"Total", "Current day", "Previous day"};
static_assert(sizeof kDayPeriodLabels / sizeof kDayPeriodLabels[0] == kDayPeriodCount, "a label a period");

// The words a counter's line of kelvorn begins with, before its "=".
constexpr uint8_t CounterLabelLength(const char* format)
{
    uint8_t length = 0;
    while (format[length] != '\0' && format[length] != '=' && format[length] != ' ')
        ++length;
    return length;
}

// A column of a counter of the periods, from the counter's row: kelvorn's
// line for it, whose first words head the column, and its place in a block.
struct CounterColumn {
    const char* format;
    uint8_t labelLength;
    uint8_t figure;  // BlockFigureIndex
};

#define COUNTER_COLUMN(format, offset, type, name) {format, CounterLabelLength(format), BLOCK_FIGURE_##name},

const CounterColumn kCounterColumns[] = {ERR_COUNTERS(COUNTER_COLUMN)};

const int kSecondsPerMinute = 60;
const int kMinutesPerHour = 60;

void WriteDayTotals(FILE* out, const ErrorHistory& history)
{
    fputs("<div class=\"wide\">\n<table>\n<thead><tr><th></th><th class=\"num\">Time (h:min)</th>", out);
    for (const CounterColumn& column : kCounterColumns)
        fprintf(out, "<th class=\"num\">%.*s</th>", column.labelLength, column.format);
    fputs("</tr></thead>\n<tbody>\n", out);
    for (int period = 0; period < kDayPeriodCount; ++period) {
        const ErrorBlock& block = history.days[period];
        fprintf(out, "<tr><th>%s</th>", kDayPeriodLabels[period]);
        // The period's length reads better in hours than in seconds.
        long seconds = static_cast<long>(FigureValue(block.figures[BLOCK_FIGURE_elapsed_seconds]));
        long minutes = seconds / kSecondsPerMinute;
        fprintf(out, "<td class=\"num\">%ld:%02ld</td>", minutes / kMinutesPerHour, minutes % kMinutesPerHour);
        for (const CounterColumn& column : kCounterColumns) {
            fputs("<td class=\"num\">", out);
            WriteFigure(out, block.figures[column.figure], kBlockFigures[column.figure].type);
            fputs("</td>", out);
        }
        fputs("</tr>\n", out);
    }
    fputs("</tbody>\n</table>\n</div>\n", out);
}

void WriteHistory(FILE* out, const ErrorHistory& history)
{
    fputs("<section id=\"history\">\n<h2>Error history</h2>\n", out);
    fprintf(out, "<p>The driver holds %d periods of 15 minutes, the newest on the right.</p>\n",
            history.intervals.count);
    fputs("<figure class=\"day\">\n", out);
    WriteHistoryPicture(history, out);
    fputs("</figure>\n<h3>Totals</h3>\n", out);
    WriteDayTotals(out, history);
    fputs("</section>\n", out);
}

void WriteDelt(FILE* out, const ExportDocument& doc, const LineJudgement& judged)
{
    fputs("<section id=\"delt\">\n<h2>Line test (DELT)</h2>\n", out);
    if (doc.deltStatus.present)
        fprintf(out, "<p>Test state: %s.</p>\n", doc.deltStatus.state);
    if (HasToneSets(doc)) {
        fputs("<figure>\n", out);
        WriteDeltPicture(doc, judged, false, out);
        fputs("</figure>\n", out);
    } else if (doc.delt.present) {
        fputs("<p>No per-tone values: a test not started or still running has none.</p>\n", out);
    }
    fputs("</section>\n", out);
}

void WriteVersionRow(FILE* out, const char* label, const TextSpan& text)
{
    if (text.at == nullptr)
        return;
    fprintf(out, "<tr><th>%s</th><td>", label);
    WriteText(out, text);
    fputs("</td></tr>\n", out);
}

void WriteVersions(FILE* out, const Versions& versions)
{
    fputs("<section id=\"versions\">\n<h2>Versions</h2>\n<table>\n<tbody>\n", out);
    WriteVersionRow(out, "Platform", versions.platform);
    WriteVersionRow(out, "Firmware", versions.firmware);
    WriteVersionRow(out, "Driver", versions.driver);
    fputs("</tbody>\n</table>\n</section>\n", out);
}

}  // namespace

void WriteHtml(const ExportDocument& doc, const LineJudgement& judged, FILE* out)
{
    const LineDiagnosis& diagnosis = judged.diagnosis;
    fputs(kHead, out);
    fputs(kPictureRules, out);
    fputs(kReadingRules, out);
    fputs(kHeadEnd, out);
    WriteHeader(out);
    fputs("<main>\n", out);
    // The reading for the subscriber comes first, in plain words.
    WriteReadingHtml(out, judged.reading);
    // The verdict leads: it is what the reader came for. Without a tone to
    // judge (a test not started or still running) there is none.
    if (diagnosis.present && HasToneSets(doc))
        WriteFindings(out, diagnosis);
    WriteChangesHtml(out, judged.before);
    if (doc.state.present)
        WriteState(out, doc.state);
    if (doc.line.present)
        WriteLineDetail(out, doc.line);
    if (doc.history.present)
        WriteHistory(out, doc.history);
    if (doc.deltStatus.present || doc.delt.present)
        WriteDelt(out, doc, judged);
    if (doc.versions.present)
        WriteVersions(out, doc.versions);
    fputs("</main>\n</body>\n</html>\n", out);
}
