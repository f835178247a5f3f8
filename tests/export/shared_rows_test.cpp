// kelvorn prints its reports from the rows beside their records, and the
// parser reads them with the same rows. Each row printed with its own
// format, with figures that no other row has, must come back under that
// row's name: a row added, moved or relabelled is read back without a second
// edit.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "export/model/document.h"
#include "export_support.h"

namespace {

using nlohmann::json;

const char kIdleShow[] = STATE_SUMMARY_TITLE "\n" STATE_STATUS_LABEL STATE_IDLE "\n\n\n";

// The figures of a line detail field: its own numbers, the same wherever
// the field is printed again.
int DownFigure(LineFigure figure) { return 1000 + figure; }
int UpFigure(LineFigure figure) { return 2000 + figure; }

// printf of a row's format: the integer formats take ints, the others doubles.
std::string PrintRow(const char* format, const char* label, int down, int up)
{
    if (strchr(format, 'f') != nullptr)
        return Format(format, label, static_cast<double>(down), static_cast<double>(up));
    return Format(format, label, down, up);
}

// printf of a format that takes as many of the numbers as it has conversions.
std::string PrintNumbers(const char* format, int first, int second, int third)
{
    return Format(format, first, second, third);
}

#define PRINT_PAIR(label, format, down, up, type, name) \
    text += PrintRow(format, label, DownFigure(LINE_FIGURE_##name), UpFigure(LINE_FIGURE_##name));
#define PRINT_SINGLE(label, format, offset, type, name) \
    text += Format(format, label, DownFigure(LINE_FIGURE_##name));
#define PRINT_TITLE(format) text += Format(format, "");

// A line detail in showtime as kelvorn prints it, every row of the table
// from its own format.
std::string ShowtimeTable()
{
    std::string text = LINE_POWER_STATE_LABEL " L0\n" + Format(LINE_LABEL_FORMAT LINE_NAME_FORMAT, LINE_MODE_LABEL, "ADSL2+") +
                       Format(LINE_LABEL_FORMAT LINE_NAME_FORMAT, LINE_CHANNEL_LABEL, "Fast") +
                       Format(LINE_LABEL_FORMAT LINE_TEXT_FORMAT, LINE_STATUS_LABEL, 10, "No Defect") +
                       Format(LINE_LABEL_FORMAT LINE_NAME_FORMAT, LINE_TRAINING_LABEL, LINE_TRAINING_SHOWTIME) +
                       Format(LINE_TABLE_HEADER, "", "");
    LINE_DETAIL_ROWS(PRINT_PAIR, PRINT_SINGLE, PRINT_PAIR, PRINT_TITLE)
    return text;
}

TEST(SharedRows, EveryLineDetailRowIsReadUnderItsName)
{
    json line = ExportJson(kIdleShow + ShowtimeTable())["line"];
    ASSERT_TRUE(line.is_object());
    std::set<std::string> names;
#define CHECK_PAIR(label, format, down, up, type, name)                                                   \
    names.insert(#name);                                                                                \
    EXPECT_EQ(line[#name], json({{"down", DownFigure(LINE_FIGURE_##name)}, {"up", UpFigure(LINE_FIGURE_##name)}})) \
        << label;
#define CHECK_SINGLE(label, format, offset, type, name) \
    names.insert(#name);                                \
    EXPECT_EQ(line[#name], DownFigure(LINE_FIGURE_##name)) << label;
    LINE_DETAIL_ROWS(CHECK_PAIR, CHECK_SINGLE, NO_LINE_FIGURE_AGAIN, NO_LINE_FIGURE_TITLE)
    // No two fields share a name, and nothing else is exported from the table.
    EXPECT_EQ(names.size(), static_cast<size_t>(kLineFigureCount));
    for (const auto& member : line.items()) {
        if (member.value().is_object() || member.value().is_number())
            EXPECT_EQ(names.count(member.key()), 1u) << member.key();
    }
}

// An error history of the day periods and the current 15 minutes, each
// counter of a block from its own row, with numbers that say which.
TEST(SharedRows, EveryHistoryCounterIsReadUnderItsName)
{
    std::string text = kIdleShow + std::string(LINE_POWER_STATE_LABEL " L3\n");
    int period = 0;
    int counter = 0;
#define PRINT_COUNTER(format, offset, type, name)                       \
    text += PrintNumbers(format, 100 * period + counter, 0, 0); \
    ++counter;
#define PRINT_DAY(title, recordBlock, name, hours, minutes, seconds) \
    text += PrintNumbers(title, 30, 2, 1);                           \
    counter = 0;                                                     \
    ERR_COUNTERS(PRINT_COUNTER)                                      \
    ++period;
    ERR_DAY_PERIODS(PRINT_DAY)
    text += PrintNumbers(ERR_LATEST_QUARTER, 2, 1, 0);
    counter = 0;
    ERR_COUNTERS(PRINT_COUNTER)

    json history = ExportJson(text)["history"];
    ASSERT_TRUE(history.is_object());
    json block;
    period = 0;
#define CHECK_COUNTER(format, offset, type, name)                 \
    EXPECT_EQ(block[#name], 100 * period + counter) << #name; \
    ++counter;
#define CHECK_DAY(title, recordBlock, name, hours, minutes, seconds) \
    block = history[#name];                                          \
    counter = 0;                                                     \
    ERR_COUNTERS(CHECK_COUNTER)                                      \
    ++period;
    ERR_DAY_PERIODS(CHECK_DAY)
    ASSERT_EQ(history["intervals"].size(), 1u);
    block = history["intervals"][0];
    counter = 0;
    ERR_COUNTERS(CHECK_COUNTER)
}

// Each DELT set named alone, as delt --show NAME prints it.
TEST(SharedRows, EveryDeltSetIsReadUnderItsName)
{
#define CHECK_SUMMARY(id, name, request, recordSize, format, print, lineEndWhenAlone, exportName, ...)             \
    {                                                                                            \
        SCOPED_TRACE(name);                                                                      \
        std::string text = PrintNumbers(format, -41, 12, 0);                                     \
        if (lineEndWhenAlone)                                                                    \
            text += "\n";                                                                        \
        json figure = ExportJson(text).value("delt", json())[exportName];                        \
        if (figure.is_object())                                                                  \
            EXPECT_EQ(figure, json({{"down", -41}, {"up", 12}}));                                \
        else                                                                                     \
            EXPECT_EQ(figure, -41);                                                              \
    }
#define CHECK_TONES(id, name, request, recordSize, label, print, exportName, valuesPerTone, ...)                   \
    {                                                                                                               \
        SCOPED_TRACE(name);                                                                                         \
        json values = ExportJson(label + std::string("3,0,12,7\n")).value("delt", json())[exportName];     \
        if (valuesPerTone == 2)                                                                                     \
            EXPECT_EQ(values, json({{3, 0}, {12, 7}}));                                                             \
        else                                                                                                        \
            EXPECT_EQ(values, json({3, 0, 12, 7}));                                                                 \
    }
    DELT_DATA_SETS(CHECK_SUMMARY, CHECK_TONES)
}

// The fields of the line detail and the history that count events, cells or
// seconds are counters; rates, depths, framing and dB figures are not.
TEST(SharedRows, CountersAreTypedAsCounters)
{
    const std::set<std::string> counters = {
        "rs_codewords", "rs_corrected_codewords", "rs_uncorrectable_codewords", "hec_errors", "ocd", "lcd",
        "cells", "dropped_cells", "bit_errors", "errored_seconds", "severely_errored_seconds",
        "unavailable_seconds", "crc_errors", "fec_errors"};
    // The document is only asked for the kinds of its members.
    static const ExportDocument doc = {};
    bool inLine = false;
    int seen = 0;
    for (int i = 0; i < kExportFieldCount; ++i) {
        const ExportField& field = kExportFields[i];
        if (field.value(doc).kind == KIND_REPORT) {
            inLine = strcmp(field.name, "line") == 0;
            continue;
        }
        if (!inLine || field.type == VALUE_NONE)
            continue;
        SCOPED_TRACE(field.name);
        ++seen;
        bool counter = counters.count(field.name) == 1;
        EXPECT_EQ(field.type == VALUE_U16_COUNTER || field.type == VALUE_U32_COUNTER, counter);
        EXPECT_EQ(field.metric == METRIC_COUNTER, counter);
    }
    EXPECT_EQ(seen, kLineFigureCount);
    // RSCorr and RSUnCorr are 16-bit fields, the other counters 32-bit.
    for (int i = 0; i < kExportFieldCount; ++i) {
        const ExportField& field = kExportFields[i];
        if (strcmp(field.name, "rs_corrected_codewords") == 0 || strcmp(field.name, "rs_uncorrectable_codewords") == 0)
            EXPECT_EQ(field.type, VALUE_U16_COUNTER) << field.name;
        else if (strcmp(field.name, "fec_errors") == 0 || strcmp(field.name, "dropped_cells") == 0)
            EXPECT_EQ(field.type, VALUE_U32_COUNTER) << field.name;
    }
    for (int i = 1; i <= kErrorCounters; ++i)
        EXPECT_EQ(kBlockFigures[i].type, VALUE_U32_COUNTER) << kBlockFigures[i].name;
}

}  // namespace
