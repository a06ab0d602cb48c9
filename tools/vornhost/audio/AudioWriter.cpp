#include "audio/AudioWriter.h"

#include "ToolError.h"

namespace vornhost {

AudioWriter::AudioWriter(const std::string& path, int format, int sampleRate, int channels)
    : path_(path), partial_(path, "output file") {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    if (!sf_format_check(&info)) {
        throw fileError("cannot write '" + path + "' in that format with " + std::to_string(channels) +
                        " channels at " + std::to_string(sampleRate) + " Hz");
    }
    file_.reset(sf_open_fd(partial_.fd(), SFM_WRITE, &info, SF_FALSE));
    if (!file_) throw fileError("cannot create output file '" + path + "': " + sf_strerror(nullptr));
    // Integer formats clip at full scale instead of wrapping around.
    sf_command(file_.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The PEAK chunk carries a time stamp; without it the same render gives the same bytes.
    sf_command(file_.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

void AudioWriter::write(const float* interleaved, size_t frames) {
    const sf_count_t written = sf_writef_float(file_.get(), interleaved, static_cast<sf_count_t>(frames));
    if (written != static_cast<sf_count_t>(frames))
        throw ToolError(ExitCode::Failure, "writing '" + path_ + "' failed: " + sf_strerror(file_.get()));
}

void AudioWriter::commit() {
    if (sf_close(file_.release()) != 0)
        throw ToolError(ExitCode::Failure, "finishing '" + path_ + "' failed");
    partial_.commit();
}

}  // namespace vornhost
