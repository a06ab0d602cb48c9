// An output written under a temporary name beside its final place and renamed
// over it once complete, so that a failed or interrupted run neither leaves a
// half file nor spoils the one it was to replace. A replaced file keeps its
// permission bits (and owner, where allowed), and an output that is a
// symbolic link is written through: the file it points to is replaced, the
// link stays.
#pragma once

#include <string>

#include "InterruptCleanup.h"

namespace vornhost {

class PartialFile {
public:
    // Creates the temporary file for `path`. `role` names the output in
    // messages ("output file", "state file"). Throws a file ToolError with the
    // reason when it cannot, or when `path` is a link to a missing file.
    PartialFile(const std::string& path, const std::string& role);
    // Removes the temporary file unless commit() ran.
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // The temporary file, open for writing; closed by commit() or the destructor.
    int fd() const { return fd_; }
    // Writes all of `size` bytes; throws a ToolError with the reason when it cannot.
    void write(const void* data, size_t size);
    // Closes the temporary file and renames it over the final one.
    void commit();

private:
    std::string path_;    // as given, for messages
    std::string target_;  // the file replaced: `path_`, or where the link `path_` points
    std::string role_;
    std::string partial_;
    InterruptCleanup cleanup_;  // removes the temporary file if the process is interrupted
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace vornhost
