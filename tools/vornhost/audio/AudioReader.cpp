#include "audio/AudioReader.h"

#include "FileChecks.h"
#include "ToolError.h"

namespace vornhost {

AudioReader::AudioReader(const std::string& path) : path_(path) {
    requireReadableFile(path, "input file");
    file_.reset(sf_open(path.c_str(), SFM_READ, &info_));
    if (!file_) {
        throw fileError("'" + path + "' is not an audio file libsndfile can read (" + sf_strerror(nullptr) +
                        ")");
    }
    if (info_.channels < 1 || info_.samplerate < 1) throw fileError("'" + path + "' holds no audio channels");
}

size_t AudioReader::read(float* interleaved, size_t frames) {
    const sf_count_t got = sf_readf_float(file_.get(), interleaved, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<size_t>(got) : 0;
}

}  // namespace vornhost
