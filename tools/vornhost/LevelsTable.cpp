/*
 * Prints the table in two passes over the rows: the first finds the widest label, the second
 * formats each row to that width. The file name comes last and unpadded, so its length shifts no
 * column.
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
    char line[512];
    // The star takes its width from the argument before the label. Rows must keep the same field
    // widths to line up.
    std::snprintf(line, sizeof line, "%-*s  %9s  %14s  %8s  %15s  %s\n", width, labelHeading.c_str(),
                  "peak dBFS", "true peak dBTP", "RMS dBFS", "integrated LUFS", "file");
    out << line;
    for (const LevelsRow& row : rows) {
        std::snprintf(line, sizeof line, "%-*s  %9s  %14s  %8s  %15s  %s\n", width, row.label.c_str(),
                      formatDb(row.levels.samplePeakDb()).c_str(), formatDb(row.levels.truePeakDb()).c_str(),
                      formatDb(row.levels.rmsDb()).c_str(), formatDb(row.levels.integratedLufs).c_str(),
                      row.file.c_str());
        out << line;
    }
}

}  // namespace vornhost
