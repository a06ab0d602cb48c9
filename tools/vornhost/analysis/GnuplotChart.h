// Plots drawn by gnuplot: a chart is written as a data file and a script
// beside it, and gnuplot, run as a child process on that script, draws the
// chart as PNG and SVG. The script can be run again by hand (`gnuplot NAME.gp`
// in that directory) to restyle a plot. Texts from plug-ins only ever appear
// inside single-quoted gnuplot strings, where gnuplot substitutes nothing.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vornhost {

struct ChartAxis {
    std::string label;
    double low = 0.0;
    double high = 1.0;
    bool logarithmic = false;
    std::vector<std::pair<std::string, double>> tics;  // labelled tics; empty for gnuplot's own
};

enum class SeriesStyle { Line, Dashed, Points };

struct ChartSeries {
    std::string title;  // legend entry
    SeriesStyle style = SeriesStyle::Line;
    std::vector<double> x;
    std::vector<double> y;
};

struct Chart {
    std::string name;  // file stem: NAME.dat, NAME.gp, NAME.png, NAME.svg
    std::string title;
    ChartAxis x;
    ChartAxis y;
    std::string keyPosition = "bottom left";  // where the legend goes, in gnuplot's words
    std::vector<ChartSeries> series;
};

// The files writeChart and drawChart make for a chart called `name`, in that order.
std::vector<std::string> chartFiles(const std::string& name);

// Writes NAME.dat (one block per series) and NAME.gp into `directory`.
// Throws a file ToolError when it cannot.
void writeChart(const Chart& chart, const std::string& directory);

// Runs gnuplot on NAME.gp in `directory`, which draws NAME.png and NAME.svg.
// Throws a ToolError that says how to get gnuplot when it is not installed,
// and one with gnuplot's own messages when it fails.
void drawChart(const std::string& name, const std::string& directory);

// `text` as a single-quoted gnuplot string: quotes doubled, control characters as spaces.
std::string gnuplotString(const std::string& text);

}  // namespace vornhost
