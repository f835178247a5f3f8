// The line report page: its error-history picture read back bar by bar,
// the day totals, the driver's texts escaped, and a page that can fetch
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "export_support.h"
#include "svg_reader.h"

namespace {

const double kEpsilon = 0.01;

std::string Page(const std::string& text)
{
    setenv("SOURCE_DATE_EPOCH", "1766300000", 1);
    Exported exported = Export(text, FORMAT_HTML);
    unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(exported.status, EXPORT_OK) << exported.message;
    return exported.out;
}

// The text of the page's section `id`, from its start tag to its end tag.
std::string Section(const std::string& page, const std::string& id)
{
    size_t start = page.find("<section id=\"" + id + "\">");
    if (start == std::string::npos)
        return "";
    size_t end = page.find("</section>", start);
    return page.substr(start, end - start);
}

// The one picture in a part of the page.
std::vector<SvgElement> PictureIn(const std::string& part)
{
    size_t start = part.find("<svg");
    size_t end = part.find("</svg>");
    if (start == std::string::npos || end == std::string::npos) {
        ADD_FAILURE() << "no picture";
        return {};
    }
    return ReadSvg(part.substr(start, end + 6 - start));
}

std::string ShowtimeWithHistory(int hours, int minutes, int seconds, int earlierQuarters)
{
    return ShowtimeSummary(1021, 17648) + ShowtimeDetail("ADSL2+") +
           HistoryReport(hours, minutes, seconds, earlierQuarters);
}

// A bar of the history picture: the span it covers in seconds before now
// and the count it stands for, read from the labelled axes.
struct Bar {
    double startSeconds, endSeconds, value;
};

std::vector<Bar> BarsOf(const std::vector<SvgElement>& picture, const std::string& panel)
{
    std::vector<AxisLabel> hours = AxisLabels(picture, panel, "hours");
    std::vector<AxisLabel> values = AxisLabels(picture, panel, "y");
    std::vector<Bar> bars;
    if (hours.size() < 2 || values.size() < 2) {
        ADD_FAILURE() << panel << ": fewer than two labels on an axis";
        return bars;
    }
    // Labels are hours, negative before now.
    double unitsPerSecond = (hours.back().at - hours.front().at) / ((hours.back().value - hours.front().value) * 3600);
    double nowX = hours.back().at - hours.back().value * 3600 * unitsPerSecond;
    double unitsPerValue = (values.front().at - values.back().at) / (values.back().value - values.front().value);
    double zeroY = values.front().at + values.front().value * unitsPerValue;
    for (const SvgElement& rect : ElementsOf(picture, panel, "bars", "rect")) {
        double x = std::stod(rect.attributes.at("x"));
        double y = std::stod(rect.attributes.at("y"));
        double width = std::stod(rect.attributes.at("width"));
        double height = std::stod(rect.attributes.at("height"));
        EXPECT_NEAR(y + height, zeroY, kEpsilon) << panel << ": a bar that does not stand on zero";
        // A unit's gap is left after each bar.
        bars.push_back({(nowX - x) / unitsPerSecond, (nowX - x - width - 1) / unitsPerSecond, height / unitsPerValue});
    }
    return bars;
}

// HistoryReport numbers the counters 1, 2, 3 ... over the periods: total,
// current day, previous day, then the 15-minute periods newest first, five
// counters (SF, CRC, LOS, LOF, ES) each.
TEST(HtmlHistory, HandWorkedHistoryReadsBack)
{
    // 25 h 7 min 30 s up: the current period has run 7 min 30 s (450 s).
    std::string page = Page(ShowtimeWithHistory(25, 7, 30, 3));
    std::vector<SvgElement> picture = PictureIn(Section(page, "history"));
    const double secondsPerUnit = 86400.0 / 768;
    const struct {
        const char* panel;
        std::vector<double> values;  // newest first
        double axisTop;
    } panels[] = {
        {"es", {20, 25, 30, 35}, 50},
        {"crc", {17, 22, 27, 32}, 50},
    };
    const double starts[] = {450, 1350, 2250, 3150};
    const double ends[] = {0, 450, 1350, 2250};
    for (const auto& p : panels) {
        SCOPED_TRACE(p.panel);
        std::vector<double> labels = LabelValues(AxisLabels(picture, p.panel, "y"));
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.back(), p.axisTop);
        EXPECT_EQ(LabelValues(AxisLabels(picture, p.panel, "hours")),
                  (std::vector<double>{-24, -21, -18, -15, -12, -9, -6, -3, 0}));
        std::vector<Bar> bars = BarsOf(picture, p.panel);
        ASSERT_EQ(bars.size(), 4u);
        for (size_t i = 0; i < bars.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(bars[i].value, p.values[i], 0.05);
            EXPECT_NEAR(bars[i].startSeconds, starts[i], secondsPerUnit * kEpsilon);
            EXPECT_NEAR(bars[i].endSeconds, ends[i], secondsPerUnit * kEpsilon);
        }
    }
    // The day totals beside the picture: each period's length and counters.
    std::string history = Section(page, "history");
    const char* const rows[] = {
        "<tr><th>Total</th><td class=\"num\">25:07</td><td class=\"num\">1</td>"
        "<td class=\"num\">2</td><td class=\"num\">3</td><td class=\"num\">4</td><td class=\"num\">5</td></tr>",
        "<tr><th>Current day</th><td class=\"num\">1:07</td><td class=\"num\">6</td><td class=\"num\">7</td>"
        "<td class=\"num\">8</td><td class=\"num\">9</td><td class=\"num\">10</td></tr>",
        "<tr><th>Previous day</th><td class=\"num\">24:00</td><td class=\"num\">11</td><td class=\"num\">12</td>"
        "<td class=\"num\">13</td><td class=\"num\">14</td><td class=\"num\">15</td></tr>",
    };
    for (const char* row : rows)
        EXPECT_NE(history.find(row), std::string::npos) << row;
}

