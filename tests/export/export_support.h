// Runs the exporter's entry on a text in memory, as kelvorn-export does on
// its standard input, and builds report lines with kelvorn's own formats.
#ifndef KELVORN_TESTS_EXPORT_EXPORT_SUPPORT_H
#define KELVORN_TESTS_EXPORT_EXPORT_SUPPORT_H

#include <nlohmann/json.hpp>
#include <string>

#include "export/pipeline.h"

struct Exported {
    int status;
    std::string out;
    int line;
    std::string message;
};

Exported Export(const std::string& text, ExportFormat format = FORMAT_JSON);

// The JSON document for `text`; a refused text fails the test.
nlohmann::json ExportJson(const std::string& text);

// printf into a string, for the report formats.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reports as kelvorn prints them, from the formats of its reports.
std::string ShowtimeSummary(int up, int down);  // fast channel
std::string ShowtimeDetail(const char* mode);  // every row with the values of kDetailValues
std::string HistoryReport(int hours, int minutes, int seconds, int earlierQuarters);
std::string Block(int sf, int crc, int los, int lof, int es);

#endif
