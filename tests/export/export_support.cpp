/*
 * Runs ExportText on in-memory text and collects its status, output and error details, and builds
 * sample line reports with made-up but fixed values. Export does the capture through a memory
 * stream, and ExportJson adds a success check and a JSON parse on top of it. The report builders
 * share no state and put their text together through Format, so the same arguments give the same
 * text.
 */
#include "export_support.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Exported Export(const std::string& text, ExportFormat format)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    ExportError error;
    // A heap copy of exactly the text's size, so that a read past its end
    // shows under the sanitizers.
    char* copy = static_cast<char*>(malloc(text.size() + 1));
    memcpy(copy, text.data(), text.size());
    int status = ExportText(copy, text.size(), format, out, &error);
    free(copy);
    // The stream must be closed before the next statement, because open_memstream only brings
    // buffer and size up to date on a flush or close.
    fclose(out);
    Exported result = {status, std::string(buffer, size), status == EXPORT_OK ? 0 : error.line,
                       status == EXPORT_OK ? "" : error.message};
    // The memory behind the stream belongs to the caller, and the result already holds its own
    // copy.
    free(buffer);
    return result;
}

nlohmann::json ExportJson(const std::string& text)
{
    Exported exported = Export(text);
    // EXPECT_EQ records a failure but does not stop, so the parse below still runs on whatever was
    // written. With exceptions turned off there, bad JSON comes back as a discarded value.
    EXPECT_EQ(exported.status, EXPORT_OK) << "line " << exported.line << ": " << exported.message;
    return nlohmann::json::parse(exported.out, nullptr, false);
}