// Every number of periods the driver can hold: a bar each, the newest ending
// now, each earlier one a whole 15 minutes before the one after it, and the
// oldest of a full day reaching back 24 hours.
TEST(HtmlHistory, ABarPerPeriodHeld)
{
    for (int earlier = 0; earlier <= 95; ++earlier) {
        SCOPED_TRACE(earlier);
        std::vector<SvgElement> picture = PictureIn(Section(Page(ShowtimeWithHistory(30, 14, 59, earlier)), "history"));
        for (const char* panel : {"es", "crc"}) {
            std::vector<Bar> bars = BarsOf(picture, panel);
            ASSERT_EQ(bars.size(), static_cast<size_t>(earlier + 1)) << panel;
            EXPECT_NEAR(bars[0].endSeconds, 0, 1);
            EXPECT_NEAR(bars[0].startSeconds, 899, 1);
            for (size_t i = 1; i < bars.size(); ++i)
                EXPECT_NEAR(bars[i].startSeconds - bars[i - 1].startSeconds, 900, 1) << panel << " bar " << i;
            if (earlier == 95)
                EXPECT_NEAR(bars.back().startSeconds, 86399, 1);
        }
    }
}

// A count larger than a period can hold is drawn at the top and said so; a
// 32-bit count printed negative is the count the driver meant.
TEST(HtmlHistory, CountsBeyondTheAxis)
{
    std::string text = ShowtimeWithHistory(2, 5, 0, 1);
    // The current period's errored seconds, 20 in HistoryReport's numbering.
    size_t at = text.find("ES = 20\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 8, "ES = -294967296\n");
    std::vector<SvgElement> picture = PictureIn(Section(Page(text), "history"));
    std::vector<double> labels = LabelValues(AxisLabels(picture, "es", "y"));
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back(), 900) << "no period holds more than 900 errored seconds";
    std::vector<Bar> bars = BarsOf(picture, "es");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_NEAR(bars[0].value, 900, 0.05);
    EXPECT_NEAR(bars[1].value, 25, 0.05);
    EXPECT_EQ(PanelNote(picture, "es"), "drawn at the edge: counts above 900");
    std::vector<SvgElement> rects = ElementsOf(picture, "es", "bars", "rect");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].text, "5 to 0 min before now: 4000000000 errored seconds");
}

