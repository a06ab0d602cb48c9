/*
 * Reads and writes a plug-in's state as a short text header followed by the raw chunk. Reading
 * first looks for the magic prefix: without it the whole file is the chunk, with it the header
 * must be complete and known or a ToolError is thrown. Writing builds the same header from the
 * identity, passing free text through stateFileName() so that it cannot break the line structure
 * that reading relies on.
 */
#include "StateFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "FileChecks.h"
#include "ToolError.h"

namespace vornhost {

namespace {

constexpr char kMagicLine[] = "vornhost state 1";
constexpr char kMagicPrefix[] = "vornhost state ";
constexpr char kIdKey[] = "unique-id ";
constexpr char kClapIdKey[] = "clap-id ";
constexpr char kVst3ClassIdKey[] = "vst3-class-id ";
constexpr char kNameKey[] = "name ";

// The size is checked first because std::equal would otherwise read past the end of a short file.
bool startsWith(const std::vector<uint8_t>& bytes, const std::string& text) {
    return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin());
}

bool startsWith(const std::string& line, const std::string& key) {
    return line.compare(0, key.size(), key) == 0;
}

class Damaged {
public:
    explicit Damaged(const std::string& path) : path_(path) {}
    ToolError operator()(const std::string& what) const {
        return fileError("state file '" + path_ + "' has a damaged header: " + what);
    }

private:
    std::string path_;
};

// Accepts a decimal number that fills the text up to its terminator and fits 32 signed bits. errno
// is cleared first, since strtoll sets it on overflow but never resets it.
int32_t parseId(const std::string& text, const Damaged& damaged) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        throw damaged("the unique ID '" + text + "' is no 32-bit number");
    return static_cast<int32_t>(value);
}

}  // namespace

std::string stateFileName(const std::string& name) {
    std::string kept = name;
    // Without this a line break in a name would start a new header line, or even close the header:
    // "A\nB" is kept as "A B". Taking the character as unsigned leaves UTF-8 bytes from 0x80 up
    // alone.
    std::replace_if(
        kept.begin(), kept.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, ' ');
    return kept;
}

StateFile readStateFile(const std::string& path) {
    std::vector<uint8_t> bytes = readWholeFile(path, "state file");
    // Only the prefix is tested here, so a header with another format number is refused below
    // rather than passed on as a bare chunk.
    if (!startsWith(bytes, kMagicPrefix)) return StateFile{std::nullopt, std::move(bytes)};
    const Damaged damaged(path);
    std::vector<std::string> lines;
    size_t at = 0;
    while (true) {
        const auto end = std::find(bytes.begin() + at, bytes.end(), '\n');
        if (end == bytes.end()) throw damaged("it ends before the empty line that closes it");
        lines.emplace_back(bytes.begin() + at, end);
        // Steps past the line break, so that after the closing empty line `at` is the first byte
        // of the chunk.
        at = static_cast<size_t>(end - bytes.begin()) + 1;
        if (lines.back().empty()) break;
    }
    if (lines[0] != kMagicLine)
        throw damaged("'" + lines[0] + "' is a format this vornhost does not know (it reads '" + kMagicLine +
                      "')");
    std::optional<int32_t> id;
    std::optional<std::string> clapId;
    std::optional<std::string> vst3ClassId;
    std::optional<std::string> name;
    // Skips the magic line at the front and the empty line at the back. Keys may come in any
    // order, and a repeated one overwrites the earlier value.
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        if (startsWith(lines[i], kIdKey)) {
            // sizeof counts the terminating zero, hence the - 1: "unique-id " has a sizeof of 11
            // and 10 characters to cut.
            id = parseId(lines[i].substr(sizeof kIdKey - 1), damaged);
        } else if (startsWith(lines[i], kClapIdKey)) {
            clapId = lines[i].substr(sizeof kClapIdKey - 1);
        } else if (startsWith(lines[i], kVst3ClassIdKey)) {
            vst3ClassId = lines[i].substr(sizeof kVst3ClassIdKey - 1);
        } else if (startsWith(lines[i], kNameKey)) {
            name = lines[i].substr(sizeof kNameKey - 1);
        } else {
            throw damaged("unknown line '" + lines[i] + "'");
        }
    }
    if ((!id && !clapId && !vst3ClassId) || !name) throw damaged("it lacks the plug-in's unique ID or name");
    return StateFile{PluginIdentity{id.value_or(0), *name, clapId.value_or(""), vst3ClassId.value_or("")},
                     std::vector<uint8_t>(bytes.begin() + at, bytes.end())};
}

void writeStateFile(const std::string& path, const PluginIdentity& identity,
                    const std::vector<uint8_t>& chunk) {
    // Writes one id only, with the same precedence as PluginIdentity::text(), so a unique ID held
    // beside a CLAP or VST 3 id is not saved and reads back as 0.
    const std::string id = !identity.clapId.empty()        ? kClapIdKey + stateFileName(identity.clapId)
                           : !identity.vst3ClassId.empty() ? kVst3ClassIdKey + identity.vst3ClassId
                                                           : kIdKey + std::to_string(identity.uniqueId);
    const std::string header =
        std::string(kMagicLine) + "\n" + id + "\n" + kNameKey + stateFileName(identity.name) + "\n\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    writeWholeFile(path, "state file", bytes);
}

}  // namespace vornhost
