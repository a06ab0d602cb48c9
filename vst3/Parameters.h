// The controller's parameters, each an object that knows what its id stands
// for: one of the plug-in's own, its bypass switch, or the factory program.
// Each of the controller's calls about a parameter is one call to it. Main
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Plugin.h"
#include "interfaces/Vst3.h"
#include "vst3/ParamIds.h"

namespace rux::vst3 {

class Parameter {
public:
    explicit Parameter(uint32_t id) : id_(id) {}
    virtual ~Parameter() = default;

    uint32_t id() const { return id_; }
    // Its titles, unit, steps, default and flags, into an info that holds
    // only its id and unit id.
    virtual void describe(::vst3::ParameterInfo& info) const = 0;
    // Between a normalised value and the plain one hosts show.
    virtual double toPlain(double normalized) const = 0;
    virtual double toNormalized(double plain) const = 0;
    // The text of a normalised value, without the unit; none when it has none.
    virtual std::optional<std::string> text(double normalized) const = 0;
    // The normalised value a typed text stands for; none when it stands for none.
    virtual std::optional<double> parse(const std::string& typed) const = 0;
    // The value as last set, and a new one in 0..1.
    virtual double value() const = 0;
    virtual void setValue(double normalized) = 0;

private:
    uint32_t id_;
};

class Parameters {
public:
    // Creation: the plug-in's parameters in their order, then the bypass
    // switch, then the program.
    void build(rux::Plugin& plugin, const ParamIds& ids);

    int32_t count() const { return static_cast<int32_t>(list_.size()); }
    // Null for an index or an id that is no parameter's.
    Parameter* at(int32_t index) const;
    Parameter* find(uint32_t id) const;

private:
    std::vector<std::unique_ptr<Parameter>> list_;
};

}  // namespace rux::vst3