// Each panel's time axis says its unit below the hour labels, inside the
// picture, across both panels and however many periods the driver holds.
TEST(HtmlHistory, TheTimeAxisUnitBelowTheHourLabels)
{
    for (int earlier : {0, 95}) {
        SCOPED_TRACE(earlier);
        std::vector<SvgElement> picture = PictureIn(Section(Page(ShowtimeWithHistory(30, 14, 59, earlier)), "history"));
        ASSERT_FALSE(picture.empty());
        double width = std::stod(picture[0].attributes.at("width"));
        double height = std::stod(picture[0].attributes.at("height"));
        double previousUnit = 0;
        for (const char* panel : {"es", "crc"}) {
            SCOPED_TRACE(panel);
            double lowestHour = 0;
            for (const SvgElement& label : ElementsOf(picture, panel, "hours", "text"))
                lowestHour = std::max(lowestHour, std::stod(label.attributes.at("y")));
            ASSERT_GT(lowestHour, 0) << "no hour labels";
            int units = 0;
            for (const SvgElement& text : ElementsOf(picture, panel, "", "text")) {
                if (text.text != "hours before now")
                    continue;
                ++units;
                double x = std::stod(text.attributes.at("x"));
                double y = std::stod(text.attributes.at("y"));
                // Its letters, 13 units high, clear the hour labels' baseline.
                EXPECT_GT(y - 13, lowestHour) << "on the hour labels or in the plot";
                EXPECT_LE(y, height) << "below the picture";
                EXPECT_GT(x, 0);
                EXPECT_LE(x, width);
                EXPECT_GT(y, previousUnit) << "not below the panel above";
                previousUnit = y;
            }
            EXPECT_EQ(units, 1);
        }
    }
}

// A bar's coordinates are written to a hundredth, a tie rounded half away
// from zero as the project's rule has it, whichever C library prints them.
// One CRC error on an axis of 2000 is a bar 150 x 1/2000 = 0.075 units
// high, on the bottom of the second panel at 230 + 34 + 150 = 414: its top
// lies at 413.925.
TEST(HtmlHistory, BarTiesRoundedAwayFromZero)
{
    std::string text = ShowtimeWithHistory(2, 5, 0, 1);
    // The current and the previous period's CRC errors, 17 and 22 in
    // HistoryReport's numbering.
    for (const auto& change : {std::make_pair("CRC = 17\n", "CRC = 1\n"), std::make_pair("CRC = 22\n", "CRC = 2000\n")}) {
        size_t at = text.find(change.first);
        ASSERT_NE(at, std::string::npos) << change.first;
        text.replace(at, strlen(change.first), change.second);
    }
    std::vector<SvgElement> picture = PictureIn(Section(Page(text), "history"));
    std::vector<double> labels = LabelValues(AxisLabels(picture, "crc", "y"));
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back(), 2000);
    std::vector<SvgElement> rects = ElementsOf(picture, "crc", "bars", "rect");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].attributes.at("height"), "0.08");
    EXPECT_EQ(rects[0].attributes.at("y"), "413.93");
}

