// The LV2 and VST 3 editions against the VST 2 library on the same loud
// stereo input at "Vorn" 100 %, settled, in blocks of 64 frames: each loaded
// as its hosts load it (lilv; vornhost's VST 3 host; dlopen with
// VSTPluginMain), each block straight into the plug-in's run, process or
// processReplacing with no transport query. Prints the time per stereo frame
// of each and their ratios to the VST 2 library's.
#include <benchmark/benchmark.h>
#include <lilv/lilv.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "effect/Definition.h"
#include "effect/Identity.h"
#include "pluginhost/Vst3Plugin.h"
#include "vsthost/Library.h"

namespace {

constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 64;
// A whole number of blocks (192000 / 64 = 3000), so the read position returns to exactly 0 and no
// block runs past the end. The tones also complete whole cycles in these 4 seconds, 360 at 90 Hz
// for example, so they loop without a jump.
constexpr size_t kSignalFrames = 48000 * 4;
constexpr float kVornPercent = 100.0f;

struct Stereo {
    std::vector<float> left, right;
};

// Loud enough to keep the clipper busy: low and high tones with noise.
const Stereo& loudInput() {
    static const Stereo input = [] {
        Stereo s{std::vector<float>(kSignalFrames), std::vector<float>(kSignalFrames)};
        uint32_t noise = 1;
        for (size_t i = 0; i < kSignalFrames; ++i) {
            // A linear congruential generator; the unsigned arithmetic wraps modulo 2^32 and the
            // start value is fixed, so the noise is the same in each run. The next line takes the
            // upper 24 bits and maps them to -0.1 up to just under 0.1.
            noise = noise * 1664525u + 1013904223u;
            const double n = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * 0.2;
            const double t = static_cast<double>(i) / kSampleRate;
            // The parts can add up to about 1.4, above full scale. The right channel subtracts the
            // noise that the left adds.
            s.left[i] = static_cast<float>(0.9 * std::sin(2 * M_PI * 90 * t) +
                                           0.4 * std::sin(2 * M_PI * 2500 * t) + n);
            s.right[i] = static_cast<float>(0.9 * std::sin(2 * M_PI * 70 * t) +
                                            0.4 * std::sin(2 * M_PI * 3300 * t) - n);
        }
        return s;
    }();
    return input;
}

void setCounters(benchmark::State& state) {
    // The rate flag multiplies the 64 frames by the iterations and divides by the time; inverting
    // that gives seconds per frame. An iteration of 640 ns reads as 1e-8, or 10 ns.
    state.counters["frame"] = benchmark::Counter(
        kBlockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void vst2(benchmark::State& state) {
    vsthost::Library library(VORNOUT_PLUGIN);
    vsthost::Instance plugin = library.instantiate();
    plugin.setSampleRate(static_cast<float>(kSampleRate));
    plugin.setBlockSize(kBlockSize);
    // The value here runs from 0 to 1, while the LV2 control port takes the percentage itself.
    plugin.setParameter(vornout::paramIndex("vorn"), kVornPercent / 100.0f);
    plugin.resume();
    std::vector<float> outL(kBlockSize), outR(kBlockSize);
    size_t position = 0;
    for (auto _ : state) {
        float* in[2] = {const_cast<float*>(&loudInput().left[position]),
                        const_cast<float*>(&loudInput().right[position])};
        float* out[2] = {outL.data(), outR.data()};
        plugin.process(in, out, kBlockSize);
        // The host's record of the block's time query, kept from growing.
        plugin.log().clear();
        position = (position + kBlockSize) % kSignalFrames;
    }
    plugin.suspend();
    setCounters(state);
}

void lv2(benchmark::State& state) {
    LilvWorld* world = lilv_world_new();
    // lilv expects a bundle URI to end in a slash, hence the one appended.
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, VORNOUT_LV2_BUNDLE "/");
    lilv_world_load_bundle(world, bundle);
    LilvNode* uri = lilv_new_uri(world, vornout::kLv2Uri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    LilvInstance* instance =
        plugin != nullptr ? lilv_plugin_instantiate(plugin, kSampleRate, nullptr) : nullptr;
    // Covers both a URI not found and a failed instantiation. No counter is set then, so main
    // prints no summary, but the nodes and the world are still freed below.
    if (instance == nullptr) {
        state.SkipWithError("the LV2 bundle did not load");
    } else {
        const uint32_t numPorts = lilv_plugin_get_num_ports(plugin);
        std::vector<float> minimum(numPorts), maximum(numPorts), controls(numPorts);
        lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), controls.data());
        // Ports 0 to 3 carry audio and are connected separately. The instance holds these
        // addresses, so controls must not be resized while it lives; a value written after
        // connecting, as on the next line, is still seen when the plug-in runs.
        for (uint32_t i = 4; i < numPorts; ++i) lilv_instance_connect_port(instance, i, &controls[i]);
        controls[vornout::kParamTable[vornout::paramIndex("vorn")].lv2Port] = kVornPercent;
        std::vector<float> outL(kBlockSize), outR(kBlockSize);
        lilv_instance_connect_port(instance, 2, outL.data());
        lilv_instance_connect_port(instance, 3, outR.data());
        lilv_instance_activate(instance);
        size_t position = 0;
        for (auto _ : state) {
            // Only the inputs move through the signal, so they are reconnected for each block; the
            // outputs stay connected to the same buffers.
            lilv_instance_connect_port(instance, 0, const_cast<float*>(&loudInput().left[position]));
            lilv_instance_connect_port(instance, 1, const_cast<float*>(&loudInput().right[position]));
            lilv_instance_run(instance, kBlockSize);
            position = (position + kBlockSize) % kSignalFrames;
        }
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
        setCounters(state);
    }
    lilv_node_free(uri);
    lilv_node_free(bundle);
    lilv_world_free(world);
}

void vst3Edition(benchmark::State& state) {
    pluginhost::Vst3Plugin plugin(VORNOUT_VST3_BUNDLE);
    plugin.setNormalizedValue(vornout::paramIndex("vorn"), kVornPercent / 100.0f);
    plugin.prepare(kSampleRate, kBlockSize);
    plugin.start();
    std::vector<float> outL(kBlockSize), outR(kBlockSize);
    size_t position = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        float* in[2] = {const_cast<float*>(&loudInput().left[position]),
                        const_cast<float*>(&loudInput().right[position])};
        float* out[2] = {outL.data(), outR.data()};
        plugin.process(in, out, kBlockSize, frames);
        // Unlike position, this does not wrap, so the host is given a growing frame count even
        // when the input starts over.
        frames += kBlockSize;
        position = (position + kBlockSize) % kSignalFrames;
    }
    plugin.stop();
    setCounters(state);
}

