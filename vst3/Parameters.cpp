/*
 * Puts the plug-in's parameters, its bypass and its program choice behind one Parameter interface,
 * so that the controller handles them alike. build fills the list once the ids are assigned; at
 * serves hosts that walk it by index, find those that name an id. The plug-in's own parameters and
 * the program act on the same plug-in instance, so choosing a program also changes what the others
 * report. The bypass keeps its value here and leaves the plug-in alone.
 */
#include "vst3/Parameters.h"

#include <algorithm>
#include <cmath>

#include "framework/ParamText.h"
#include "interfaces/Vst3Text.h"

namespace rux::vst3 {

namespace v3 = ::vst3;

namespace {

constexpr char kBypassOn[] = "On";
constexpr char kBypassOff[] = "Off";
constexpr char kProgramTitle[] = "Program";

void setTitles(v3::ParameterInfo& info, const std::string& title) {
    v3::copyUtf16(info.title, v3::kString128Size, title);
    v3::copyUtf16(info.shortTitle, v3::kString128Size, title);
}

// One of the plug-in's own: its value, texts and typed values as every
// edition has them (ParamText.h), typed ones clamped to the range.
class PluginParameter : public Parameter {
public:
    // Keeps references to the plug-in and to its entry in params, so both must outlive this object
    // and params must not be resized meanwhile. In the controller the plug-in sits in the base
    // class and is destroyed after the list.
    PluginParameter(uint32_t id, rux::Plugin& plugin, int index)
        : Parameter(id), plugin_(plugin), index_(index), param_(plugin.params[static_cast<size_t>(index)]) {}

    void describe(v3::ParameterInfo& info) const override {
        setTitles(info, param_.name);
        v3::copyUtf16(info.units, v3::kString128Size, param_.unit);
        switch (param_.kind) {
            case rux::ParamKind::Continuous:
                info.stepCount = 0;
                break;
            case rux::ParamKind::Toggle:
                info.stepCount = 1;
                break;
            case rux::ParamKind::Integer:
                // Steps are one fewer than the values: a range of 1 to 8 gives 7.
                info.stepCount = static_cast<int32_t>(std::lround(param_.maxValue - param_.minValue));
                break;
            case rux::ParamKind::Choice:
                // Four choices give 3 steps; the lower bound keeps an empty list from giving -1.
                info.stepCount = std::max(0, static_cast<int32_t>(param_.choices.size()) - 1);
                info.flags |= v3::ParameterInfo::kIsList;
                break;
        }
        info.defaultNormalizedValue = param_.toNormalized(param_.defaultValue);
        // Flags are only added here, never reset, so the caller must pass a cleared record, as
        // getParameterInfo does.
        if (param_.automatable) info.flags |= v3::ParameterInfo::kCanAutomate;
    }
    double toPlain(double normalized) const override {
        return param_.toPlain(static_cast<float>(normalized));
    }
    double toNormalized(double plain) const override {
        return param_.toNormalized(static_cast<float>(plain));
    }
    std::optional<std::string> text(double normalized) const override {
        return plugin_.parameterText(index_, param_.toPlain(static_cast<float>(normalized)));
    }
    std::optional<double> parse(const std::string& typed) const override {
        double plain = 0.0;
        if (!rux::readParameterText(param_, typed.c_str(), &plain)) return std::nullopt;
        // A number beyond the range lands on its nearest end: 12 typed for a range of 1 to 8 is
        // taken as 8. A choice goes on as it was read.
        if (param_.kind != rux::ParamKind::Choice)
            plain = std::clamp(plain, double{param_.minValue}, double{param_.maxValue});
        return param_.toNormalized(static_cast<float>(plain));
    }
    // Read from the plug-in each time, with no copy kept here, so values set by a program show up
    // without any notice.
    double value() const override { return plugin_.getParameterNormalized(index_); }
    void setValue(double normalized) override {
        plugin_.setParameterNormalized(index_, static_cast<float>(normalized));
    }

private:
    rux::Plugin& plugin_;
    int index_;
    const rux::ParamSpec& param_;
};

// The plug-in's bypass switch: off or on, 0 or 1 in either unit.
class BypassParameter : public Parameter {
public:
    BypassParameter(uint32_t id, const rux::ParamSpec& bypassSwitch)
        : Parameter(id), bypassSwitch_(bypassSwitch) {}

