// Reads any file libsndfile can read, as interleaved float frames (integer
// formats scaled to [-1, 1)).
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vornhost {

class AudioReader {
public:
    // Throws a file ToolError naming the path when it is missing, unreadable or
    // not audio.
    explicit AudioReader(const std::string& path);

    const std::string& path() const { return path_; }
    int sampleRate() const { return info_.samplerate; }
    int channels() const { return info_.channels; }
    int64_t frames() const { return info_.frames; }
    // The frames the header declares, which is more than frames() or than
    // read() gives when the file was cut short (an interrupted copy or
    // download); libsndfile reads only what is there.
    int64_t declaredFrames() const { return declaredFrames_; }

    // Reads up to `frames` frames into `interleaved`; returns how many were read,
    // 0 at the end of the file.
    size_t read(float* interleaved, size_t frames);

private:
    struct Closer {
        void operator()(SNDFILE* file) const { sf_close(file); }
    };

    std::string path_;
    SF_INFO info_{};
    std::unique_ptr<SNDFILE, Closer> file_;
    int64_t declaredFrames_ = 0;
};

}  // namespace vornhost
