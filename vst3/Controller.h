// The edit controller of the VST 3 edition: the parameters as hosts list,
// show and set them, the factory programs as a program list, and the
// component's state mirrored. It keeps a plug-in instance of its own for
// the definitions, texts and values; the component's does the audio. It
// never calls the host back: a program's new values reach the host as
// changes the processor reports (Component.cpp), which cannot block it.
#pragma once

#include <memory>

#include "framework/Plugin.h"
#include "interfaces/Vst3.h"
#include "vst3/Face.h"
#include "vst3/ParamIds.h"

namespace rux::vst3 {

// The one program list, under the root unit.
constexpr ::vst3::ProgramListID kProgramListId = 1;

class Controller {
public:
    // Main thread (the factory). Null when two parameters share an id or
    // memory runs out.
    static Controller* create(std::unique_ptr<rux::Plugin> plugin);

    ::vst3::TResult queryInterface(const uint8_t* iid, void** object);
    uint32_t addRef() { return references_.add(); }
    uint32_t release();

    // The rest is the vtables' (Controller.cpp).
    Face<::vst3::IEditController, Controller> controller_{{nullptr}, this};
    Face<::vst3::IUnitInfo, Controller> units_{{nullptr}, this};
    References references_;
    std::unique_ptr<rux::Plugin> plugin_;
    ParamIds ids_;
    double bypass_ = 0.0;   // normalised: 1 bypassed
    double program_ = 0.0;  // normalised program index

private:
    Controller() = default;
};

}  // namespace rux::vst3
