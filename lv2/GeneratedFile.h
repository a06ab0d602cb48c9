// A file the build-time generators write (the LV2 description, the MOD GUI):
// `write` fills it; a file that cannot be opened or written says why.
#pragma once

#include <cstdio>
#include <string>

namespace rux::lv2 {

inline bool writeFile(const std::string& path, void (*write)(FILE*)) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    write(f);
    const bool closed = std::fclose(f) == 0;
    if (!closed) std::perror(path.c_str());
    return closed;
}

}  // namespace rux::lv2
