/*
 * Turns rows of measured levels into a fixed-width text table, and warnings into prefixed lines.
 * The table takes two passes over the rows: the first settles the columns, the second prints.
 */
#include <algorithm>
#include <cstdio>

#include "Commands.h"

namespace vornhost {

void printLevelsTable(std::ostream& out, const std::string& labelHeading,
                      const std::vector<LevelsRow>& rows) {
    size_t labelWidth = labelHeading.size();
    for (const LevelsRow& row : rows) labelWidth = std::max(labelWidth, row.label.size());
    const int width = static_cast<int>(labelWidth);
    // One row without a true peak drops the column for all of them, so the cells below can
    // dereference the optional value.
    const bool truePeak = std::all_of(rows.begin(), rows.end(),
                                      [](const LevelsRow& row) { return row.levels.truePeak.has_value(); });
    char line[512];
    std::snprintf(line, sizeof line, "%-*s  %9s%s  %8s  %15s  %s\n", width, labelHeading.c_str(), "peak dBFS",
                  truePeak ? "  true peak dBTP" : "", "RMS dBFS", "integrated LUFS", "file");
    out << line;
    for (const LevelsRow& row : rows) {
        // Stays empty when there is no such column, so its %s adds nothing; otherwise two spaces
        // and 14 characters match the 16 of the heading text.
        char truePeakCell[32] = "";
        if (truePeak)
            std::snprintf(truePeakCell, sizeof truePeakCell, "  %14s",
                          formatDb(*row.levels.truePeakDb()).c_str());
        std::snprintf(line, sizeof line, "%-*s  %9s%s  %8s  %15s  %s\n", width, row.label.c_str(),
                      formatDb(row.levels.samplePeakDb()).c_str(), truePeakCell,
                      formatDb(row.levels.rmsDb()).c_str(), formatDb(row.levels.integratedLufs).c_str(),
                      row.file.c_str());
        out << line;
    }
}

void printWarnings(std::ostream& err, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) err << "vornhost: warning: " << warning << "\n";
}

}  // namespace vornhost