    void describe(v3::ParameterInfo& info) const override {
        setTitles(info, bypassSwitch_.name);
        info.stepCount = 1;
        info.defaultNormalizedValue = bypassSwitch_.toNormalized(bypassSwitch_.defaultValue);
        info.flags = v3::ParameterInfo::kCanAutomate | v3::ParameterInfo::kIsBypass;
    }
    double toPlain(double normalized) const override { return bypassOn(normalized) ? 1.0 : 0.0; }
    // One threshold serves both directions because plain and normalised values are the same 0 or
    // 1.
    double toNormalized(double plain) const override { return bypassOn(plain) ? 1.0 : 0.0; }
    std::optional<std::string> text(double normalized) const override {
        return bypassOn(normalized) ? kBypassOn : kBypassOff;
    }
    // Only the exact texts that text returns are accepted, capitals included; for anything else
    // the host gets kResultFalse.
    std::optional<double> parse(const std::string& typed) const override {
        if (typed == kBypassOn) return 1.0;
        if (typed == kBypassOff) return 0.0;
        return std::nullopt;
    }
    double value() const override { return value_; }
    // Snapped before it is stored: 0.7 is kept, and later reported, as 1.
    void setValue(double normalized) override { value_ = toNormalized(normalized); }

private:
    const rux::ParamSpec& bypassSwitch_;
    double value_ = 0.0;
};

// The factory program: the program's index as its plain value, its name as
// its text. Selecting one sets the plug-in's values as the processor's.
class ProgramParameter : public Parameter {
public:
    ProgramParameter(uint32_t id, rux::Plugin& plugin) : Parameter(id), plugin_(plugin) {}

    void describe(v3::ParameterInfo& info) const override {
        setTitles(info, kProgramTitle);
        info.stepCount = std::max(0, plugin_.numPrograms() - 1);
        info.defaultNormalizedValue = normalizedOfProgram(plugin_.numPrograms(), 0);
        info.flags = v3::ParameterInfo::kIsProgramChange | v3::ParameterInfo::kIsList;
    }
    double toPlain(double normalized) const override { return programAt(plugin_.numPrograms(), normalized); }
    double toNormalized(double plain) const override {
        const double last = std::max(0, plugin_.numPrograms() - 1);
        // Clamped before rounding, so that a huge plain value cannot overflow the integer. With 5
        // programs, 7 becomes 4, which is 1.0 normalised.
        return normalizedOfProgram(plugin_.numPrograms(),
                                   static_cast<int32_t>(std::lround(std::clamp(plain, 0.0, last))));
    }
    std::optional<std::string> text(double normalized) const override {
        // programAt answers 0 even for an empty list, so without this check the lookup below would
        // read past the end.
        if (plugin_.numPrograms() == 0) return std::nullopt;
        return plugin_.programs[static_cast<size_t>(programAt(plugin_.numPrograms(), normalized))].name;
    }
    std::optional<double> parse(const std::string& typed) const override {
        // The first match wins: of two programs with the same name, typing it selects the earlier.
        for (int32_t p = 0; p < plugin_.numPrograms(); ++p) {
            if (plugin_.programs[static_cast<size_t>(p)].name == typed)
                return normalizedOfProgram(plugin_.numPrograms(), p);
        }
        return std::nullopt;
    }
    double value() const override { return value_; }
    void setValue(double normalized) override {
        const int32_t program = programAt(plugin_.numPrograms(), normalized);
        // Stores the step rather than the value given: with 5 programs, 0.6 selects program 2 and
        // reads back as 0.5. Later changes to single parameters leave this value as it is.
        value_ = normalizedOfProgram(plugin_.numPrograms(), program);
        plugin_.setProgram(program);
    }

private:
    rux::Plugin& plugin_;
    double value_ = 0.0;
};

}  // namespace

// Needs ids that assign has accepted for this same plug-in: that guarantees the bypass switch
// dereferenced here and an id for each index.
void Parameters::build(rux::Plugin& plugin, const ParamIds& ids) {
    list_.clear();
    for (int index = 0; index < plugin.numParams(); ++index)
        list_.push_back(std::make_unique<PluginParameter>(ids.idOf(index), plugin, index));
    // The two extra entries come last, so that a list index below numParams is also the plug-in's
    // parameter index.
    list_.push_back(std::make_unique<BypassParameter>(ids.bypassId(), *plugin.bypassSwitch));
    list_.push_back(std::make_unique<ProgramParameter>(kProgramId, plugin));
}

Parameter* Parameters::at(int32_t index) const {
    return index >= 0 && index < count() ? list_[static_cast<size_t>(index)].get() : nullptr;
}

// Null for an id not in the list. The bypass id is found after any build, which setComponentState
// relies on when it uses the result directly.
Parameter* Parameters::find(uint32_t id) const {
    for (const auto& parameter : list_) {
        if (parameter->id() == id) return parameter.get();
    }
    return nullptr;
}

}  // namespace rux::vst3
