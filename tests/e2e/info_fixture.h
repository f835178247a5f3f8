// A line in showtime on the interleaved channel with realistic ADSL2+
// figures, and the reports the info command prints for it, shared by the
// cases of the info reports.
#ifndef KELVORN_TESTS_E2E_INFO_FIXTURE_H
#define KELVORN_TESTS_E2E_INFO_FIXTURE_H

#include <string>
#include <vector>

// Driver answers: the state record and the line detail record. Field lines
// appended to kLineInfoReply still belong to its reply.
extern const char kShowtimeStateReply[];
extern const char kLineInfoReply[];

extern const char kSummaryHeader[];
// The state summary of kShowtimeStateReply after its header.
extern const char kShowtimeSummary[];
// The line detail report of kLineInfoReply, the same under --show and --stats.
extern const char kShowtimeDetail[];

// `text` with every `from` replaced by `to`; adds a test failure when `from`
// does not occur.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

#endif
