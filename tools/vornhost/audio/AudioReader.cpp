/*
 * Opens an audio file through libsndfile and streams it as float frames, working out whether the
 * file is shorter than its header claims. The constructor checks the path, opens the handle and
 * only then searches libsndfile's log of that opening, because the declared length is recovered
 * from its text. Each read() moves the same handle forward, so successive calls deliver successive
 * stretches of the file.
 */
#include "audio/AudioReader.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FileChecks.h"
#include "ToolError.h"

namespace vornhost {

namespace {

constexpr size_t kLogSize = 16384;

// What libsndfile's log of opening a file says of its length. It notes a
// chunk the file is too short for as "data : 384000 (should be 128000)", and
// most headers' frame count as "frames : 48000".
// The number after the first ':' in `line`, if one follows.
std::optional<long long> numberAfterColon(const std::string& line) {
    const size_t colon = line.find(':');
    long long value = 0;
    if (colon == std::string::npos || std::sscanf(line.c_str() + colon + 1, "%lld", &value) != 1)
        return std::nullopt;
    return value;
}

int64_t framesDeclared(SNDFILE* file, int64_t frames) {
    std::vector<char> log(kLogSize);
    sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    std::istringstream lines(log.data());
    std::optional<long long> counted;
    bool cutShort = false;
    double shortfall = 1.0;  // declared bytes over the bytes there
    for (std::string line; std::getline(lines, line);) {
        const size_t shouldBe = line.find("(should be ");
        const std::optional<long long> value = numberAfterColon(line);
        long long there = 0;
        if (shouldBe != std::string::npos && value &&
            std::sscanf(line.c_str() + shouldBe, "(should be %lld)", &there) == 1 && there > 0) {
            cutShort = true;
            shortfall = std::max(shortfall, static_cast<double>(*value) / static_cast<double>(there));
        }
        const size_t key = line.find_first_not_of(" \t");
        // Only blanks may stand between the word and the colon, so a line like "Frames per packet
        // : 1024" is not taken for the frame count.
        if (key != std::string::npos && strncasecmp(line.c_str() + key, "frames", 6) == 0 && value &&
            line.find_first_not_of(" \t", key + 6) == line.find(':'))
            counted = value;
    }
    if (!cutShort) return frames;
    // A logged frame count wins over the estimate. Without one, 16000 readable frames and "data :
    // 384000 (should be 128000)" give a shortfall of 3 and so 48000 frames. The maximum keeps the
    // result from falling below `frames`.
    return std::max<int64_t>(frames, counted.value_or(std::llround(static_cast<double>(frames) * shortfall)));
}

}  // namespace

AudioReader::AudioReader(const std::string& path) : path_(path) {
    requireReadableFile(path, "input file");
    file_.reset(sf_open(path.c_str(), SFM_READ, &info_));
    if (!file_) {
        // No handle exists after a failed open, so the reason comes from libsndfile's global error
        // state, read with a null handle.
        throw fileError("'" + path + "' is not an audio file libsndfile can read (" + sf_strerror(nullptr) +
                        ")");
    }
    if (info_.channels < 1 || info_.samplerate < 1) throw fileError("'" + path + "' holds no audio channels");
    declaredFrames_ = framesDeclared(file_.get(), info_.frames);
}

size_t AudioReader::read(float* interleaved, size_t frames) {
    const sf_count_t got = sf_readf_float(file_.get(), interleaved, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<size_t>(got) : 0;
}

}  // namespace vornhost
