/*
 * Supplies the tests' reference data from the golden folder and from the saved values. Audio
 * passes through read, which splits a stereo file into two channels, while state bytes are
 * returned unparsed. Expected parameter values start at typed and go through the parameter table's
 * own mapping. Nothing is cached, so each call reads its file anew.
 */
#include "Golden.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "audio/AudioReader.h"

namespace formats::golden {

namespace {

const std::string kFolder = VORNOUT_GOLDEN_DIR "/1.1.0/";

std::string fileOf(Format format) {
    switch (format) {
        case Format::Vst2:
            return "vst2.chunk";
        case Format::Clap:
            return "clap.state";
        case Format::Vst3:
            return "vst3-component.state";
        case Format::Lv2:
        case Format::Ladspa:
            break;
    }
    // LV2 and LADSPA break out to here, so state throws before it opens a file.
    throw std::invalid_argument(nameOf(format) + " keeps no state of its own");
}

Recording read(const std::string& name) {
    vornhost::AudioReader reader(kFolder + name);
    const size_t frames = static_cast<size_t>(reader.frames());
    if (reader.channels() != 2 || frames == 0) throw std::runtime_error(name + " holds no stereo audio");
    std::vector<float> interleaved(frames * 2);
    if (reader.read(interleaved.data(), frames) != frames) throw std::runtime_error(name + " is cut short");
    Recording recording{static_cast<double>(reader.sampleRate()), {}};
    // Frame i lies at 2i and 2i + 1: frame 3 is samples 6 and 7.
    for (size_t i = 0; i < frames; ++i) {
        recording.audio.left.push_back(interleaved[2 * i]);
        recording.audio.right.push_back(interleaved[2 * i + 1]);
    }
    return recording;
}

}  // namespace

float typed(int param) {
    for (const vornout::ProgramValue& value : kSaved)
        if (std::string_view(value.id) == vornout::kParamTable[param].id) return value.plain;
    // A parameter 1.1.0 did not have: its state leaves it at its default.
    return vornout::kParamTable[param].defaultValue;
}

float savedNormalized(int param) {
    return vornout::paramSpecOf(vornout::kParamTable[param]).toNormalized(typed(param));
}

// Maps back from the normalised value instead of returning typed, so rounding on the way is part
// of what tests compare exactly.
float savedPlain(int param) {
    return vornout::paramSpecOf(vornout::kParamTable[param]).toPlain(savedNormalized(param));
}

std::vector<uint8_t> state(Format format) {
    const std::string path = kFolder + fileOf(format);
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Recording input() {
    return read("input.wav");
}

Recording render(float vorn) {
    // The cast drops any fraction: 37.0f names vst2-vorn37.wav, and so would 37.5f.
    return read("vst2-vorn" + std::to_string(static_cast<int>(vorn)) + ".wav");
}

// Parameters other than these two keep what the edition already holds.
void setByHand(Edition& edition, float vorn) {
    const int volume = vornout::paramIndex("vol");
    edition.set(volume, typed(volume));
    edition.set(vornout::paramIndex("vorn"), vorn);
}

}  // namespace formats::golden
