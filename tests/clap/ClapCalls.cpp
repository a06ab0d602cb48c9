#include "ClapCalls.h"

#include <stdexcept>

#include "ClapRows.h"

namespace claptest {

namespace {

const clap_plugin_params_t& params(const ClapPlugin& clap) {
    const auto* params = extension<clap_plugin_params_t>(clap, CLAP_EXT_PARAMS);
    if (params == nullptr) throw std::runtime_error("no params extension");
    return *params;
}

}  // namespace

const clap_plugin_factory_t& factory(const ClapPlugin& clap) {
    const auto* factory =
        static_cast<const clap_plugin_factory_t*>(clap.entry().get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr) throw std::runtime_error("no plug-in factory");
    return *factory;
}

clap_id paramId(const ClapPlugin& clap, const std::string& name) {
    const clap_plugin_params_t& p = params(clap);
    for (uint32_t i = 0; i < p.count(&clap.plugin()); ++i) {
        clap_param_info_t info{};
        if (p.get_info(&clap.plugin(), i, &info) && name == info.name) return info.id;
    }
    return CLAP_INVALID_ID;
}

double plainValue(const ClapPlugin& clap, clap_id id) {
    double v = -1e300;
    if (!params(clap).get_value(&clap.plugin(), id, &v)) throw std::runtime_error("get_value refused");
    return v;
}

std::string valueText(const ClapPlugin& clap, clap_id id, double value) {
    char buffer[CLAP_NAME_SIZE] = {};
    if (!params(clap).value_to_text(&clap.plugin(), id, value, buffer, sizeof buffer)) return "<refused>";
    return buffer;
}

bool textToValue(const ClapPlugin& clap, clap_id id, const char* text, double* value) {
    return params(clap).text_to_value(&clap.plugin(), id, text, value);
}

void flush(const ClapPlugin& clap, const EventList& events) {
    params(clap).flush(&clap.plugin(), events.list(), nullptr);
}

clap_id bypassId(const ClapPlugin& clap) {
    return paramId(clap, kBypassRow.name);
}

bool bypassed(const ClapPlugin& clap) {
    return plainValue(clap, bypassId(clap)) == kBypassRow.maxValue;
}

clap_process_status processBlock(const ClapPlugin& clap, float** in, float** out, uint32_t frames,
                                 const EventList* events) {
    clap_audio_buffer_t input{in, nullptr, 2, 0, 0};
    clap_audio_buffer_t output{out, nullptr, 2, 0, ~uint64_t{0}};
    const EventList none;
    clap_process_t block{};
    block.steady_time = -1;
    block.frames_count = frames;
    block.audio_inputs = in != nullptr ? &input : nullptr;
    block.audio_inputs_count = in != nullptr ? 1 : 0;
    block.audio_outputs = out != nullptr ? &output : nullptr;
    block.audio_outputs_count = out != nullptr ? 1 : 0;
    block.in_events = (events != nullptr ? events : &none)->list();
    const clap_plugin_t& plugin = clap.plugin();
    const clap_process_status status = plugin.process(&plugin, &block);
    if (status != CLAP_PROCESS_ERROR && out != nullptr && output.constant_mask != 0)
        throw std::runtime_error("output left marked constant");
    return status;
}

}  // namespace claptest
