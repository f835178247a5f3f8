/*
 * Turns the text of a picture into a flat list of elements, then answers questions from that list.
 * ReadSvg makes the list; ElementsOf, DataPath and PanelNote select from it by panel, and
 * AxisLabels pairs labels with positions. ScaleOf derives a linear scale from those labels, with
 * which ToneAt and ValueAt turn coordinates back into figures, and ToneRuns joins it with
 * PathPoints to tell which tones a path covers. Unexpected input is reported as a test failure and
 * a partial or default result is returned, so the callers go on unless they check.
 */
#include "svg_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// An element whose closing tag is still to come. It is held by index, since the list may move its
// elements as it grows. The panel and group are those its children inherit, which for a g can
// differ from its own.
struct Open {
    size_t element;
    std::string panel, group;
};

size_t SkipBlanks(const std::string& text, size_t at)
{
    while (at < text.size() && strchr(" \t\r\n", text[at]) != nullptr)
        ++at;
    return at;
}

}  // namespace

std::vector<SvgElement> ReadSvg(const std::string& svg)
{
    std::vector<SvgElement> elements;
    std::vector<Open> open;
    size_t at = 0;
    while (at < svg.size()) {
        size_t tag = svg.find('<', at);
        std::string text = svg.substr(at, tag == std::string::npos ? std::string::npos : tag - at);
        // Text between two tags goes to every open element: in <text>a<tspan>b</tspan>c</text> the
        // text gets "abc" and the tspan "b". Entities stay as written.
        for (const Open& o : open)
            elements[o.element].text += text;
        if (tag == std::string::npos)
            break;
        if (svg.compare(tag, 2, "<?") == 0) {
            at = svg.find("?>", tag) + 2;
            continue;
        }
        if (svg.compare(tag, 2, "</") == 0) {
            size_t end = svg.find('>', tag);
            std::string name = svg.substr(tag + 2, end - tag - 2);
            // Only the innermost open element may close, so crossed tags fail here.
            if (open.empty() || elements[open.back().element].name != name) {
                ADD_FAILURE() << "</" << name << "> closes no open element";
                return elements;
            }
            open.pop_back();
            at = end + 1;
            continue;
        }
        SvgElement element;
        size_t end = tag + 1;
        while (end < svg.size() && strchr(" \t\r\n/>", svg[end]) == nullptr)
            ++end;
        element.name = svg.substr(tag + 1, end - tag - 1);
        for (;;) {
            end = SkipBlanks(svg, end);
            if (end >= svg.size() || svg[end] == '>' || svg[end] == '/')
                break;
            size_t equals = svg.find('=', end);
            size_t quote = equals + 1;
            // The value ends at the same quote character that began it, so it may hold the other
            // quote, a > or a /. Without any =, quote wraps round to 0 and the check of equals
            // below rejects the attribute.
            size_t close = quote < svg.size() ? svg.find(svg[quote], quote + 1) : std::string::npos;
            bool quoted = close != std::string::npos && (svg[quote] == '"' || svg[quote] == '\'');
            if (equals == std::string::npos || !quoted) {
                ADD_FAILURE() << "an attribute without its quoted value at byte " << end;
                return elements;
            }
            element.attributes[svg.substr(end, equals - end)] = svg.substr(quote + 1, close - quote - 1);
            end = close + 1;
        }
        // An element ending in /> is never put on the stack, as no closing tag will follow to take
        // it off.
        bool empty = end < svg.size() && svg[end] == '/';
        if (!open.empty()) {
            element.panel = open.back().panel;
            element.group = open.back().group;
        }
        // The size before the push is the index this element is about to get. Its own id and class
        // are then set on self alone: in <g id="snr"><g class="y"><text> the inner g has panel
        // "snr" and no group, the text has both.
        Open self = {elements.size(), element.panel, element.group};
        if (element.name == "g" && element.attributes.count("id") != 0)
            self.panel = element.attributes["id"];
        if (element.name == "g" && element.attributes.count("class") != 0)
            self.group = element.attributes["class"];
        elements.push_back(element);
        if (!empty)
            open.push_back(self);
        at = svg.find('>', end) + 1;
    }
    if (!open.empty())
        ADD_FAILURE() << "<" << elements[open.back().element].name << "> is not closed";
    return elements;
}

std::vector<SvgElement> ElementsOf(const std::vector<SvgElement>& elements, const std::string& panel,
                                   const std::string& group, const std::string& name)
{
    // An empty group matches any, but an empty panel matches only elements outside every panel.
    std::vector<SvgElement> found;
    for (const SvgElement& element : elements) {
        if (element.panel == panel && (group.empty() || element.group == group) && element.name == name)
            found.push_back(element);
    }
    return found;
}

std::string DataPath(const std::vector<SvgElement>& elements, const std::string& panel)
{
    std::vector<SvgElement> drawn;
    for (const SvgElement& path : ElementsOf(elements, panel, "", "path")) {
        if (path.attributes.count("stroke") != 0)
            drawn.push_back(path);
    }
    // With several such paths the test fails and the first is still returned.
    EXPECT_EQ(drawn.size(), 1u) << panel;
    return drawn.empty() ? "" : drawn[0].attributes.at("d");
}

std::string PanelNote(const std::vector<SvgElement>& elements, const std::string& panel)
{
    std::string notes;
    for (const SvgElement& text : ElementsOf(elements, panel, "", "text")) {
        if (text.attributes.count("class") != 0 && text.attributes.at("class") == "n")
            notes += text.text;
    }
    return notes;
}

