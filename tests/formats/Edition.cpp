#include "Edition.h"

#include <stdexcept>

namespace formats {

std::unique_ptr<Edition> openVst2Edition();
std::unique_ptr<Edition> openLv2Edition();
std::unique_ptr<Edition> openClapEdition();
std::unique_ptr<Edition> openVst3Edition();
std::unique_ptr<Edition> openLadspaEdition();

std::string nameOf(Format format) {
    switch (format) {
        case Format::Vst2:
            return "Vst2";
        case Format::Lv2:
            return "Lv2";
        case Format::Clap:
            return "Clap";
        case Format::Vst3:
            return "Vst3";
        case Format::Ladspa:
            return "Ladspa";
    }
    return "";
}

double Edition::toFormat(int param, double plain) const {
    if (!takesNormalized()) return plain;
    return vornout::paramSpecOf(vornout::kParamTable[param]).toNormalized(static_cast<float>(plain));
}

std::string Edition::parameterName(int param) const {
    return vornout::kParamTable[param].name;
}

void Edition::findParameters() {
    for (int param = 0; param < vornout::kNumParams; ++param) {
        const std::string name = parameterName(param);
        indices_[param] = -1;
        for (int i = 0; i < plugin().numParameters() && indices_[param] < 0; ++i)
            if (plugin().parameterName(i) == name) indices_[param] = i;
        if (indices_[param] < 0) throw std::runtime_error(nameOf(format()) + ": no parameter " + name);
    }
}

std::unique_ptr<Edition> openEdition(Format format) {
    switch (format) {
        case Format::Vst2:
            return openVst2Edition();
        case Format::Lv2:
            return openLv2Edition();
        case Format::Clap:
            return openClapEdition();
        case Format::Vst3:
            return openVst3Edition();
        case Format::Ladspa:
            return openLadspaEdition();
    }
    return nullptr;
}

}  // namespace formats
