/*
 * Drives one VST 3 effect from loading to audio: it creates the component and its controller,
 * reads buses, parameters and programs once, and then serves values, state and blocks. A value
 * goes to the controller at once and waits in changes_ until process() hands it to the processor.
 * For audio the order is prepare(), start(), any number of process() calls, then stop(). release()
 * takes the objects apart in reverse and copes with a half-built plug-in, as the constructor needs
 * when a step fails.
 */
#include "pluginhost/Vst3Plugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "interfaces/Vst3Text.h"
#include "pluginhost/LoadError.h"
#include "pluginhost/Vst3MemoryStream.h"
#include "pluginhost/Vst3Object.h"

namespace pluginhost {

namespace {

// Far more than any effect has; a larger count is taken as garbage.
constexpr int32_t kMaxBuses = 64;
constexpr int32_t kMaxChannels = 64;
constexpr int32_t kMaxParameters = 100000;
constexpr int32_t kMaxUnits = 10000;
constexpr int32_t kMaxPrograms = 100000;
// Room in each parameter's change queue for this many points a block (the
// host sends one, a plug-in reports a few), so that blocks allocate nothing.
constexpr size_t kPointsPerBlock = 16;

// The events of every block: none in, and any the plug-in gives back dropped.
class NoEvents {
public:
    // Counting is a no-op here, so a plug-in's release cannot delete this object, which lives on
    // process()'s stack.
    NoEvents() {
        static const vst3::IEventListVtbl vtbl = {{query, hostOwnedCount, hostOwnedCount}, count, get, add};
        vtbl_ = &vtbl;
    }
    vst3::IEventList* list() { return reinterpret_cast<vst3::IEventList*>(this); }

private:
    static vst3::TResult query(void* self, const vst3::TUID iid, void** object) {
        return answerQuery<vst3::IEventList>(self, iid, object);
    }
    static int32_t count(void*) { return 0; }
    static vst3::TResult get(void*, int32_t, vst3::Event*) { return vst3::kInvalidArgument; }
    // Claims success so that a plug-in sending events carries on as if they had been taken.
    static vst3::TResult add(void*, vst3::Event*) { return vst3::kResultOk; }