// Each label follows its tick or grid line: "M x y" then "h" for a grid
// line (the position is y), "v" for a tick (the position is x).
std::vector<AxisLabel> AxisLabels(const std::vector<SvgElement>& elements, const std::string& panel,
                                  const std::string& group)
{
    std::vector<AxisLabel> labels;
    // A label keeps the position of the last path before it in the group, so document order
    // matters; -1 stands for a label with no path before it.
    double at = -1;
    for (const SvgElement& element : elements) {
        if (element.panel != panel || element.group != group)
            continue;
        if (element.name == "path") {
            double x = 0, y = 0;
            char direction = 0;
            EXPECT_EQ(sscanf(element.attributes.at("d").c_str(), "M%lf %lf%c", &x, &y, &direction), 3)
                << element.attributes.at("d");
            at = direction == 'h' ? y : x;
        } else if (element.name == "text") {
            char* end;
            double value = strtod(element.text.c_str(), &end);
            // The label must be a number to its last character; one that is not still enters the
            // list after the failure.
            EXPECT_TRUE(*end == '\0' && end != element.text.c_str()) << "label \"" << element.text << "\"";
            labels.push_back({value, at});
        }
    }
    return labels;
}

std::vector<double> LabelValues(const std::vector<AxisLabel>& labels)
{
    std::vector<double> values;
    for (const AxisLabel& label : labels)
        values.push_back(label.value);
    return values;
}

std::vector<std::vector<SvgPoint>> PathPoints(const std::string& d)
{
    // A command letter must follow the previous number directly: a blank there, or a second pair
    // of numbers without a letter, is taken as an unknown command.
    std::vector<std::vector<SvgPoint>> subpaths;
    const char* at = d.c_str();
    while (*at != '\0') {
        char command = *at++;
        char* end = nullptr;
        // Each M adds a subpath with a point in it, so once this holds, V and h always have a last
        // point to start from.
        if (command != 'M' && subpaths.empty()) {
            ADD_FAILURE() << "a path that does not begin with M: " << d.substr(0, 80);
            return subpaths;
        }
        if (command == 'M' || command == 'L') {
            double x = strtod(at, &end);
            double y = strtod(end, &end);
            if (command == 'M')
                subpaths.push_back({});
            subpaths.back().push_back({x, y});
        } else if (command == 'V') {
            SvgPoint last = subpaths.back().back();
            subpaths.back().push_back({last.x, strtod(at, &end)});
        } else if (command == 'h') {
            SvgPoint last = subpaths.back().back();
            // V gives an absolute y, h a distance from the last x: "M72 300h0" yields the point
            // (72, 300) twice.
            subpaths.back().push_back({last.x + strtod(at, &end), last.y});
        } else {
            ADD_FAILURE() << "path command " << command << " in " << d.substr(0, 80);
            return subpaths;
        }
        // strtod leaves end where it started when it finds no number.
        if (end == at) {
            ADD_FAILURE() << "a path command without its numbers in " << d.substr(0, 80);
            return subpaths;
        }
        at = end;
    }
    return subpaths;
}

PanelScale ScaleOf(const std::vector<SvgElement>& elements, const std::string& panel)
{
    std::vector<AxisLabel> tones = AxisLabels(elements, panel, "tone");
    std::vector<AxisLabel> values = AxisLabels(elements, panel, "y");
    // Returned when labels are lacking; its units of 1 keep ToneAt and ValueAt from dividing by
    // zero.
    PanelScale scale = {0, 1, 0, 0, 1};
    if (tones.size() < 2 || values.size() < 2) {
        ADD_FAILURE() << panel << ": fewer than two labels on an axis";
        return scale;
    }
    const AxisLabel& firstTone = tones.front();
    const AxisLabel& lastTone = tones.back();
    // The outermost labels span the most, so rounded positions matter least. With tone 0 at 72 and
    // tone 500 at 822 a tone is 1.5 wide, and x 838.5 is tone 511.
    scale.unitsPerTone = (lastTone.at - firstTone.at) / (lastTone.value - firstTone.value);
    scale.toneZeroX = firstTone.at - firstTone.value * scale.unitsPerTone;
    const AxisLabel& low = values.front();
    const AxisLabel& high = values.back();
    scale.valueY = low.at;
    scale.value = low.value;
    // y grows downwards, hence the swapped subtraction: 0 at y 300 and 60 at y 180 give 2 units a
    // value, and y 240 reads as 30.
    scale.unitsPerValue = (low.at - high.at) / (high.value - low.value);
    return scale;
}

double ToneAt(const PanelScale& scale, double x)
{
    return (x - scale.toneZeroX) / scale.unitsPerTone;
}

double ValueAt(const PanelScale& scale, double y)
{
    return scale.value + (scale.valueY - y) / scale.unitsPerValue;
}

std::vector<std::vector<int>> ToneRuns(const PanelScale& scale, const std::string& d)
{
    std::vector<std::vector<int>> runs;
    for (const std::vector<SvgPoint>& subpath : PathPoints(d)) {
        runs.push_back({});
        for (const SvgPoint& point : subpath) {
            double at = ToneAt(scale, point.x);
            // The cast cuts towards zero, so the half is added away from it: 2.98 becomes 3 and
            // -0.7 becomes -1.
            int tone = static_cast<int>(at < 0 ? at - 0.5 : at + 0.5);
            EXPECT_NEAR(at, tone, 0.05) << "a point between tones";
            // Only neighbouring repeats are dropped, as a V or h0 makes them; a path that returned
            // to an earlier tone would list it again.
            if (runs.back().empty() || runs.back().back() != tone)
                runs.back().push_back(tone);
        }
    }
    return runs;
}
