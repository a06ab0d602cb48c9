// vornhost: an offline VST 2 host for the command line. See `vornhost --help`.
#include <unistd.h>

#include <iostream>

#include "Commands.h"

int main(int argc, char** argv) {
    vornhost::Console console{std::cout, std::cerr, isatty(STDERR_FILENO) == 1};
    return vornhost::run(std::vector<std::string>(argv + 1, argv + argc), console);
}
