// Text entry (effString2Parameter) with any text for any parameter index. The
// first byte picks the index (-1 to 2, so both ends of the range are tried),
// the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzedInstance.h"

namespace {

// The display text limit (31 characters and the NUL): exactly the bytes a
// host must provide, so a longer write shows.
constexpr size_t kDisplayBytes = 32;

std::string display(fuzz::FuzzedInstance& instance, int32_t index) {
    std::vector<char> text(kDisplayBytes, '\x55');
    instance.dispatch(effGetParamDisplay, index, 0, text.data());
    if (std::memchr(text.data(), 0, text.size()) == nullptr) fuzz::fail("display text without NUL", index);
    return std::string(text.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::FuzzedInstance instance;
    const int32_t index = data[0] % 4 - 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);  // cut at a NUL by the plug-in
    const float before = instance.effect->getParameter(instance.effect, index);
    const VstIntPtr taken = instance.dispatch(effString2Parameter, index, 0, const_cast<char*>(text.c_str()));
    if (taken != 0 && taken != 1) fuzz::fail("effString2Parameter answered", static_cast<int>(taken));
    if (taken == 0 && instance.effect->getParameter(instance.effect, index) != before) {
        fuzz::fail("refused text changed the value", index);
    }
    // What the plug-in displays, typed back in, is taken and displays the same.
    for (int32_t p = 0; p < instance.effect->numParams; ++p) {
        const std::string shown = display(instance, p);
        if (instance.dispatch(effString2Parameter, p, 0, const_cast<char*>(shown.c_str())) != 1) {
            fuzz::fail("own display text refused", p);
        }
        if (display(instance, p) != shown) fuzz::fail("own display text typed in shows differently", p);
    }
    instance.checkInvariants();
    return 0;
}
