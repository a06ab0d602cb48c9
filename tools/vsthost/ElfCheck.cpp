/*
 * Reads the headers of an ELF file and describes the first problem it finds, or returns an empty
 * string. elfProblem opens the file and checks the identification bytes, the machine and the class
 * before anything else, since the later header fields can only be read correctly once these match.
 * It then hands over to layoutProblem for the matching word size, which compares the file's length
 * with where the headers and segments end.
 */
#include "vsthost/ElfCheck.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vsthost {

namespace {

#if defined(__x86_64__)
constexpr uint16_t kOwnMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kOwnMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr uint16_t kOwnMachine = EM_ARM;
#elif defined(__i386__)
constexpr uint16_t kOwnMachine = EM_386;
#else
#error "no ELF machine number known for this architecture"
#endif
constexpr unsigned char kOwnClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kOwnByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
// e_machine sits at the same offset in 32- and 64-bit headers.
constexpr size_t kMachineOffset = 18;

std::string machineName(uint16_t machine) {
    switch (machine) {
        case EM_X86_64:
            return "x86_64";
        case EM_AARCH64:
            return "aarch64";
        case EM_ARM:
            return "32-bit ARM";
        case EM_386:
            return "i386";
        case EM_RISCV:
            return "RISC-V";
        case EM_PPC64:
            return "ppc64";
        case EM_S390:
            return "s390x";
        case EM_MIPS:
            return "MIPS";
        default:
            return "ELF machine " + std::to_string(machine);
    }
}

std::string bitsText(unsigned char elfClass) {
    return elfClass == ELFCLASS64 ? "64-bit" : "32-bit";
}

// Owns the descriptor and closes it on whichever path elfProblem returns. Copying is barred
// because two owners would close the same descriptor twice.
class OpenFile {
public:
    explicit OpenFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd_ >= 0) close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }
    // True when all `size` bytes at `offset` were read.
    bool read(void* into, size_t size, uint64_t offset) const {
        // A read that meets the end of the file returns fewer bytes, so a file that is too short
        // gives false just as an error does.
        return pread(fd_, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
    }

private:
    int fd_;
};

// `end` raised to the end of `count` entries of `size` bytes at `offset`;
// false when that overflows.
bool reach(uint64_t& end, uint64_t offset, uint64_t count, uint64_t size) {
    // An offset of 64 with 13 entries of 56 bytes ends at 792, and `end` becomes 792 unless it is
    // already larger. A sum that wrapped round could pass for a small, valid end, hence the
    // overflow checks.
    uint64_t bytes = 0, last = 0;
    if (__builtin_mul_overflow(count, size, &bytes) || __builtin_add_overflow(offset, bytes, &last))
        return false;
    if (last > end) end = last;
    return true;
}

// `what` has to read on into "reach to byte", which is why callers pass "ELF header would" but
// plain "segments".
std::string cutShort(uint64_t fileSize, uint64_t needed, const char* what) {
    return "the file is cut short (an interrupted copy?): it has " + std::to_string(fileSize) +
           " bytes, but its " + what + " reach to byte " + std::to_string(needed);
}

template <typename Header, typename ProgramHeader>
std::string layoutProblem(const OpenFile& file, uint64_t fileSize) {
    Header header{};
    if (!file.read(&header, sizeof header, 0)) return cutShort(fileSize, sizeof header, "ELF header would");
    if (header.e_type != ET_DYN)
        return "it is an ELF file but not a shared object (type " + std::to_string(header.e_type) + ")";
    // The loop below steps by the size of the structure, so entries of another size would be read
    // from the wrong places.
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(ProgramHeader))
        return "its ELF header is damaged: no usable program headers";
    uint64_t headersEnd = 0;
    if (!reach(headersEnd, header.e_phoff, header.e_phnum, sizeof(ProgramHeader)))
        return "its ELF header is damaged: the program headers lie beyond any file";
    if (headersEnd > fileSize) return cutShort(fileSize, headersEnd, "program headers");

    uint64_t segmentsEnd = 0;
    for (uint64_t i = 0; i < header.e_phnum; ++i) {
        ProgramHeader segment{};
        if (!file.read(&segment, sizeof segment, header.e_phoff + i * sizeof segment))
            return cutShort(fileSize, headersEnd, "program headers");
        // p_filesz counts the bytes stored in the file. p_memsz also covers zero-initialised data,
        // which takes no room there, and would make whole files look cut short.
        if (!reach(segmentsEnd, segment.p_offset, 1, segment.p_filesz))
            return "its program header " + std::to_string(i) +
                   " is damaged: the segment lies beyond any file";
    }
    if (segmentsEnd > fileSize) return cutShort(fileSize, segmentsEnd, "segments");

    uint64_t sectionsEnd = 0;
    // An offset of 0 means the file has no section headers; the end then stays 0 and the length
    // test passes.
    if (header.e_shoff != 0 && !reach(sectionsEnd, header.e_shoff, header.e_shnum, header.e_shentsize))
        return "its ELF header is damaged: the section headers lie beyond any file";
    if (sectionsEnd > fileSize) return cutShort(fileSize, sectionsEnd, "section headers");
    return "";
}

}  // namespace

std::string elfProblem(const std::string& path) {
    const OpenFile file(path);
    struct stat status {};
    // errno still belongs to open or fstat here, and its text is built before the destructor
    // closes the file.
    if (file.fd() < 0 || fstat(file.fd(), &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return "it is not a regular file";
    const uint64_t fileSize = static_cast<uint64_t>(status.st_size);

    unsigned char ident[EI_NIDENT] = {};
    if (!file.read(ident, sizeof ident, 0) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return "it is not an ELF file (no shared object, so no plug-in)";
    // The machine number below depends on this: x86_64 is 62, stored as 3E 00 in little-endian
    // order, and would read as 15872 in the other.
    if (ident[EI_DATA] != kOwnByteOrder || ident[EI_VERSION] != EV_CURRENT)
        return "it is an ELF file of another byte order or version than this machine's";
    unsigned char machineBytes[2] = {};
    if (!file.read(machineBytes, sizeof machineBytes, kMachineOffset))
        return cutShort(fileSize, kMachineOffset + sizeof machineBytes, "ELF header would");
    uint16_t machine = 0;
    std::memcpy(&machine, machineBytes, sizeof machine);  // in this machine's byte order, checked above
    if (machine != kOwnMachine) {
        return "it is built for " + machineName(machine) + ", not for " + machineName(kOwnMachine) +
               " (use the build for this machine)";
    }
    // A matching machine number does not settle the word size: x86_64 code built for 32-bit
    // pointers carries the same number.
    if (ident[EI_CLASS] != kOwnClass) {
        return "it is a " + bitsText(ident[EI_CLASS]) + " " + machineName(machine) + " file; this host is " +
               bitsText(kOwnClass);
    }
    if (kOwnClass == ELFCLASS64) return layoutProblem<Elf64_Ehdr, Elf64_Phdr>(file, fileSize);
    return layoutProblem<Elf32_Ehdr, Elf32_Phdr>(file, fileSize);
}

}  // namespace vsthost
