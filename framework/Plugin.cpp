#include "framework/Plugin.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace rux {

void logDiagnostic(const char* format, ...) {
    std::fputs("[plugin] ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

void Plugin::prepare(double, int) {}
void Plugin::reset() {}
void Plugin::onParameterChanged(int, float) {}
void Plugin::getExtraState(std::vector<uint8_t>&) {}
void Plugin::setExtraState(const uint8_t*, size_t) {}
bool Plugin::formatParameterValue(int, std::string&, float) {
    return false;
}

int32_t Plugin::addParameter(const ParamSpec& param) {
    params.push_back(param);
    paramValues.push_back(std::make_unique<std::atomic<float>>(param.toNormalized(param.defaultValue)));
    return numParams() - 1;
}

void Plugin::storeAndNotify(int index, float normalized) {
    paramValues[index]->store(normalized, std::memory_order_relaxed);
    onParameterChanged(index, params[index].toPlain(normalized));
}

// A NaN would pass the 0..1 clamp, silence the audio and be saved in the
// host's project, so it never reaches a cell.
void Plugin::setParameterNormalized(int index, float normalized) {
    if (index < 0 || index >= numParams() || std::isnan(normalized)) return;
    storeAndNotify(index, normalized > 1.0f ? 1.0f : (normalized < 0.0f ? 0.0f : normalized));
}

void Plugin::setParameterPlain(int index, float plain) {
    if (index < 0 || index >= numParams() || std::isnan(plain)) return;
    const float normalized = params[index].toNormalized(plain);
    if (std::isnan(normalized)) return;
    storeAndNotify(index, normalized > 1.0f ? 1.0f : (normalized < 0.0f ? 0.0f : normalized));
}

float Plugin::getParameterPlain(int index) const {
    if (index < 0 || index >= numParams()) return 0.0f;
    return params[index].toPlain(paramValues[index]->load(std::memory_order_relaxed));
}

std::string Plugin::getParameterText(int index) {
    return parameterText(index, getParameterPlain(index));
}

std::string Plugin::parameterText(int index, float plainValue) {
    std::string text;
    if (formatParameterValue(index, text, plainValue)) return text;
    return params[index].formatValue(plainValue);
}

std::string Plugin::parameterTextWithUnit(int index, float plainValue) {
    std::string text = parameterText(index, plainValue);
    if (!params[index].unit.empty()) text += " " + params[index].unit;
    return text;
}

bool Plugin::setAudioSettings(double rate, int64_t maxBlockFrames) {
    if (!(rate >= kMinSampleRate && rate <= kMaxSampleRate) || maxBlockFrames < 1) return false;
    sampleRate = rate;
    maxBlockSize = static_cast<int32_t>(std::min<int64_t>(maxBlockFrames, kMaxBlockCycleFrames));
    prepared = false;
    return true;
}

void Plugin::addProgram(std::string programName, std::vector<float>&& values) {
    programs.push_back(Program{std::move(programName), std::move(values)});
}

void Plugin::setProgram(int32_t index) {
    if (index < 0 || index >= numPrograms()) return;
    currentProgram.store(index, std::memory_order_relaxed);
    const Program& program = programs[index];
    const size_t count = std::min(program.values.size(), params.size());
    for (size_t i = 0; i < count; ++i) setParameterPlain(static_cast<int>(i), program.values[i]);
    // After the values, so the block that takes the request sees all of them.
    resetRequested.store(true, std::memory_order_release);
}

}  // namespace rux
