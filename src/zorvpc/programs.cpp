#include "zorvpc/programs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "vpc/machine/template.h"

#ifndef ZV_PROGRAM_DIR_FROM_BIN
#define ZV_PROGRAM_DIR_FROM_BIN "../lib/zorvidan"
#endif
#ifndef ZV_VERSION
#define ZV_VERSION "unknown"
#endif

namespace zorvpc {

namespace {

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

uint64_t Get(const std::vector<uint8_t>& d, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | d[at + size_t(i)];
    return v;
}

std::string Hex(const uint8_t* p, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}

}  // namespace

std::string ExecutableDir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string path = buf;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string ProgramFolder(std::string& error) {
    std::string here = ExecutableDir();
    const std::string candidates[] = {here, here + "/" + ZV_PROGRAM_DIR_FROM_BIN};
    for (const std::string& dir : candidates) {
        char real[PATH_MAX];
        // The folder of /proc/self/exe is a real path already.
        if (IsFile(dir + "/ZORV.EXE")) return dir == here || !realpath(dir.c_str(), real) ? dir : std::string(real);
    }
    error = "the DOS programs (ZORV.EXE, INSTALL.EXE, ZVIMPORT.EXE, MEM.EXE) are neither beside zorvpc in " + here + " nor in " +
            candidates[1] + " (build them, or install zorvpc with cmake --install)";
    return std::string();
}

bool ReadHostFile(const std::string& path, std::vector<uint8_t>& data, size_t limit) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    data.clear();
    // Read straight into the vector, a chunk at a time (a buffer on the
    // stack would cost a page fault for each of its pages).
    constexpr size_t kChunk = 65536;
    while (data.size() < limit) {
        size_t want = limit - data.size() < kChunk ? limit - data.size() : kChunk;
        size_t had = data.size();
        data.resize(had + want);
        ssize_t n = read(fd, data.data() + had, want);
        data.resize(had + (n > 0 ? size_t(n) : 0));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
    }
    close(fd);
    return true;
}

std::string BuildIdOf(const std::vector<uint8_t>& d) {
    // ELF64, little-endian: the notes of the PT_NOTE segments.
    if (d.size() < 64 || std::memcmp(d.data(), "\x7F" "ELF", 4) != 0 || d[4] != 2 || d[5] != 1) return {};
    // Every offset and size comes from the file: each is checked against
    // what is left of it before it is added to anything.
    uint64_t phoff = Get(d, 32, 8), phentsize = Get(d, 54, 2), phnum = Get(d, 56, 2);
    if (phentsize < 56 || phoff > d.size()) return {};
    for (uint64_t i = 0; i < phnum; ++i) {
        if (i * phentsize > d.size() - phoff || d.size() - phoff - i * phentsize < 56) break;
        uint64_t ph = phoff + i * phentsize;
        if (Get(d, size_t(ph), 4) != 4) continue;  // PT_NOTE
        uint64_t at = Get(d, size_t(ph + 8), 8), size = Get(d, size_t(ph + 32), 8);
        if (at > d.size() || size > d.size() - at) continue;
        uint64_t end = at + size;
        while (at + 12 <= end) {
            uint64_t nameSize = Get(d, size_t(at), 4), descSize = Get(d, size_t(at + 4), 4),
                     type = Get(d, size_t(at + 8), 4);
            uint64_t name = at + 12, desc = name + (nameSize + 3) / 4 * 4;
            uint64_t next = desc + (descSize + 3) / 4 * 4;
            if (next > end || next <= at) break;
            if (type == 3 && nameSize == 4 && std::memcmp(d.data() + name, "GNU", 4) == 0 && descSize > 0)
                return Hex(d.data() + desc, size_t(descSize));  // NT_GNU_BUILD_ID
            at = next;
        }
    }
    return {};
}

std::string ProgramNameOf(const std::vector<uint8_t>& d) {
    static const char kMark[] = "ZVPC-PROGRAM-NAME=";
    const size_t n = sizeof kMark - 1;
    for (size_t at = 0; at + n < d.size(); ++at) {
        if (d[at] != 'Z' || std::memcmp(d.data() + at, kMark, n) != 0) continue;
        std::string name;
        for (size_t i = at + n; i < d.size() && i < at + n + 13; ++i) {
            if (d[i] == ';') return name;
            name += char(d[i]);
        }
    }
    return {};
}

std::string BuildIdentity(const std::string& folder, std::vector<std::string>& parts, std::string& error) {
    uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a over the programs' IDs
    parts.clear();
    for (const char* file : vpc::kProgramFiles) {
        std::vector<uint8_t> data;
        std::string id;
        std::string path = folder + "/" + file;
        if (ReadHostFile(path, data, kBuildIdHead)) id = BuildIdOf(data);
        if (id.empty() && ReadHostFile(path, data)) id = BuildIdOf(data);
        if (id.empty()) {
            error = "cannot read the build ID of " + folder + "/" + file;
            return {};
        }
        parts.push_back(std::string(file) + " " + id);
        for (char c : id + ";") hash = (hash ^ uint8_t(c)) * 0x100000001b3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(text, 12);
}

int PrintVersion() {
    std::printf("zorvpc (Zorvidan) %s\n", ZV_VERSION);
    std::string error, folder = ProgramFolder(error);
    std::vector<std::string> parts;
    std::string identity = folder.empty() ? std::string() : BuildIdentity(folder, parts, error);
    if (identity.empty()) {
        std::fprintf(stderr, "zorvpc: %s\n", error.c_str());
        return 2;
    }
    std::printf("build %s\n", identity.c_str());
    for (const std::string& part : parts) std::printf("  %s\n", part.c_str());
    std::printf("programs in %s\n", folder.c_str());
    return 0;
}

}  // namespace zorvpc
