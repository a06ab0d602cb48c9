#include "PartialFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ToolError.h"

namespace vornhost {

namespace {

constexpr const char* kPartialSuffix = ".vornhost-partial";
// Permissions of a new output, less the umask: what any program creates.
constexpr mode_t kNewFileMode = 0666;
// Kept from a replaced file: read, write and execute bits, not set-ID or sticky.
constexpr mode_t kKeptModeBits = 0777;

std::string named(const std::string& role, const std::string& path) {
    return role + " '" + path + "'";
}

// The file an output replaces: the path itself, or the file a symbolic link at it points to.
std::string targetOf(const std::string& path, const std::string& role) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr)
        throw fileError(named(role, path) +
                        " is a symbolic link to a missing file; remove it or point it at one");
    return resolved;
}

}  // namespace

PartialFile::PartialFile(const std::string& path, const std::string& role)
    : path_(path),
      target_(targetOf(path, role)),
      role_(role),
      partial_(target_ + kPartialSuffix),
      cleanup_(partial_) {
    // A temporary file left by a run that was killed outright.
    unlink(partial_.c_str());
    fd_ = open(partial_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd_ < 0) {
        throw fileError("cannot create '" + partial_ + "' to write " + named(role, path) + ": " +
                        std::strerror(errno));
    }
    struct stat replaced {};
    if (stat(target_.c_str(), &replaced) == 0) {
        // Owner first: a change of owner clears mode bits. Only root may give a
        // file away; anyone else writes a file of their own.
        if (fchown(fd_, replaced.st_uid, replaced.st_gid) != 0) (void)fchown(fd_, -1, replaced.st_gid);
        fchmod(fd_, replaced.st_mode & kKeptModeBits);
    }
}

PartialFile::~PartialFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(partial_.c_str());
}

void PartialFile::write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0)
            throw ToolError(ExitCode::Failure,
                            "cannot write " + named(role_, path_) + ": " + std::strerror(errno));
        bytes += written;
        size -= static_cast<size_t>(written);
    }
}

void PartialFile::commit() {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0)
        throw ToolError(ExitCode::Failure,
                        "cannot finish " + named(role_, path_) + ": " + std::strerror(errno));
    if (std::rename(partial_.c_str(), target_.c_str()) != 0)
        throw fileError("cannot put " + named(role_, path_) + " in place: " + std::strerror(errno));
    committed_ = true;
}

}  // namespace vornhost
