/*
 * Drives the built VST 3 bundle through its raw vtables in the order a host would, and turns
 * failures into gtest failures. An Edition creates and initialises the component and the
 * controller, and start sets up, activates and switches on processing before process feeds blocks.
 * The controller turns titles and texts into the ids and normalised values that callers put into
 * parameter changes. Nothing here connects component and controller, so setState hands the state
 * to both.
 */
#include "Vst3Edition.h"

#include <gtest/gtest.h>

#include "effect/Definition.h"
#include "interfaces/Vst3Text.h"
#include "pluginhost/Vst3MemoryStream.h"
#include "vsthost/Library.h"

namespace vst3test {

namespace {

// The first class of the category wins. With no match the test fails, but a reference must still
// be returned, so the module needs at least one class.
const pluginhost::Vst3Module::ClassInfo& classOf(const char* category) {
    for (const auto& c : vst3Module().classes()) {
        if (c.category == category) return c;
    }
    ADD_FAILURE() << "no class of category " << category;
    return vst3Module().classes().front();
}

}  // namespace

const pluginhost::Vst3Module& vst3Module() {
    // A function-local static loads the bundle at the first call and keeps it loaded for every
    // later Edition.
    static const pluginhost::Vst3Module module(VORNOUT_VST3_BUNDLE);
    return module;
}

vsthost::Instance vst2At(const std::vector<std::pair<const char*, const char*>>& texts, int32_t blockSize,
                         double rate) {
    static const vsthost::Library library(VORNOUT_PLUGIN);
    vsthost::Instance vst2 = library.instantiate();
    vst2.setSampleRate(static_cast<float>(rate));
    vst2.setBlockSize(blockSize);
    // Values go in before resume, so the first block already runs with them. A refused text fails
    // the test, yet the instance is still returned.
    for (const auto& [id, text] : texts)
        EXPECT_TRUE(vst2.setParameterText(vornout::paramIndex(id), text)) << id;
    vst2.resume();
    return vst2;
}

Edition::Edition() {
    component = vst3Module().create<vst3::IComponent>(classOf(vst3::kVstAudioEffectClass).id);
    controller = vst3Module().create<vst3::IEditController>(classOf(vst3::kVstComponentControllerClass).id);
    // gtest's ASSERT macros cannot be used in a constructor, hence the plain return. The processor
    // then stays null, and the destructor releases whichever object was made.
    if (component == nullptr || controller == nullptr) {
        ADD_FAILURE() << "the factory made no component or no controller";
        return;
    }
    component->vtbl->base.initialize(component, nullptr);
    controller->vtbl->base.initialize(controller, nullptr);
    void* found = nullptr;
    // queryInterface adds a reference of its own, which the destructor gives back separately from
    // the component's.
    EXPECT_EQ(
        component->vtbl->base.unknown.queryInterface(component, vst3::IAudioProcessor::iid.bytes, &found),
        vst3::kResultOk);
    processor = static_cast<vst3::IAudioProcessor*>(found);
}

Edition::~Edition() {
    // The processor's reference goes first, while the component still lives; terminate must
    // precede the final release.
    if (processor != nullptr) processor->vtbl->unknown.release(processor);
    if (component != nullptr) {
        component->vtbl->base.terminate(component);
        component->vtbl->base.unknown.release(component);
    }
    if (controller != nullptr) {
        controller->vtbl->base.terminate(controller);
        controller->vtbl->base.unknown.release(controller);
    }
}

vst3::TResult Edition::setup(double rate, int32_t maxBlock, int32_t sampleSize) {
    // The initialiser is positional: mode, sample size, block, rate, which is not the order of the
    // parameters.
    vst3::ProcessSetup setup{vst3::kOffline, sampleSize, maxBlock, rate};
    return processor->vtbl->setupProcessing(processor, &setup);
}

void Edition::start(int32_t maxBlock, double rate) {
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_EQ(setup(rate, maxBlock), vst3::kResultOk);
    ASSERT_EQ(component->vtbl->setActive(component, 1), vst3::kResultOk);
    ASSERT_EQ(processor->vtbl->setProcessing(processor, 1), vst3::kResultOk);
}

void Edition::stop() {
    // Undoes start in reverse order, after which the edition can be set up and started again.
    processor->vtbl->setProcessing(processor, 0);
    component->vtbl->setActive(component, 0);
}

vst3::ParamID Edition::idOf(const std::string& title) const {
    const int32_t count = controller->vtbl->getParameterCount(controller);
    for (int32_t i = 0; i < count; ++i) {
        vst3::ParameterInfo info{};
        controller->vtbl->getParameterInfo(controller, i, &info);
        if (vst3::fromUtf16(info.title, vst3::kString128Size) == title) return info.id;
    }
    ADD_FAILURE() << "no parameter '" << title << "'";
    return 0;
}

double Edition::valueOf(const std::string& title, const char* text) const {
    vst3::String128 typed{};
    vst3::copyUtf16(typed, vst3::kString128Size, text);
    // -1 lies outside the normalised range of 0 to 1, so a value left unwritten stands out.
    vst3::ParamValue value = -1.0;
    EXPECT_EQ(controller->vtbl->getParamValueByString(controller, idOf(title), typed, &value),
              vst3::kResultOk)
        << title << " '" << text << "'";
    return value;
}

double Edition::controllerValue(vst3::ParamID id) const {
    return controller->vtbl->getParamNormalized(controller, id);
}

std::string Edition::textOf(vst3::ParamID id, double value) const {
    vst3::String128 text{};
    EXPECT_EQ(controller->vtbl->getParamStringByValue(controller, id, value, text), vst3::kResultOk) << id;
    return vst3::fromUtf16(text, vst3::kString128Size);
}

vst3::TResult Edition::process(Stereo& in, Stereo& out, int32_t start, int32_t frames,
                               pluginhost::Vst3ParameterChanges* changes,
                               pluginhost::Vst3ParameterChanges* outputChanges, int32_t sampleSize) {
    // With start 1000 and 500 frames the pointers cover samples 1000 to 1499. Nothing checks the
    // range here, so the caller must keep it inside both buffers.
    float* inputs[2] = {in.left.data() + start, in.right.data() + start};
    float* outputs[2] = {out.left.data() + start, out.right.data() + start};
    vst3::AudioBusBuffers inBus{};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = inputs;
    vst3::AudioBusBuffers outBus{};
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outputs;
    vst3::ProcessData data{};
    data.processMode = vst3::kOffline;
    // Only the label changes with sampleSize; the buffers stay 32-bit floats.
    data.symbolicSampleSize = sampleSize;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes != nullptr ? changes->changes() : nullptr;
    data.outputParameterChanges = outputChanges != nullptr ? outputChanges->changes() : nullptr;
    return processor->vtbl->process(processor, &data);
}

std::vector<uint8_t> Edition::state() const {
    pluginhost::Vst3MemoryStream stream;
    EXPECT_EQ(component->vtbl->getState(component, stream.stream()), vst3::kResultOk);
    return stream.bytes();
}

vst3::TResult Edition::setState(const std::vector<uint8_t>& bytes) const {
    // Reading moves a stream's position, so each reader gets its own. The controller sees the
    // state only once the component has accepted it.
    pluginhost::Vst3MemoryStream forComponent(bytes), forController(bytes);
    const vst3::TResult result = component->vtbl->setState(component, forComponent.stream());
    if (result == vst3::kResultOk) controller->vtbl->setComponentState(controller, forController.stream());
    return result;
}

}  // namespace vst3test
