// A one-line progress bar redrawn in place on a terminal; silent elsewhere, so
// logs and pipes get only the summary.
#pragma once

#include <cstdint>
#include <cstdio>

namespace vornhost {

class ProgressBar {
public:
    // Draws on `stream` only when `enabled`; `total` is the amount of work.
    ProgressBar(std::FILE* stream, int64_t total, bool enabled);
    // Erases the bar.
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(int64_t done);

private:
    static constexpr int kWidth = 40;

    std::FILE* stream_;
    int64_t total_;
    bool enabled_;
    int drawnPercent_ = -1;
};

}  // namespace vornhost
