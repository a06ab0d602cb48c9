// A plug-in of any format could not be loaded or instantiated; the message
// names the file (or URI) and the cause.
#pragma once

#include <stdexcept>

namespace pluginhost {

class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pluginhost
