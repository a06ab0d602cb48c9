// The edit controller of the VST 3 edition: the parameters as hosts list,
// show and set them, the factory programs as a program list, and the
// component's state mirrored. It keeps a plug-in instance of its own for
// the definitions, texts and values; the component's does the audio. It
// never calls the host back: a program's new values reach the host as
// changes the processor reports (Component.cpp), which cannot block it.
#pragma once

#include "interfaces/Vst3.h"
#include "vst3/Face.h"
#include "vst3/Object.h"
#include "vst3/Parameters.h"

namespace rux::vst3 {

// The one program list, under the root unit.
constexpr ::vst3::ProgramListID kProgramListId = 1;

class Controller : public Object<Controller> {
public:
    // The rest is the vtables' (Controller.cpp).
    Face<::vst3::IEditController, Controller> controller_{{nullptr}, this};
    Face<::vst3::IUnitInfo, Controller> units_{{nullptr}, this};
    Parameters params_;

private:
    friend class Object<Controller>;
    Controller() = default;
    bool setUp();
    void* faceFor(const uint8_t* iid);
};

}  // namespace rux::vst3