// Keeps each run's time per frame, by name.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto frame = run.counters.find("frame");
            // Each aggregate has its own name, ending in _mean or _median for example, and so its
            // own entry. Runs without the counter are left out.
            if (frame != run.counters.end()) perFrame[run.benchmark_name()] = frame->second.value;
        }
    }
    std::map<std::string, double> perFrame;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("vst2/loud/64", vst2)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("lv2/loud/64", lv2)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("vst3/loud/64", vst3Edition)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // Finds the entry that starts with the edition and a slash and ends in "_median", such as
    // vst2/loud/64/repeats:5_median. The size check keeps the unsigned subtraction from wrapping.
    // The result is in seconds, or 0 when a filter or a failed load left no such entry.
    const auto median = [&](const std::string& edition) {
        for (const auto& [name, seconds] : collector.perFrame) {
            if (name.rfind(edition + "/", 0) == 0 && name.size() > 7 &&
                name.compare(name.size() - 7, 7, "_median") == 0) {
                return seconds;
            }
        }
        return 0.0;
    };
    const double vst2Frame = median("vst2"), lv2Frame = median("lv2"), vst3Frame = median("vst3");
    // All three medians are needed, and the check also rules out a division by zero. A ratio above
    // 1 means that edition takes longer than the VST 2 library.
    if (vst2Frame > 0.0 && lv2Frame > 0.0 && vst3Frame > 0.0) {
        std::printf(
            "per stereo frame, median of 5 runs: VST 2 %.2f ns, LV2 %.2f ns, VST 3 %.2f ns; "
            "LV2 / VST 2 = %.3f, VST 3 / VST 2 = %.3f\n",
            vst2Frame * 1e9, lv2Frame * 1e9, vst3Frame * 1e9, lv2Frame / vst2Frame, vst3Frame / vst2Frame);
    }
    return 0;
}