// SOURCE_DATE_EPOCH fixes when the page says it was made, where it is a
// number of seconds of a four-digit year; anything else gives now.
TEST(HtmlPage, ReportTime)
{
    const bool wideTime = sizeof(time_t) > 4;
    const struct {
        const char* epoch;
        const char* made;  // null: now
    } cases[] = {
        {"0", "<time datetime=\"1970-01-01T00:00:00Z\">1970-01-01 00:00 UTC</time>"},
        {"951782400", "<time datetime=\"2000-02-29T00:00:00Z\">2000-02-29 00:00 UTC</time>"},
        // Past 2038 only where the system's time holds it.
        {"4102444799", wideTime ? "<time datetime=\"2099-12-31T23:59:59Z\">2099-12-31 23:59 UTC</time>" : nullptr},
        {"", nullptr},
        {"-1", nullptr},
        {"12abc", nullptr},
        {"253402300800", nullptr},
        {"99999999999999999999", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.epoch);
        setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
        time_t before = time(nullptr);
        Exported exported = Export("kelvorn version - QOR v1\n", FORMAT_HTML);
        time_t after = time(nullptr);
        unsetenv("SOURCE_DATE_EPOCH");
        std::string made = c.made == nullptr ? "" : c.made;
        if (c.made == nullptr) {
            // Now: the minute of one of the two readings around the run.
            std::string minutes[2];
            time_t readings[] = {before, after};
            for (int i = 0; i < 2; ++i) {
                char text[32];
                strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC</time>", gmtime(&readings[i]));
                minutes[i] = text;
            }
            bool found = exported.out.find(minutes[0]) != std::string::npos ||
                         exported.out.find(minutes[1]) != std::string::npos;
            EXPECT_TRUE(found) << minutes[0];
            continue;
        }
        EXPECT_NE(exported.out.find(made), std::string::npos) << made;
    }
}

// Whatever the driver's texts hold, they stay text: markup characters as
// references, control bytes as their hex value, bytes above 0x9F as
// Latin-1 characters.
TEST(HtmlPage, DriverTextsEscaped)
{
    const struct {
        std::string printed;
        std::string shown;
    } cases[] = {
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"A&B \"q\" 'a'", "A&amp;B &quot;q&quot; &#39;a&#39;"},
        {"\x01\x1f\x7f\x9f", "\\x01\\x1F\\x7F\\x9F"},
        {"caf\xe9 \xff", "caf&#xE9; &#xFF;"},
        {"</td></tr></table>", "&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string page = Page("kelvorn version - QOR v" + c.printed + "\n");
        EXPECT_NE(Section(page, "versions").find("<tr><th>Platform</th><td>" + c.shown + "</td></tr>"),
                  std::string::npos)
            << Section(page, "versions");
    }
}

// The page's parts follow from what the input holds, and the page fetches
// nothing: no address outside it, and a policy that forbids every fetch.
TEST(HtmlPage, SectionsOfTheInputAndNoFetch)
{
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> sections;
    } cases[] = {
        {"history", ShowtimeWithHistory(3, 0, 0, 2), {"state", "line", "history"}},
        {"versions", "kelvorn version - QOR v3.2.1\n", {"versions"}},
        {"not started", "ERROR!You must starting DELT test first.\n ", {"delt"}},
        {"dump", "QLNpsds=-120,-121\n", {"delt"}},
    };
    const char* const all[] = {"findings", "state", "line", "history", "delt", "versions"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string page = Page(c.text);
        for (const char* id : all) {
            bool expected = std::find(c.sections.begin(), c.sections.end(), id) != c.sections.end();
            EXPECT_EQ(Section(page, id).empty(), !expected) << id;
        }
        // No address but the name of the pictures' namespace.
        size_t addresses = 0, namespaces = 0;
        for (size_t at = page.find("://"); at != std::string::npos; at = page.find("://", at + 1))
            ++addresses;
        const std::string svgNamespace = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
        for (size_t at = page.find(svgNamespace); at != std::string::npos; at = page.find(svgNamespace, at + 1))
            ++namespaces;
        EXPECT_EQ(addresses, namespaces);
        EXPECT_EQ(page.find("src="), std::string::npos);
        EXPECT_EQ(page.find("<script"), std::string::npos);
        EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "),
                  std::string::npos);
        EXPECT_NE(page.find("<time datetime=\"2025-12-21T06:53:20Z\">2025-12-21 06:53 UTC</time>"),
                  std::string::npos);
    }
}

}  // namespace
