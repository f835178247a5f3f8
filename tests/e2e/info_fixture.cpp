/*
 * Holds one simulated line as text in two forms: the driver answers a test feeds in, and the
 * report text it expects back. The expected texts are written out, not computed from the answers,
 * so a figure changed in one has to be changed in the other. Tests join the two answers into one
 * scenario, append field lines to vary it, and adjust the expected text with the replacing
 * function. The header's extern declarations give these const arrays external linkage; without the
 * include they would be local here and the other tests would not link.
 */
#include "info_fixture.h"

#include <gtest/gtest.h>

// A field line gives a type, an offset and then values for consecutive places: in the line record
// below, "f32 32 9.4 6.1" puts 9.4 at 32 and 6.1 at 36. For text the second number is the size of
// the field. This record carries channel and rates of its own, so changing those in the line
// record leaves the summary as it is.
const char kShowtimeStateReply[] =
    "reply GET_STATE\n"
    "text 0 16 SHOWTIME\n"
    "u16 16 2\n"
    "i32 20 1021\n"
    "i32 24 17648\n";

// Upstream value first in every pair.
const char kLineInfoReply[] =
    "reply GET_LINE_INFO\n"
    "u16 0 0\n"                       // L0
    "u16 2 2\n"                       // interleaved
    "u16 4 5\n"                       // ADSL2+
    "text 6 10 No Defect\n"
    "text 16 16 SHOWTIME\n"
    "f32 32 9.4 6.1\n"                // SNR margin
    "f32 40 21.5 38.5\n"              // attenuation
    "f32 48 12.4 19.8\n"              // power
    "i32 56 1021 17648\n"             // rate
    "i32 64 1180 19828\n"             // attainable rate
    "u16 72 59 8\n"                   // upstream MSGc, R
    "f32 76 3.8462\n"                 // upstream S
    "u16 80 8\n"                      // upstream D
    "u16 84 61 16\n"                  // downstream MSGc, R
    "f32 88 0.2532\n"                 // downstream S
    "u16 92 64\n"                     // downstream D
    "i32 96 1297224 48519273\n"       // RS codewords
    "u16 104 12 3517 0 41\n"          // corrected, uncorrectable
    "i32 112 3 57 12 3517 0 23\n"     // CRC, FEC, HEC
    "i32 136 0 0 0 0\n"               // OCD, LCD
    "i32 152 3814522 65993721\n"      // total cells
    "i32 164 12\n"                    // dropped cells
    "i32 168 0 1533 2 31 0 2 19 21\n";  // bit errors, ES, SES, UAS

// Kept apart from the summary because it stays the same whatever state follows it.
const char kSummaryHeader[] = "kelvorn: ADSL driver and PHY status\n";

// The state record holds one pair of rates, and the summary prints it twice: once for the line and
// once for the interleaved stream.
const char kShowtimeSummary[] =
    "Status: Showtime\n"
    "\n"
    "channel:Interleave\n"
    "Upstream rate = 1021 Kbps, Downstream rate = 17648 Kbps\n"
    "UpInterleavestream rate = 1021 Kbps, DownInterleavestream rate = 17648 Kbps\n";

// Columns: labels 20 wide, values 20 wide, a space before each line end.
const char kShowtimeDetail[] =
    "Link Power State:  L0\n"
    "Mode:                         ADSL2+         \n"
    "Channel:                      Interleave     \n"
    "Line Status:                  No Defect      \n"
    "Training Status:              Showtime       \n"
    "                    Down                Up\n"
    "SNR (dB):           6.1                 9.4                  \n"
    "Attn(dB):           38.5                21.5                 \n"
    "Pwr(dBm):           19.8                12.4                 \n"
    "Max(Kbps):          19828               1180                 \n"
    "Rate (Kbps):        17648               1021                 \n"
    "Intl Depth :        64                  8                    \n"
    "                              G.dmt framing\n"
    "R:                  16                  8                    \n"
    "S:                  0.2532              3.8462               \n"
    "D:                  64                  8                    \n"
    "                              ADSL2 framing\n"
    "MSGc:               61                  59                   \n"
    "R:                  16                  8                    \n"
    "S:                  0.2532              3.8462               \n"
    "D:                  64                  8                    \n"
    "                              Counters\n"
    "RS:                 48519273            1297224              \n"
    "RSCorr:             3517                12                   \n"
    "RSUnCorr:           41                  0                    \n"
    "HEC:                23                  0                    \n"
    "OCD:                0                   0                    \n"
    "LCD:                0                   0                    \n"
    "Total Cells:        65993721            3814522              \n"
    "Drop Cells:         12                   \n"
    "Bit Errors:         1533                0                    \n"
    "\n"
    "ES:                 31                  2                    \n"
    "SES:                2                   0                    \n"
    "UAS:                21                  19                   \n"
    "CRC:                57                  3                    \n"
    "FEC:                3517                12                   \n";

// `from` must not be empty: an empty text is found at every place, so the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    // A non-fatal check, as the function has a value to return. The text then comes back unchanged
    // and the caller's comparison still runs.
    EXPECT_NE(at, std::string::npos) << "no line to replace: " << from;
    while (at != std::string::npos) {
        text.replace(at, from.size(), to);
        // The search goes on behind the inserted text, so a `to` that contains `from` is not
        // replaced again.
        at = text.find(from, at + to.size());
    }
    return text;
}
