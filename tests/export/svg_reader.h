// Reads a picture back as a list of its elements, enough to find what the
// writer drew where: the elements in document order, each with its
// attributes, the text inside it and the groups around it.
#ifndef KELVORN_TESTS_EXPORT_SVG_READER_H
#define KELVORN_TESTS_EXPORT_SVG_READER_H

#include <map>
#include <string>
#include <vector>

struct SvgElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;  // all the text inside it, that of inner elements too
    std::string panel;  // the id of the nearest group around it with an id
    std::string group;  // the class of the nearest group around it with a class
};

// Fails the test where the text is no XML this reader knows.
std::vector<SvgElement> ReadSvg(const std::string& svg);

// The elements named `name` of one panel, and of one group in it ("" for
// any group).
std::vector<SvgElement> ElementsOf(const std::vector<SvgElement>& elements, const std::string& panel,
                                   const std::string& group, const std::string& name);

// The drawing of a panel's values, the one path of the panel with a stroke
// colour of its own; and the panel's note on what it could not draw, or "".
std::string DataPath(const std::vector<SvgElement>& elements, const std::string& panel);
std::string PanelNote(const std::vector<SvgElement>& elements, const std::string& panel);

// A labelled axis: each label's number and the position on the axis of the
// tick or grid line beside it.
struct AxisLabel {
    double value;
    double at;
};
std::vector<AxisLabel> AxisLabels(const std::vector<SvgElement>& elements, const std::string& panel,
                                  const std::string& group);
std::vector<double> LabelValues(const std::vector<AxisLabel>& labels);

// The points of a path's "d": one list a subpath, from each M to the next.
// Knows M, L, V, h0 and the points the writer uses.
struct SvgPoint {
    double x, y;
};
std::vector<std::vector<SvgPoint>> PathPoints(const std::string& d);

// Where tones and values lie in a panel, taken from its labelled axes: the
// tone labels below the plot and the value labels beside it.
struct PanelScale {
    double toneZeroX, unitsPerTone;
    double valueY, value, unitsPerValue;  // `value` lies at `valueY`, values grow upwards
};
PanelScale ScaleOf(const std::vector<SvgElement>& elements, const std::string& panel);
double ToneAt(const PanelScale& scale, double x);
double ValueAt(const PanelScale& scale, double y);

// The tones a path draws, one list a subpath, each tone once.
std::vector<std::vector<int>> ToneRuns(const PanelScale& scale, const std::string& d);

#endif
