/*
 * Checks paths with stat and access before a command uses them, then reads or writes whole files
 * as byte vectors. Reading repeats the input check itself. Writing goes through a PartialFile and
 * checks nothing about an existing file, so requireFreeOutput has to be called first. Failures
 * surface as ToolErrors that name the file by role and path.
 */
#include "FileChecks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "PartialFile.h"
#include "ToolError.h"

namespace vornhost {

namespace {

std::string quoted(const std::string& role, const std::string& path) {
    return role + " '" + path + "'";
}

// "out.wav" gives ".", "/out.wav" gives "/" and "a/out.wav" gives "a".
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void requireReadableFile(const std::string& path, const std::string& role) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) throw fileError(quoted(role, path) + " does not exist");
        throw fileError("cannot reach " + quoted(role, path) + ": " + std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) throw fileError(quoted(role, path) + " is a directory");
    if (access(path.c_str(), R_OK) != 0)
        throw fileError("cannot read " + quoted(role, path) + ": " + std::strerror(errno));
}

void requireFreeOutput(const std::string& path, const std::string& role, bool force,
                       const std::vector<std::string>& inputs) {
    struct stat output {};
    if (stat(path.c_str(), &output) == 0) {
        // Comes before the force test, so --force cannot allow an input to be overwritten. Device
        // and inode are compared rather than paths, which also catches links and other spellings
        // of the same file.
        for (const std::string& input : inputs) {
            struct stat in {};
            if (stat(input.c_str(), &in) == 0 && in.st_dev == output.st_dev && in.st_ino == output.st_ino)
                throw fileError(quoted(role, path) + " is the same file as the input '" + input + "'");
        }
        if (S_ISDIR(output.st_mode)) throw fileError(quoted(role, path) + " is a directory");
        if (!force) throw fileError(quoted(role, path) + " exists; add --force to replace it");
        return;
    }
    struct stat directory {};
    const std::string dir = directoryOf(path);
    if (stat(dir.c_str(), &directory) != 0 || !S_ISDIR(directory.st_mode))
        throw fileError("the directory '" + dir + "' for " + quoted(role, path) + " does not exist");
}

std::vector<uint8_t> readWholeFile(const std::string& path, const std::string& role) {
    requireReadableFile(path, role);
    std::ifstream stream(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) throw fileError("cannot read " + quoted(role, path));
    return bytes;
}

void writeWholeFile(const std::string& path, const std::string& role, const std::vector<uint8_t>& bytes) {
    // If write or commit throws, the destructor removes the partial file and whatever stood at the
    // path stays as it was.
    PartialFile file(path, role);
    file.write(bytes.data(), bytes.size());
    file.commit();
}

}  // namespace vornhost
