// The checks the system loader skips. It maps a file's segments without
// comparing them with the file's length, so a plug-in cut short by an
// interrupted copy kills the host with a bus error instead of failing, and it
// says "No such file or directory" about a file built for another machine.
// Reading the headers first turns both into a message.
#pragma once

#include <string>

namespace vsthost {

// Empty when `path` is an ELF shared object for this machine (class, byte
// order and architecture) whose headers and segments all lie within the file;
// otherwise what is wrong with it, e.g. "built for aarch64, not for x86_64".
std::string elfProblem(const std::string& path);

}  // namespace vsthost
