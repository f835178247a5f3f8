// The delt and version reports read back, alone and chained.
#include <gtest/gtest.h>

#include "export_support.h"

namespace {

using nlohmann::json;

const char kNotStarted[] = "ERROR!You must starting DELT test first.\n ";
const char kIdleState[] = "kelvorn: ADSL driver and PHY status\nStatus: Idle\n\n";

std::string ToneLine(const char* label, int count, int first)
{
    std::string text = label;
    for (int k = 0; k < count; ++k)
        text += Format(k + 1 < count ? "%d," : "%d\n", first + k);
    return text + (count == 0 ? "\n" : "");
}

const std::string kFullDump = "ACTPSDds=-40,ACTPSDus=-38,ACTATPds=19,ACTATPus=12,HLINSCds=1548\n"
                              "HLINpsds=3000,-1200,2995,-1197,-2147483648,2147483647\n" +
                              ToneLine("QLNpsds=", 3, -140) + ToneLine("SNRpsds=", 512, 0) +
                              "BITSpsds=-1,15,-128,127\nGAINSpsds=0,512,65535\n";

TEST(Delt, FullDump)
{
    json delt = ExportJson(kFullDump)["delt"];
    EXPECT_EQ(delt["actpsd_dbm_per_hz"], json({{"down", -40}, {"up", -38}}));
    EXPECT_EQ(delt["actatp_dbm"], json({{"down", 19}, {"up", 12}}));
    EXPECT_EQ(delt["hlin_scale"], 1548);
    EXPECT_EQ(delt["hlin"], json({{3000, -1200}, {2995, -1197}, {INT32_MIN, INT32_MAX}}));
    EXPECT_EQ(delt["hlog_db"], json({-46.6, -46.7, 72.8}));
    EXPECT_EQ(delt["qln_dbm_per_hz"], json({-140, -139, -138}));
    ASSERT_EQ(delt["snr_db"].size(), 512u);
    EXPECT_EQ(delt["snr_db"][511], 511);
    EXPECT_EQ(delt["bits"], json({-1, 15, -128, 127}));
    EXPECT_EQ(delt["gains"], json({0, 512, 65535}));
}

// Each data set named alone fills a line of its own; those not dumped are null.
TEST(Delt, DataSetsNamedAlone)
{
    const struct {
        std::string text;
        const char* member;
        json value;
    } cases[] = {
        {"ACTPSDds=-40,ACTPSDus=12,\n", "actpsd_dbm_per_hz", {{"down", -40}, {"up", 12}}},
        {"ACTATPds=0,ACTATPus=-1,\n", "actatp_dbm", {{"down", 0}, {"up", -1}}},
        {"HLINSCds=256\n", "hlin_scale", 256},
        {"HLINpsds=1,2\n", "hlin", {{1, 2}}},
        {"QLNpsds=-120\n", "qln_dbm_per_hz", {-120}},
        {"SNRpsds=\n", "snr_db", json::array()},
        {"BITSpsds=0,0\n", "bits", {0, 0}},
        {"GAINSpsds=7\n", "gains", {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        json delt = ExportJson(c.text)["delt"];
        for (const auto& member : delt.items())
            EXPECT_EQ(member.value(), member.key() == c.member ? c.value : json(nullptr)) << member.key();
        EXPECT_EQ(delt.size(), 10u);
    }
}

// Hlog = 20 log10(HLINSC |a + jb| / 2^30), worked out by hand for each pair,
// to a tenth of a dB; the pair 0,0 has none, and without both the pairs and
// the scale there is no Hlog at all.
TEST(Delt, HlogInDecibels)
{
    const struct {
        std::string text;
        json hlog;
    } cases[] = {
        {"HLINSCds=1548\nHLINpsds=3000,-1200,0,0,2995,-1197\n", {-46.6, nullptr, -46.7}},
        // The scale dumped after the pairs.
        {"HLINpsds=3000,-1200\nHLINSCds=1548\n", {-46.6}},
        // |32767| is 2^15 less a little; 16384 is half of it, -6.02 dB;
        // 1 under a scale of 2^15 is 2^-15, -90.31 dB.
        {"HLINSCds=32768\nHLINpsds=32767,0,-16384,0,1,0,0,1\n", {0.0, -6.0, -90.3, -90.3}},
        {"HLINSCds=0\nHLINpsds=3,4\n", {nullptr}},
        {"HLINSCds=256\nHLINpsds=\n", json::array()},
        {"HLINpsds=3,4\n", nullptr},
        {"HLINSCds=256\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExportJson(c.text)["delt"]["hlog_db"], c.hlog);
    }
    // A value just below 0 dB is written as 0.0, not -0.0.
    std::string out = Export("HLINSCds=32768\nHLINpsds=32767,0\n").out;
    EXPECT_NE(out.find("\"hlog_db\": [0.0]"), std::string::npos) << out;
}

TEST(Delt, Status)
{
    EXPECT_EQ(ExportJson("DELT: Running.\n")["delt_status"], "running");
    EXPECT_EQ(ExportJson("DELT: Completed.\n")["delt_status"], "completed");
    EXPECT_EQ(ExportJson(kNotStarted)["delt_status"], "not_started");
    // What kelvorn prints next follows the blank on the same line.
    json doc = ExportJson(kNotStarted + std::string(kIdleState));
    EXPECT_EQ(doc["delt_status"], "not_started");
    EXPECT_EQ(doc["state"]["status"], "idle");
    // echo "$(kelvorn delt --status)" adds a line end after the blank.
    EXPECT_EQ(ExportJson(kNotStarted + std::string("\n"))["delt_status"], "not_started");
}

TEST(Versions, EachCommandAndAChain)
{
    // The firmware text ends in a blank of its own here.
    json doc = ExportJson("ADSL FirmwareVersion : A2pB 23k  \nADSL DRV: version : A2pB 23k \n"
                          "ADSL DRV: version - 1.0.4\nkelvorn version - QOR v\n");
    EXPECT_EQ(doc["versions"], json({{"platform", ""}, {"firmware", "A2pB 23k "}, {"driver", "1.0.4"}}));
    EXPECT_EQ(ExportJson("kelvorn version - QOR v3.2.1\n")["versions"],
              json({{"platform", "3.2.1"}, {"firmware", nullptr}, {"driver", nullptr}}));
}

// Bytes above 0x7F are taken as Latin-1, control characters escaped.
TEST(Versions, AnyBytesMakeValidJson)
{
    json doc = ExportJson("kelvorn version - QOR v\xe9\x01\"\\\n");
    EXPECT_EQ(doc["versions"]["platform"], "\xc3\xa9\x01\"\\");
}

TEST(Chains, EveryReportOfOneCommandLine)
{
    std::string text = kIdleState + std::string("DELT: Completed.\n") + kFullDump +
                       "ADSL DRV: version - 1.0\nACTPSDds=1,ACTPSDus=2,\n";
    json doc = ExportJson(text);
    EXPECT_EQ(doc["state"]["status"], "idle");
    EXPECT_EQ(doc["delt_status"], "completed");
    EXPECT_EQ(doc["versions"]["driver"], "1.0");
    // The later dump of a data set replaces the earlier; the others stay.
    EXPECT_EQ(doc["delt"]["actpsd_dbm_per_hz"], json({{"down", 1}, {"up", 2}}));
    EXPECT_EQ(doc["delt"]["hlin_scale"], 1548);
    std::vector<std::string> members;
    nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(Export(text).out);
    for (const auto& member : ordered.items())
        members.push_back(member.key());
    // In the order of the document, not of the input; the reading of the
    // line stands first.
    EXPECT_EQ(members, (std::vector<std::string>{"schema", "reading", "state", "delt_status", "delt", "versions"}));
}

}  // namespace
