// One edition of Vorn Out as a host loads it from its built binary, through
// tools/pluginhost, with the few calls of the format's own that the suite
// needs beside the Plugin interface: a parameter value sent on the audio
// thread's path, exactly as given, and the format's bypass switch, where it
// has one.
#pragma once

#include <memory>
#include <string>

#include "effect/Definition.h"
#include "pluginhost/Plugin.h"

namespace formats {

enum class Format { Vst2, Lv2, Clap, Vst3, Ladspa };

constexpr Format kFormats[] = {Format::Vst2, Format::Lv2, Format::Clap, Format::Vst3, Format::Ladspa};

// "Vst2", "Lv2", "Clap", "Vst3", "Ladspa": the last part of a test case's name.
std::string nameOf(Format format);

class Edition {
public:
    virtual ~Edition() = default;

    virtual Format format() const = 0;
    virtual pluginhost::Plugin& plugin() = 0;

    // The value of the effect's parameter `param` (its row in
    // vornout::kParamTable) in the unit the format carries it in: plain for
    // LV2, CLAP and LADSPA, normalised for VST 2 and VST 3.
    double toFormat(int param, double plain) const;
    // The parameter's index among the plug-in's.
    int indexOf(int param) const { return indices_[param]; }

    // The value as a host sets it outside processing (a VST 2 setParameter,
    // an LV2 or LADSPA control port, CLAP params.flush while inactive or an
    // event with the next block while active, a VST 3 controller and
    // processor change), in the plain unit.
    virtual void set(int param, double plain) = 0;
    // The audio thread's path, the value in the format's unit and not checked
    // by the host, taken with the next block: VST 2 setParameter, an LV2 or
    // LADSPA control port, a CLAP param value event in the process call, a
    // VST 3 IParameterChanges point. Allocates nothing once the edition is
    // open.
    virtual void send(int param, double value) = 0;
    // The control thread's path while switched off, the value as given and
    // taken with the first block: as send(), but for VST 3, where it goes
    // to the controller, whose value a host passes on to the processor.
    virtual void sendWhileOff(int param, double value) { send(param, value); }
    // True when the format treats infinity as it treats NaN, as no value
    // (LV2 and LADSPA control ports), rather than as beyond the range.
    virtual bool ignoresInfinity() const { return false; }

    // One round of what the format lets a host call on another thread while
    // a block runs (each edition's file says what).
    virtual void callFromControlThread(int round) = 0;

    // The format's bypass switch, on the audio thread's path; false when
    // the edition has none.
    virtual bool hasBypass() const { return false; }
    virtual void sendBypass(bool) {}

    // Why the format gives the edition no state of its own, or no bypass
    // switch, for the cases that then skip; null where it gives one, which
    // those cases then require.
    virtual const char* whyNoState() const { return nullptr; }
    virtual const char* whyNoBypass() const { return nullptr; }

protected:
    virtual bool takesNormalized() const = 0;
    // The name the edition gives the parameter: the table's, unless its
    // format puts more in it.
    virtual std::string parameterName(int param) const;
    // Once the plug-in is open: each parameter found by its name.
    void findParameters();

private:
    int indices_[vornout::kNumParams] = {};
};

std::unique_ptr<Edition> openEdition(Format format);

}  // namespace formats
