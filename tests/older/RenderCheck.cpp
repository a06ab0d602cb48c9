// Renders a WAV file through one edition of the plug-in as vornhost renders
// it, with the same loaders and offline processor, and compares the result
// with vornhost's render, sample for sample. It is built on the system being
// checked, with that system's compiler, so it needs nothing of vornhost's
// (libsndfile, a newer glibc): it reads 32-bit float WAV files itself.
//
//   render_check PLUGIN INPUT.wav REFERENCE.wav BLOCK [NAME=VALUE...]
//
// Prints one line: the edition, whether it loaded, the frames rendered, and
// "identical" or the largest difference. Exits 0 when identical, 1 when the
// plug-in fails to load or renders otherwise, 2 on a usage or file error.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "pluginhost/OfflineProcessor.h"
#include "pluginhost/OpenPlugin.h"

namespace {

constexpr int kExitDiffers = 1;
constexpr int kExitUsage = 2;
constexpr uint16_t kWaveFloat = 3;
constexpr uint16_t kWaveExtensible = 0xFFFE;
constexpr uint16_t kFloatBits = 32;

struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Audio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
    size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

uint32_t little(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A RIFF WAVE file of 32-bit float samples, in IEEE float or extensible form.
Audio readFloatWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.good() && !file.eof()) throw FileError(path + ": cannot be read");
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        throw FileError(path + ": not a WAV file");
    Audio audio;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = little(bytes, at + 4, 4), body = at + 8;
        if (body + size > bytes.size()) throw FileError(path + ": its '" + id + "' chunk is cut short");
        if (id == "fmt " && size >= 16) {
            const uint16_t tag = static_cast<uint16_t>(little(bytes, body, 2));
            const uint16_t subTag = tag == kWaveExtensible && size >= 26 ? little(bytes, body + 24, 2) : tag;
            if (subTag != kWaveFloat || little(bytes, body + 14, 2) != kFloatBits)
                throw FileError(path + ": not 32-bit float samples");
            audio.channels = static_cast<int>(little(bytes, body + 2, 2));
            audio.sampleRate = static_cast<int>(little(bytes, body + 4, 4));
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            audio.samples.resize(size / sizeof(float));
            std::memcpy(audio.samples.data(), bytes.data() + body, audio.samples.size() * sizeof(float));
            return audio;
        }
        at = body + size + size % 2;
    }
    throw FileError(path + ": no format and data chunks");
}

// A name without the unit LADSPA's ports put after it in brackets.
std::string withoutUnit(const std::string& name) {
    const size_t open = name.rfind(" (");
    return open != std::string::npos && open > 0 && name.back() == ')' ? name.substr(0, open) : name;
}

// NAME=VALUE, set from text as vornhost's --param sets it.
void applySetting(pluginhost::Plugin& plugin, const std::string& setting) {
    const size_t equals = setting.find('=');
    if (equals == std::string::npos) throw std::invalid_argument("'" + setting + "' is not NAME=VALUE");
    const std::string key = setting.substr(0, equals), value = setting.substr(equals + 1);
    for (int i = 0; i < plugin.numParameters(); ++i) {
        const std::string name = plugin.parameterName(i);
        if (name != key && withoutUnit(name) != key) continue;
        if (!plugin.setValueText(i, value)) throw std::runtime_error("rejected " + key + " = " + value);
        return;
    }
    throw std::runtime_error("has no parameter " + key);
}

// The first sample that differs in its bits, and the largest difference.
std::string comparison(const std::vector<float>& rendered, const Audio& reference) {
    size_t first = rendered.size();
    double largest = 0.0;
    for (size_t i = 0; i < rendered.size(); ++i) {
        if (std::memcmp(&rendered[i], &reference.samples[i], sizeof(float)) == 0) continue;
        if (first == rendered.size()) first = i;
        largest = std::fmax(largest, std::fabs(static_cast<double>(rendered[i]) - reference.samples[i]));
    }
    if (first == rendered.size()) return "identical";
    char text[160];
    std::snprintf(text, sizeof text, "DIFFERS from frame %zu, channel %zu on; largest difference %.9g",
                  first / reference.channels, first % reference.channels, largest);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s PLUGIN INPUT.wav REFERENCE.wav BLOCK [NAME=VALUE...]\n", argv[0]);
        return kExitUsage;
    }
    const std::string where = argv[1];
    const int block = std::atoi(argv[4]);
    Audio input, reference;
    try {
        input = readFloatWav(argv[2]);
        reference = readFloatWav(argv[3]);
    } catch (const FileError& failure) {
        std::fprintf(stderr, "render_check: %s\n", failure.what());
        return kExitUsage;
    }
    std::string edition = where;
    try {
        const std::unique_ptr<pluginhost::Plugin> plugin = pluginhost::openPlugin(where);
        edition = plugin->format() + " '" + plugin->name() + "' (" + where + ")";
        pluginhost::OfflineProcessor processor(*plugin, input.sampleRate, block);
        for (int i = 5; i < argc; ++i) applySetting(*plugin, argv[i]);
        std::vector<float> output(input.frames() * plugin->numOutputs());
        processor.start();
        processor.process(input.samples.data(), input.channels, output.data(), input.frames());
        processor.stop();
        const std::string rendered = "loaded, " + std::to_string(input.frames()) + " frames x " +
                                     std::to_string(plugin->numOutputs()) +
                                     " channels rendered in blocks of " + std::to_string(block);
        if (reference.channels != plugin->numOutputs() || reference.frames() != input.frames()) {
            std::printf("%s: %s, but the reference has %zu frames x %d channels\n", edition.c_str(),
                        rendered.c_str(), reference.frames(), reference.channels);
            return kExitDiffers;
        }
        const std::string result = comparison(output, reference);
        std::printf("%s: %s, %s\n", edition.c_str(), rendered.c_str(), result.c_str());
        return result == "identical" ? 0 : kExitDiffers;
    } catch (const std::exception& failure) {
        std::printf("%s: FAILED: %s\n", edition.c_str(), failure.what());
        return kExitDiffers;
    }
}