    // Must stay the first member: list() passes the object's address off as the interface, whose
    // first field is the vtable pointer.
    const vst3::IEventListVtbl* vtbl_;
};

}  // namespace

Vst3Plugin::Vst3Plugin(const std::string& where)
    : module_(std::make_unique<Vst3Module>(where)),
      handler_([this](vst3::ParamID id, vst3::ParamValue value) { changes_.set(id, value); },
               [this](int32_t flags) {
                   // Other flags, such as changed titles, are ignored; the parameter list stays as
                   // read at the start.
                   if ((flags & vst3::kParamValuesChanged) != 0) passValuesOn();
               }) {
    // The order matters: the controller must have the component's state before its parameters are
    // read, and findPrograms() needs the program parameter that findParameters() picks.
    try {
        create();
        connect();
        findBuses();
        findParameters();
        findPrograms();
    } catch (...) {
        // The destructor does not run when a constructor throws. Releasing here happens while
        // module_ still has the plug-in's code loaded.
        release();
        throw;
    }
}

Vst3Plugin::~Vst3Plugin() {
    // The processor has to be inactive before its component is terminated.
    if (active_) stop();
    release();
}

void Vst3Plugin::fail(const std::string& what) const {
    throw LoadError(module_->where() + ": " + what);
}

void Vst3Plugin::create() {
    const auto& classes = module_->classes();
    // The first audio effect is used; a module offering several is not searched further.
    const auto effect = std::find_if(classes.begin(), classes.end(), [](const Vst3Module::ClassInfo& c) {
        return c.category == vst3::kVstAudioEffectClass;
    });
    if (effect == classes.end())
        fail(std::string("offers no audio effect (no class of category '") + vst3::kVstAudioEffectClass +
             "')");
    class_ = *effect;
    // Set before the first object is made, so that the factory has the context when it creates the
    // component.
    module_->setHostContext(host_.context());
    component_ = module_->create<vst3::IComponent>(class_.id);
    if (component_ == nullptr) fail("refused to create the component '" + class_.name + "'");
    if (component_->vtbl->base.initialize(component_, host_.context()) != vst3::kResultOk) {
        // Released at once, which also sets the pointer to null, so that release() does not call
        // terminate on a component that failed to initialise.
        releaseObject(component_);
        fail("the component '" + class_.name + "' failed to initialise");
    }
    processor_ = queryObject<vst3::IAudioProcessor>(component_);
    if (processor_ == nullptr) fail("the component '" + class_.name + "' has no audio processor");
    if (processor_->vtbl->canProcessSampleSize(processor_, vst3::kSample32) != vst3::kResultOk)
        fail("the component '" + class_.name + "' does not process 32-bit samples");

    // Some effects are component and controller in one object. That object is already initialised,
    // so it must not be initialised again, nor terminated twice; controllerIsComponent_ remembers
    // this for connect() and release().
    controller_ = queryObject<vst3::IEditController>(component_);
    controllerIsComponent_ = controller_ != nullptr;
    if (controller_ == nullptr) {
        vst3::Uid controllerId{};
        if (component_->vtbl->getControllerClassId(component_, controllerId.bytes) != vst3::kResultOk)
            fail("the component '" + class_.name + "' names no edit controller");
        controller_ = module_->create<vst3::IEditController>(controllerId);
        if (controller_ == nullptr) fail("refused to create the edit controller of '" + class_.name + "'");
        if (controller_->vtbl->base.initialize(controller_, host_.context()) != vst3::kResultOk) {
            // As with the component, null keeps release() from terminating it.
            releaseObject(controller_);
            fail("the edit controller of '" + class_.name + "' failed to initialise");
        }
    }
    controller_->vtbl->setComponentHandler(controller_, handler_.handler());
}

// A separate controller hears from the component through connection points,
// joined both ways, and starts from the component's state.
void Vst3Plugin::connect() {
    if (controllerIsComponent_) return;
    componentPoint_ = queryObject<vst3::IConnectionPoint>(component_);
    controllerPoint_ = queryObject<vst3::IConnectionPoint>(controller_);
    if (componentPoint_ != nullptr && controllerPoint_ != nullptr) {
        componentPoint_->vtbl->connect(componentPoint_, controllerPoint_);
        controllerPoint_->vtbl->connect(controllerPoint_, componentPoint_);
    } else {
        // One point alone has nobody to talk to. Dropping both also means release() disconnects
        // only what was connected.
        releaseObject(componentPoint_);
        releaseObject(controllerPoint_);
    }
    Vst3MemoryStream state;
    if (component_->vtbl->getState(component_, state.stream()) == vst3::kResultOk) {
        // The component's writing moved the position on; without this the controller would read
        // from the end and find nothing.
        state.rewind();
        controller_->vtbl->setComponentState(controller_, state.stream());
    }
}

// Every audio bus for info; the main ones (the first of each direction, when
// it is a main bus) switched on and carrying the audio, any others off.
void Vst3Plugin::findBuses() {
    for (const int32_t direction : {vst3::kInput, vst3::kOutput}) {
        const int32_t count =
            std::min(component_->vtbl->getBusCount(component_, vst3::kAudio, direction), kMaxBuses);
        for (int32_t i = 0; i < count; ++i) {
            vst3::BusInfo info{};
            if (component_->vtbl->getBusInfo(component_, vst3::kAudio, direction, i, &info) !=
                vst3::kResultOk)
                continue;
            // Only a bus at index 0 can be main, because process() passes one set of buffers per
            // direction and the plug-in matches buffers to buses by index.
            const bool main = i == 0 && info.busType == vst3::kMain;
            // A negative count becomes 0 and one of 100 becomes 64.
            const int channels = std::clamp(info.channelCount, 0, kMaxChannels);
            buses_.push_back({direction == vst3::kInput, vst3::fromUtf16(info.name, vst3::kString128Size),
                              channels, main});
            component_->vtbl->activateBus(component_, vst3::kAudio, direction, i, main ? 1 : 0);
            if (main) (direction == vst3::kInput ? inputChannels_ : outputChannels_) = channels;
        }
    }
}

// Every parameter the controller lists, the program change and bypass
// parameters too: they are set like any other.
void Vst3Plugin::findParameters() {
    const int32_t count = std::min(controller_->vtbl->getParameterCount(controller_), kMaxParameters);
    for (int32_t i = 0; i < count; ++i) {
        vst3::ParameterInfo info{};
        if (controller_->vtbl->getParameterInfo(controller_, i, &info) != vst3::kResultOk) continue;
        // Some plug-ins give a unit of spaces for none.
        std::string units = vst3::fromUtf16(info.units, vst3::kString128Size);
        // True for an empty text as well, so both cases end up as "", which ranges() tests for.
        if (units.find_first_not_of(' ') == std::string::npos) units.clear();
        parameters_.push_back({info.id, vst3::fromUtf16(info.title, vst3::kString128Size), units, info.flags,
                               info.stepCount, info.unitId});
    }
    // A program change parameter of another unit is passed over, since the programs read later are
    // the root unit's.
    const auto program = std::find_if(parameters_.begin(), parameters_.end(), [](const Parameter& p) {
        return (p.flags & vst3::ParameterInfo::kIsProgramChange) != 0 && p.unit == vst3::kRootUnitId;
    });
    if (program != parameters_.end()) programParameter_ = static_cast<int>(program - parameters_.begin());
    // Done here because the number of parameters is now known and no block has run yet. The output
    // list gets the same room, as the plug-in may report on any of them.
    changes_.reserve(parameters_.size(), kPointsPerBlock);
    outputChanges_.reserve(parameters_.size(), kPointsPerBlock);
}

// The programs of the root unit's program list, when the controller has one
// and a parameter to select them with. Without a list (a controller without
// IUnitInfo), a program change parameter that is a list of steps names them:
// its value texts, as hosts show them.
void Vst3Plugin::findPrograms() {
    // Names without a parameter to select them would be of no use to setProgram().
    if (programParameter_ < 0) return;
    findProgramList();
    const Parameter& program = parameters_[programParameter_];
    if (!programs_.empty() || program.steps <= 0 || (program.flags & vst3::ParameterInfo::kIsList) == 0)
        return;
    // A step count of n means n + 1 values, hence the <=. With 3 steps the texts are taken at 0,
    // 1/3, 2/3 and 1, giving four programs.
    for (int32_t step = 0; step <= std::min(program.steps, kMaxPrograms); ++step)
        programs_.push_back(text(programParameter_, static_cast<double>(step) / program.steps));
}

void Vst3Plugin::findProgramList() {
    auto* units = queryObject<vst3::IUnitInfo>(controller_);
    if (units == nullptr) return;
    // Stays so when the root unit has no list or is not reported, and then the search below does
    // not start.
    vst3::ProgramListID list = vst3::kNoProgramListId;
    const int32_t unitCount = std::min(units->vtbl->getUnitCount(units), kMaxUnits);
    for (int32_t i = 0; i < unitCount; ++i) {
        vst3::UnitInfo unit{};
        if (units->vtbl->getUnitInfo(units, i, &unit) == vst3::kResultOk && unit.id == vst3::kRootUnitId)
            list = unit.programListId;
    }
    const int32_t listCount = std::min(units->vtbl->getProgramListCount(units), kMaxUnits);
    for (int32_t i = 0; i < listCount && list != vst3::kNoProgramListId; ++i) {
        vst3::ProgramListInfo info{};
        if (units->vtbl->getProgramListInfo(units, i, &info) != vst3::kResultOk || info.id != list) continue;
        for (int32_t program = 0; program < std::min(info.programCount, kMaxPrograms); ++program) {
            // Zeroed for each program, so a name the plug-in fails to give becomes an empty one.
            // The entry is still added, because setProgram() works out values from places in
            // programs_.
            vst3::String128 name{};
            units->vtbl->getProgramName(units, list, program, name);
            programs_.push_back(vst3::fromUtf16(name, vst3::kString128Size));
        }
        break;
    }
    releaseObject(units);
}

// Each step tests for null, so this works from any point at which setting up stopped. The points
// are disconnected while both ends are still alive, and terminate comes before the last reference
// is given back.
void Vst3Plugin::release() {
    if (componentPoint_ != nullptr && controllerPoint_ != nullptr) {
        componentPoint_->vtbl->disconnect(componentPoint_, controllerPoint_);
        controllerPoint_->vtbl->disconnect(controllerPoint_, componentPoint_);
    }
    releaseObject(componentPoint_);
    releaseObject(controllerPoint_);
    if (controller_ != nullptr) {
        // Cuts the controller off from handler_ first, so that nothing it does while shutting down
        // calls back into this object.
        controller_->vtbl->setComponentHandler(controller_, nullptr);
        // A controller that is the component gets its one terminate further down.
        if (!controllerIsComponent_) controller_->vtbl->base.terminate(controller_);
        releaseObject(controller_);
    }
    releaseObject(processor_);
    if (component_ != nullptr) {
        component_->vtbl->base.terminate(component_);
        releaseObject(component_);
    }
}

std::string Vst3Plugin::classId() const {
    std::string hex;
    for (const uint8_t byte : class_.id.bytes) {
        // Two hex digits and the terminator; a byte of 10 gives "0A", so every byte takes two
        // places.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        hex += digits;
    }
    return hex;
}

// The plug-in's own wording for a normalised value, without its unit. The value need not be the
// current one, and asking does not change it. `index` is a place in parameters_ and is not
// checked.
std::string Vst3Plugin::text(int index, vst3::ParamValue value) const {
    vst3::String128 text{};
    if (controller_->vtbl->getParamStringByValue(controller_, parameters_[index].id, value, text) !=
        vst3::kResultOk) {
        // A controller without a text for the value still gets something readable: 0.5 shows as
        // "0.5".
        char number[32];
        std::snprintf(number, sizeof number, "%g", value);
        return number;
    }
    return vst3::fromUtf16(text, vst3::kString128Size);
}

std::string Vst3Plugin::parameterDisplay(int index) const {
    return text(index, controller_->vtbl->getParamNormalized(controller_, parameters_[index].id));
}

float Vst3Plugin::normalizedValue(int index) const {
    return static_cast<float>(controller_->vtbl->getParamNormalized(controller_, parameters_[index].id));
}

// Controller and processor are separate and neither tells the other, so both are given the value.
// The processor sees it from the first frame of the next block; until then a second call for the
// same id replaces the first. A value of 1.5 is taken as 1.
void Vst3Plugin::set(vst3::ParamID id, vst3::ParamValue value) {
    const vst3::ParamValue normalized = std::clamp(value, 0.0, 1.0);
    controller_->vtbl->setParamNormalized(controller_, id, normalized);
    changes_.set(id, normalized);
}

// The controller changed values itself (a program change parameter loading a
// program, say) and told us so: the processor gets them all with the next
// block. Read-only ones are the plug-in's own output, the program change
// parameter the cause.
void Vst3Plugin::passValuesOn() {
    for (const Parameter& p : parameters_) {
        if ((p.flags & (vst3::ParameterInfo::kIsReadOnly | vst3::ParameterInfo::kIsProgramChange)) != 0)
            continue;
        // Goes to changes_ alone: the controller is where the value came from, and setting it
        // there again could set off another notice.
        changes_.set(p.id, controller_->vtbl->getParamNormalized(controller_, p.id));
    }
}

void Vst3Plugin::setNormalizedValue(int index, float value) {
    set(parameters_[index].id, static_cast<vst3::ParamValue>(value));
}

bool Vst3Plugin::setValueText(int index, const std::string& text) {
    // A copy that can be written to, since the interface takes the text through a non-const
    // pointer.
    std::u16string wide = vst3::toUtf16(text);
    vst3::ParamValue value = 0.0;
    // The finite check is needed because clamping in set() would let a NaN through: it compares
    // false with both limits. On failure nothing has been changed.
    if (controller_->vtbl->getParamValueByString(controller_, parameters_[index].id, wide.data(), &value) !=
            vst3::kResultOk ||
        !std::isfinite(value))
        return false;
    set(parameters_[index].id, value);
    return true;
}

std::vector<ParameterRange> Vst3Plugin::ranges() const {
    std::vector<ParameterRange> ranges;
    for (size_t i = 0; i < parameters_.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::string unit = parameters_[i].units.empty() ? "" : " " + parameters_[i].units;
        // The texts at both ends of the normalised range, so a gain might read "-60 dB" to "12
        // dB". The controller's current value plays no part.
        ranges.push_back({text(index, 0.0) + unit, text(index, 1.0) + unit});
    }
    return ranges;
}

// As hosts select a program: the program change parameter at the program's
// place among them, 0 for the first and 1 for the last.
void Vst3Plugin::setProgram(int index) {
    // With 5 programs, index 2 gives 2 / 4 = 0.5. A single program makes `last` 0, and the test
    // avoids dividing by it. programs_ must not be empty; that it has entries also means that
    // programParameter_ is valid.
    const auto last = static_cast<double>(programs_.size() - 1);
    set(parameters_[programParameter_].id, last > 0 ? index / last : 0.0);
}

std::vector<uint8_t> Vst3Plugin::saveState() {
    Vst3MemoryStream state;
    // An empty result stands for failure, though a plug-in that writes nothing gives the same.
    if (component_->vtbl->getState(component_, state.stream()) != vst3::kResultOk) return {};
    return state.bytes();
}

// The component takes the state first and decides the result. The controller then reads the same
// bytes from the start, so that the values it shows match the sound; its answer does not count.
bool Vst3Plugin::loadState(const std::vector<uint8_t>& bytes) {
    Vst3MemoryStream state(bytes);
    if (component_->vtbl->setState(component_, state.stream()) != vst3::kResultOk) return false;
    state.rewind();
    controller_->vtbl->setComponentState(controller_, state.stream());
    return true;
}

void Vst3Plugin::prepare(double sampleRate, int32_t maxBlockSize) {
    // Kept as a member because process() takes the sample rate and mode from it. VST 3 wants this
    // call while the component is inactive, so before start().
    setup_ = {vst3::kOffline, vst3::kSample32, maxBlockSize, sampleRate};
    if (processor_->vtbl->setupProcessing(processor_, &setup_) != vst3::kResultOk)
        fail("the component '" + class_.name + "' refused to process blocks of " +
             std::to_string(maxBlockSize) + " at " + std::to_string(sampleRate) + " Hz");
}

void Vst3Plugin::start() {
    // Activation comes before processing is switched on, and stop() undoes the two in the opposite
    // order.
    if (component_->vtbl->setActive(component_, 1) != vst3::kResultOk)
        fail("the component '" + class_.name + "' refused to activate");
    // Some processors answer kNotImplemented here and process all the same.
    processor_->vtbl->setProcessing(processor_, 1);
    // Set only once activation has worked, so the destructor does not stop a plug-in that refused
    // to start.
    active_ = true;
}

void Vst3Plugin::stop() {
    processor_->vtbl->setProcessing(processor_, 0);
    component_->vtbl->setActive(component_, 0);
    active_ = false;
}

// `in` and `out` hold one pointer per channel of the main buses, each to at least `frames`
// samples, and `frames` must not exceed the block size given to prepare(). `position` is the
// block's first frame counted from the start of the audio.
void Vst3Plugin::process(float* const* in, float* const* out, int32_t frames, int64_t position) {
    vst3::AudioBusBuffers input{};
    input.numChannels = inputChannels_;
    input.channelBuffers32 = const_cast<float**>(in);
    vst3::AudioBusBuffers output{};
    output.numChannels = outputChannels_;
    output.channelBuffers32 = const_cast<float**>(out);

    // Musical time is in quarter notes: at 48000 Hz, position 48000 is 1 second, which at a tempo
    // of 120, say, would be 2 quarter notes.
    const double seconds = static_cast<double>(position) / setup_.sampleRate;
    context_.state = vst3::ProcessContext::kPlaying | vst3::ProcessContext::kTempoValid |
                     vst3::ProcessContext::kTimeSigValid | vst3::ProcessContext::kProjectTimeMusicValid |
                     vst3::ProcessContext::kContTimeValid;
    context_.sampleRate = setup_.sampleRate;
    context_.projectTimeSamples = position;
    context_.continuousTimeSamples = position;
    context_.projectTimeMusic = seconds * kTempo / 60.0;
    context_.tempo = kTempo;
    context_.timeSigNumerator = 4;
    context_.timeSigDenominator = 4;

    // One object can serve as input and output, since it stores nothing: what the plug-in adds
    // does not turn up as input.
    NoEvents events;
    vst3::ProcessData data{};
    data.processMode = setup_.processMode;
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = frames;
    // An effect without a main input, such as a generator, is told of no input bus at all, and
    // `input` then goes unused.
    data.numInputs = inputChannels_ > 0 ? 1 : 0;
    data.numOutputs = outputChannels_ > 0 ? 1 : 0;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = changes_.changes();
    data.outputParameterChanges = outputChanges_.changes();
    data.inputEvents = events.list();
    data.outputEvents = events.list();
    data.processContext = &context_;
    processor_->vtbl->process(processor_, &data);
    // Each change is delivered once; left in place, it would be applied again in the next block.
    // What the plug-in reported is dropped unread, which keeps its list from growing.
    changes_.clear();
    outputChanges_.clear();
}

}  // namespace pluginhost