std::string Format(const char* format, ...)
{
    // Longer results are cut to 4095 characters plus the terminator, without notice.
    char buffer[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string ShowtimeSummary(int up, int down)
{
    return "kelvorn: ADSL driver and PHY status\nStatus: Showtime\n\nchannel:Fast\n" +
           Format("Upstream rate = %d Kbps, Downstream rate = %d Kbps\n", up, down) +
           Format("UpFaststream rate = %d Kbps, DownFaststream rate = %d Kbps\n", up, down);
}

// The showtime part of the line detail; the values are those the tests
// expect back (down first, up second, as the table prints them).
std::string ShowtimeDetail(const char* mode)
{
    // A null mode leaves the label with nothing after it. In the heading row, 20 spaces, "Down"
    // and 16 more put "Up" at column 40, over the second value column.
    std::string text = "Link Power State:  L0\n" + Format("%-30s", "Mode:") +
                       (mode != nullptr ? Format("%-15s\n", mode) : "\n") +
                       Format("%-30s%-15s\n", "Channel:", "Interleave") +
                       Format("%-30s%-15s\n", "Line Status:", "No Defect") +
                       Format("%-30s%-15s\n", "Training Status:", "Showtime") + Format("%-20sDown%-16sUp\n", "", "");
    // format, label, down, up: the rows as kelvorn prints them.
    const struct {
        const char* format;
        const char* label;
        double down, up;
    } rows[] = {
        {"%-20s%-20.1f%-20.1f \n", "SNR (dB):", 6.1, 9.4},   {"%-20s%-20.1f%-20.1f \n", "Attn(dB):", 38.5, 21.5},
        {"%-20s%-20.1f%-20.1f \n", "Pwr(dBm):", 19.8, 12.4}, {"%-20s%-20d%-20d \n", "Max(Kbps):", 19828, 1180},
        {"%-20s%-20d%-20d \n", "Rate (Kbps):", 17648, 1021}, {"%-20s%-20d%-20d \n", "Intl Depth :", 64, 8},
        {"%-30sG.dmt framing\n", "", 0, 0},                 {"%-20s%-20d%-20d \n", "R:", 16, 8},
        {"%-20s%-20.4f%-20.4f \n", "S:", 0.2532, 3.8462},    {"%-20s%-20d%-20d \n", "D:", 64, 8},
        {"%-30sADSL2 framing\n", "", 0, 0},                 {"%-20s%-20d%-20d \n", "MSGc:", 61, 59},
        {"%-20s%-20d%-20d \n", "R:", 16, 8},                 {"%-20s%-20.4f%-20.4f \n", "S:", 0.2532, 3.8462},
        {"%-20s%-20d%-20d \n", "D:", 64, 8},                 {"%-30sCounters\n", "", 0, 0},
        {"%-20s%-20d%-20d \n", "RS:", 48519273, 1297224},    {"%-20s%-20d%-20d \n", "RSCorr:", 3517, 12},
        {"%-20s%-20d%-20d \n", "RSUnCorr:", 41, 0},          {"%-20s%-20d%-20d \n", "HEC:", 23, 0},
        {"%-20s%-20d%-20d \n", "OCD:", 0, 0},                {"%-20s%-20d%-20d \n", "LCD:", 0, 0},
        {"%-20s%-20d%-20d \n", "Total Cells:", 65993721, 3814522},
        {"%-20s%-20d \n", "Drop Cells:", 12, 0},             {"%-20s%-20d%-20d \n\n", "Bit Errors:", 1533, 0},
        {"%-20s%-20d%-20d \n", "ES:", 31, 2},                {"%-20s%-20d%-20d \n", "SES:", 2, 0},
        {"%-20s%-20d%-20d \n", "UAS:", 21, 19},              {"%-20s%-20d%-20d \n", "CRC:", 3517, 57},
        {"%-20s%-20d%-20d \n", "FEC:", 0, -1},
    };
    char line[256];
    // The format text picks the argument type, so a floating format with another precision, such
    // as "%.2f", would be handed ints. Surplus arguments are ignored: framing titles print no
    // values, and "Drop Cells:" prints only down.
    for (const auto& row : rows) {
        // The integer formats take ints, the others doubles.
        if (strstr(row.format, ".1f") || strstr(row.format, ".4f"))
            snprintf(line, sizeof line, row.format, row.label, row.down, row.up);
        else
            snprintf(line, sizeof line, row.format, row.label, static_cast<int>(row.down), static_cast<int>(row.up));
        text += line;
    }
    return text;
}

std::string Block(int sf, int crc, int los, int lof, int es)
{
    return Format("SF=%d\nCRC = %d\nLOS = %d\nLOF = %d\nES = %d\n", sf, crc, los, lof, es);
}

// The blocks count up from 1, five counters a period.
std::string HistoryReport(int hours, int minutes, int seconds, int earlierQuarters)
{
    int n = 0;
    // One call per statement keeps the numbering fixed: total time gets 1 to 5, the latest day 6
    // to 10, and the first earlier quarter 21 to 25.
    auto next = [&n] {
        n += 5;
        return Block(n - 4, n - 3, n - 2, n - 1, n);
    };
    std::string text = Format("\nTotal time = %d hours %d mins %d secs\n", hours, minutes, seconds) + next();
    // 26 hours leave 2 in the current day, and the previous day then counts as a full 24.
    text += Format("Latest 1 day time = %d hours %d mins %d secs\n", hours % 24, minutes, seconds) + next();
    text += Format("Previous 1 day time = %d hours 0 mins 0 secs\n", hours < 24 ? 0 : 24) + next();
    text += Format("Latest 15 mins time = %d mins %d secs\n", minutes % 15, seconds) + next();
    // The nearest quarter has its own wording; i = 2 gives [-30 mins to -15 mins]. The count is
    // not checked against the total time, and zero adds nothing.
    for (int i = 1; i <= earlierQuarters; ++i) {
        if (i == 1)
            text += "Previous 15 mins time = 15 mins 0 sec\n" + next();
        else
            text += Format("15 mins interval [-%d mins to -%d mins] time = 15 mins 0 sec\n\n", 15 * i, 15 * i - 15) +
                    next();
    }
    return text;
}
