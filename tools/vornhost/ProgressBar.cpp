/*
 * Draws a percentage bar over itself with carriage returns, writing only when the whole percentage
 * changes.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <string>

namespace vornhost {

ProgressBar::ProgressBar(std::FILE* stream, int64_t total, bool enabled)
    : stream_(stream), total_(std::max<int64_t>(total, 1)), enabled_(enabled) {}

ProgressBar::~ProgressBar() {
    // A drawn bar takes 47 columns (40 of bar, two brackets, a space, four for the percentage), so
    // 48 spaces cover it.
    if (enabled_ && drawnPercent_ >= 0) std::fprintf(stream_, "\r%*s\r", kWidth + 8, "");
}

void ProgressBar::update(int64_t done) {
    if (!enabled_) return;
    const int percent = static_cast<int>(std::clamp<int64_t>(done * 100 / total_, 0, 100));
    if (percent == drawnPercent_) return;
    drawnPercent_ = percent;
    // Rounds down: 37 % fills 14 of 40 columns.
    const int filled = percent * kWidth / 100;
    const std::string bar = std::string(filled, '=') + std::string(kWidth - filled, ' ');
    std::fprintf(stream_, "\r[%s] %3d%%", bar.c_str(), percent);
    std::fflush(stream_);
}

}  // namespace vornhost
