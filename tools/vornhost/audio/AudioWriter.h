// Writes interleaved float frames to an audio file, as a PartialFile: it only
// takes its final name when commit() succeeds, so a failed render never leaves
// a half file or replaces a good one.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <memory>
#include <string>

#include "PartialFile.h"

namespace vornhost {

class AudioWriter {
public:
    // `format` is a libsndfile format word (see outputFormatFor). Throws a file
    // ToolError when the file cannot be created.
    AudioWriter(const std::string& path, int format, int sampleRate, int channels);
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    void write(const float* interleaved, size_t frames);
    // Closes the file and gives it its final name.
    void commit();

private:
    struct Closer {
        void operator()(SNDFILE* file) const { sf_close(file); }
    };

    std::string path_;
    PartialFile partial_;  // removed unless commit() runs
    std::unique_ptr<SNDFILE, Closer> file_;
};

}  // namespace vornhost
