/*
 * Turns a chart into a data file and a gnuplot script, and runs gnuplot on that script to get a
 * PNG and an SVG. Writing and drawing are separate steps: writeChart() must have put the files in
 * the directory before drawChart() is called, and they remain useful if gnuplot is absent. Both
 * files name their series by position, so they must be made from the same chart. Text that comes
 * from outside goes through gnuplotString(), which keeps it within one quoted string on one line.
 */
#include "analysis/GnuplotChart.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "FileChecks.h"
#include "ToolError.h"

// Handed to the child, so that gnuplot runs with this process's own environment.
extern char** environ;

namespace vornhost {

namespace {

// The program, as Debian's gnuplot-nox (or gnuplot-qt, gnuplot-x11) installs it.
constexpr const char* kGnuplot = "gnuplot";
// Pixels of the PNG; the SVG has the same size in its own units.
constexpr const char* kSize = "size 900,540";
constexpr const char* kFont = "font 'DejaVu Sans,11'";
// The exit status of a child whose exec failed, from posix_spawn as from a shell.
constexpr int kExecFailed = 127;
// gnuplot's messages beyond this many bytes add nothing to an error.
constexpr size_t kMaxMessage = 2000;

// Seven significant digits: 1234567.89 becomes "1234568" and 0.5 stays "0.5".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

// Quoting the titles matters even in these comment lines: a line break inside one would otherwise
// put its remainder among the data.
std::string dataFile(const Chart& chart) {
    std::ostringstream data;
    data << "# " << gnuplotString(chart.title) << ": one block per series, columns x y\n";
    for (size_t s = 0; s < chart.series.size(); ++s) {
        const ChartSeries& series = chart.series[s];
        // gnuplot takes two blank lines as the end of a block ("index").
        if (s > 0) data << "\n\n";
        data << "# " << gnuplotString(series.title) << "\n";
        // Stops at the shorter of x and y, so a point lacking one coordinate is left out.
        for (size_t i = 0; i < series.x.size() && i < series.y.size(); ++i)
            data << number(series.x[i]) << ' ' << number(series.y[i]) << '\n';
    }
    return data.str();
}

// `axis` is "x" or "y" and becomes part of each command's name, as in "set xrange". A logarithmic
// axis needs a range above 0.
std::string axisCommands(const char* axis, const ChartAxis& scale) {
    std::ostringstream commands;
    commands << "set " << axis << "label " << gnuplotString(scale.label) << "\n";
    commands << "set " << axis << "range [" << number(scale.low) << ":" << number(scale.high) << "]\n";
    if (scale.logarithmic) commands << "set logscale " << axis << "\n";
    if (!scale.tics.empty()) {
        // An explicit list replaces gnuplot's own tics; a pair of "1k" and 1000 is written as
        // ('1k' 1000). With an empty list gnuplot chooses them.
        commands << "set " << axis << "tics (";
        for (size_t i = 0; i < scale.tics.size(); ++i)
            commands << (i ? ", " : "") << gnuplotString(scale.tics[i].first) << " "
                     << number(scale.tics[i].second);
        commands << ")\n";
    }
    return commands.str();
}

// Lines take their colours in order along a dark-to-light ramp, so that a
// parameter's settings read from low to high.
std::string styleOf(SeriesStyle style, size_t line, size_t lines) {
    switch (style) {
        case SeriesStyle::Dashed:
            return "with lines dashtype 2 linewidth 1.5 linecolor rgb '#808080'";
        case SeriesStyle::Points:
            return "with points pointtype 7 pointsize 0.8 linecolor rgb '#c00000'";
        case SeriesStyle::Line:
            break;
    }
    // Spreads the lines over the whole ramp: three get 0, 0.5 and 1. A single line gets 0, which
    // also avoids dividing 0 by 0.
    const double position = lines > 1 ? static_cast<double>(line) / static_cast<double>(lines - 1) : 0.0;
    return "with lines linewidth 2 linecolor palette frac " + number(position);
}

// File names are written without a directory, so the script works only when run from the one that
// holds the data, as drawChart() does.
std::string scriptFile(const Chart& chart) {
    std::ostringstream script;
    script << "# Draws " << chart.name << ".png and " << chart.name << ".svg from " << chart.name
           << ".dat; run as: gnuplot " << chart.name << ".gp\n";
    script << "set encoding utf8\n";
    script << "set title " << gnuplotString(chart.title) << "\n";
    script << axisCommands("x", chart.x) << axisCommands("y", chart.y);
    script << "set grid\n";
    script << "set palette defined (0 '#3b0f70', 0.35 '#2c6fa8', 0.7 '#2a9d5c', 1 '#e0a100')\n";
    script << "unset colorbox\n";
    script << "set key " << chart.keyPosition << " box opaque\n";
    // "noenhanced" makes gnuplot print characters such as _ and ^ in titles and labels as they
    // are, not as subscripts and superscripts.
    script << "set terminal pngcairo " << kSize << " noenhanced " << kFont << "\n";
    script << "set output '" << chart.name << ".png'\n";
    // Only solid lines share the palette, so dashed and point series must not count, or the ramp
    // would have gaps.
    const size_t lines = static_cast<size_t>(
        std::count_if(chart.series.begin(), chart.series.end(),
                      [](const ChartSeries& series) { return series.style == SeriesStyle::Line; }));
    script << "plot ";
    for (size_t s = 0, line = 0; s < chart.series.size(); ++s) {
        const ChartSeries& series = chart.series[s];
        // The empty file name after the first series is gnuplot's short form for the same file
        // again. "index s" picks the block that dataFile() wrote for this series, as both loop
        // over chart.series in the same order.
        script << (s ? ", \\\n     " : "") << "'" << (s ? "" : chart.name + ".dat") << "' index " << s
               << " using 1:2 " << styleOf(series.style, line, lines) << " title "
               << gnuplotString(series.title);
        if (series.style == SeriesStyle::Line) ++line;
    }
    script << "\n";
    script << "set terminal svg " << kSize << " noenhanced " << kFont << " background rgb 'white'\n";
    script << "set output '" << chart.name << ".svg'\n";
    // Repeats the whole plot on the terminal and output file set just above, so both pictures show
    // the same thing.
    script << "replot\n";
    // Closes the SVG, so that it is complete even if the script is loaded into a session that
    // stays open.
    script << "unset output\n";
    return script.str();
}

std::vector<uint8_t> bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

// Within single quotes gnuplot takes a backslash literally and reads a doubled quote as one, so
// "it's" becomes 'it''s'. Control characters turn into spaces because a line break would end the
// command.
std::string gnuplotString(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "''";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            quoted += ' ';
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// These names must stay in step with those writeChart() uses and those scriptFile() puts into its
// output commands.
std::vector<std::string> chartFiles(const std::string& name) {
    return {name + ".dat", name + ".gp", name + ".png", name + ".svg"};
}

void writeChart(const Chart& chart, const std::string& directory) {
    writeWholeFile(directory + "/" + chart.name + ".dat", "data file", bytes(dataFile(chart)));
    writeWholeFile(directory + "/" + chart.name + ".gp", "gnuplot script", bytes(scriptFile(chart)));
}

void drawChart(const std::string& name, const std::string& directory) {
    const std::string script = name + ".gp";
    int pipe[2];
    // Close-on-exec keeps the pipe's own descriptors out of gnuplot; the copies made by dup2 below
    // do not inherit the flag and stay open.
    if (pipe2(pipe, O_CLOEXEC) != 0)
        throw ToolError(ExitCode::Failure, std::string("cannot run gnuplot: ") + std::strerror(errno));
    // In the child: no input, both output streams into the pipe, the chart's
    // directory as the working directory so that the script's names are its files.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    char* const argv[] = {const_cast<char*>(kGnuplot), const_cast<char*>(script.c_str()), nullptr};
    pid_t child = 0;
    // Searches PATH for the program. The result is an error number itself, which is why the check
    // below uses `spawned` and not errno.
    const int spawned = posix_spawnp(&child, kGnuplot, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end before reading: while it is open, read() would never
    // report the end of the output and the loop would hang.
    close(pipe[1]);
    // Built ahead because a missing program can show up in two places, here as ENOENT or later as
    // an exit status.
    const ToolError missing(ExitCode::Failure,
                            "gnuplot is not installed (Debian package gnuplot-nox), so nothing was drawn; "
                            "the measurements are in '" +
                                directory + "', and 'gnuplot " + script + "' there draws them");
    if (spawned != 0) {
        close(pipe[0]);
        if (spawned == ENOENT) throw missing;
        throw ToolError(ExitCode::Failure, std::string("cannot run gnuplot: ") + std::strerror(spawned));
    }
    std::string messages;
    char buffer[4096];
    for (ssize_t got; (got = read(pipe[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Reading goes on past the limit while the excess is dropped; if it stopped, gnuplot could
        // block on a full pipe and never exit. The last piece kept may overshoot the limit, so the
        // error text is cut again below.
        if (messages.size() < kMaxMessage) messages.append(buffer, static_cast<size_t>(got));
    }
    close(pipe[0]);
    int status = 0;
    // Collects the child so that no zombie is left, trying again when a signal interrupts the
    // wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Where the spawn cannot report a failed exec (under qemu-user, for one),
    // the child exits silently with 127 instead, as a shell does for a missing command.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kExecFailed && messages.empty()) throw missing;
    // Covers both an end by signal and a non-zero exit status; output from a successful run is
    // discarded.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        while (!messages.empty() && (messages.back() == '\n' || messages.back() == ' ')) messages.pop_back();
        throw ToolError(ExitCode::Failure,
                        "gnuplot failed on '" + directory + "/" + script + "'" +
                            (messages.empty() ? "" : ":\n" + messages.substr(0, kMaxMessage)));
    }
}

}  // namespace vornhost
