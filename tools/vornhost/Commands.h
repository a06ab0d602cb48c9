// The commands of vornhost. Each prints its results to `out` and returns 0, or
// throws a ToolError that run() turns into a message and an exit status.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "audio/LevelMeter.h"

namespace vornhost {

struct Console {
    std::ostream& out;
    std::ostream& err;
    bool progress;  // standard error is a terminal: draw progress bars there
};

// The whole tool: parses `args` (without the program name), runs the command,
// reports errors on `err` and returns the exit status.
int run(const std::vector<std::string>& args, Console& console);

int runInfo(const InfoOptions& options, Console& console);
int runRender(const RenderOptions& options, Console& console);
int runMeasure(const MeasureOptions& options, Console& console);
int runDemo(const DemoOptions& options, Console& console);
int runCompare(const CompareOptions& options, Console& console);
int runAnalyze(const AnalyzeOptions& options, Console& console);

// A parameter a render set, as the plug-in shows it afterwards.
struct ShownSetting {
    std::string name;   // e.g. "Vorn"
    std::string value;  // display and label, e.g. "80 %"
};

// What one render did, for the summary and the demo table.
struct RenderReport {
    std::string plugin;                  // the plug-in's label
    std::vector<ShownSetting> settings;  // each parameter set, in command-line order
    int sampleRate = 0;
    int inputChannels = 0;
    int outputChannels = 0;
    int64_t inputFrames = 0;
    int64_t tailFrames = 0;
    double wallSeconds = 0.0;
    int64_t clippedSamples = 0;         // beyond full scale, clipped by an integer output format
    double unclippedPeak = 0.0;         // the output's sample peak before that, when clipping
    std::vector<std::string> warnings;  // what the user should know about the result
    Levels input;
    Levels output;
};

// Renders as `options` say, without printing; throws ToolError.
RenderReport render(const RenderOptions& options, bool progress);

// Each of `warnings` on a line of its own, as vornhost's.
void printWarnings(std::ostream& err, const std::vector<std::string>& warnings);

// A table of levels: one row per item, the label first and the file last.
struct LevelsRow {
    std::string label;
    Levels levels;
    std::string file;
};
void printLevelsTable(std::ostream& out, const std::string& labelHeading, const std::vector<LevelsRow>& rows);

}  // namespace vornhost
