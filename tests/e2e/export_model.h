// What kelvorn-export must make of kelvorn's output: the JSON document worked
// out from the records that a scenario puts into the driver's answers (the
// images of the simulator's own scenario reader), read at the offsets of the
// driver's interface, for a command line that ran without error. A second
// reading of the records, apart from kelvorn's own, so that a report and its
// reader cannot drift apart unnoticed.
#ifndef KELVORN_TESTS_E2E_EXPORT_MODEL_H
#define KELVORN_TESTS_E2E_EXPORT_MODEL_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// False where the model cannot say (a scenario of random records).
bool ExpectedDocument(const std::string& scenario, const std::vector<std::string>& args, bool bigEndian,
                      nlohmann::json* document);

// The figures that do not follow from the scenario (the uptime, where the
// scenario sets none) are taken from `actual`.
void TakeUnknownFigures(const std::string& scenario, const nlohmann::json& actual, nlohmann::json* expected);

// The family that opens a Prometheus document of kelvorn-export when it ran
// kelvorn itself: kelvorn_up, 1 when kelvorn succeeded and 0 when it failed.
std::string KelvornUpMetrics(int up);

// Where the model reads a figure of the line detail record (GET_LINE_INFO):
// its downstream and upstream offsets, up -1 for a figure alone, and
// whether it is a 16-bit field. False for a name it does not read.
struct ModelField {
    int down;
    int up;
    bool u16;
};
bool ModelLineField(const std::string& name, ModelField* field);

// The figures of an error-history block (GET_ERR_HISTORY) at their offsets
// in the block, and the offset of the block of a period: "total",
// "previous_day", "current_day", or the quarter hour `interval` (0 the
// current one) for "intervals".
struct ModelBlockFigure {
    const char* name;
    int offset;
};
std::vector<ModelBlockFigure> ModelBlockFigures();
int ModelHistoryBlockOffset(const std::string& period, int interval = 0);

// A driver's text as kelvorn-export gives it: its bytes above 0x7F taken
// as Latin-1, in UTF-8.
std::string Latin1ToUtf8(const std::string& text);

// Hlog of one tone in dB from HLINSC and the tone's pair, in the G.997.1
// form HLIN = (HLINSC / 2^15) (a + jb) / 2^15; false for the pair 0,0.
bool ModelHlogDb(long scale, long a, long b, long double* db);

#endif
