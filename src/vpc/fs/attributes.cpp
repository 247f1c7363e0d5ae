// The attribute store: hidden, system and archive bits (and read-only of
// directories) kept per drive in a host file DOS cannot see.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "vpc/fs/fs_internal.h"
#include "vpc/fs/replace.h"

namespace vpc::fs {

namespace {

constexpr const char* kStoreName = ".zorvpc-attributes";
constexpr uint8_t kFileDefault = kAttrA, kDirDefault = 0;
constexpr uint8_t kFileBits = kAttrH | kAttrS | kAttrA;
constexpr uint8_t kDirBits = kAttrRO | kAttrH | kAttrS | kAttrA;

// The store of one drive as last read, with the host file's identity so a
// change by another process of the PC is noticed.
struct Store {
    std::string root;
    bool present = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    std::map<std::string, uint8_t> bits;
    // The file layer's change count when the host file was last compared:
    // while it stands still, no other program of the PC can have changed it.
    uint64_t checkedAt = ~uint64_t(0);
};

Store stores[26];

bool SameFile(const Store& s, const struct stat& st) {
    return s.present && s.dev == st.st_dev && s.ino == st.st_ino && s.size == st.st_size &&
           s.mtime.tv_sec == st.st_mtim.tv_sec && s.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

void Remember(Store& s, const struct stat& st) {
    s.present = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
}

Store& Load(uint8_t drive) {
    Store& s = stores[drive];
    std::string root = DriveRoot(drive);
    if (s.root == root && s.checkedAt == FsGeneration()) return s;
    std::string path = root + "/" + kStoreName;
    struct stat st {};
    bool exists = lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (s.root == root && (exists ? SameFile(s, st) : !s.present)) {
        s.checkedAt = FsGeneration();
        return s;
    }
    s = Store{};
    s.root = root;
    s.checkedAt = FsGeneration();
    if (!exists) return s;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return s;
    FILE* f = fdopen(fd, "r");
    if (!f) {
        close(fd);
        return s;
    }
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        unsigned value = 0;
        char rel[200] = {};
        if (std::sscanf(line, "%2x %199[^\n]", &value, rel) == 2) s.bits[rel] = uint8_t(value);
    }
    std::fclose(f);
    Remember(s, st);
    return s;
}

bool Save(uint8_t drive, Store& s) {
    NoteFsChange();
    std::string root = DriveRoot(drive), path = root + "/" + kStoreName;
    std::string text;
    for (const auto& [rel, value] : s.bits) {
        char head[8];
        std::snprintf(head, sizeof head, "%02X ", value);
        text += head;
        text += rel;
        text += '\n';
    }
    if (!ReplaceWith(root, path, text, 0644)) {
        s = Store{};  // read it again next time
        return false;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        Remember(s, st);
    } else {
        s = Store{};
    }
    return true;
}

}  // namespace

uint8_t StoredAttributes(uint8_t drive, const std::string& rel, bool directory) {
    Store& s = Load(drive);
    auto it = s.bits.find(rel);
    if (it == s.bits.end()) return directory ? kDirDefault : kFileDefault;
    return uint8_t(it->second & (directory ? kDirBits : kFileBits));
}

bool StoreAttributes(uint8_t drive, const std::string& rel, uint8_t bits, bool directory) {
    bits &= directory ? kDirBits : kFileBits;
    uint8_t def = directory ? kDirDefault : kFileDefault;
    Store& s = Load(drive);
    auto it = s.bits.find(rel);
    if (bits == def) {
        if (it == s.bits.end()) return true;
        s.bits.erase(it);
    } else {
        if (it != s.bits.end() && it->second == bits) return true;
        s.bits[rel] = bits;
    }
    return Save(drive, s);
}

void ForgetAttributes(uint8_t drive, const std::string& rel) {
    Store& s = Load(drive);
    if (s.bits.erase(rel)) Save(drive, s);
}

void MoveAttributes(uint8_t drive, const std::string& from, const std::string& to) {
    Store& s = Load(drive);
    std::map<std::string, uint8_t> moved;
    bool changed = false;
    std::string prefix = from + "\\";
    for (auto it = s.bits.begin(); it != s.bits.end();) {
        if (it->first == from) {
            moved[to] = it->second;
        } else if (it->first.compare(0, prefix.size(), prefix) == 0) {
            moved[to + it->first.substr(from.size())] = it->second;
        } else {
            ++it;
            continue;
        }
        it = s.bits.erase(it);
        changed = true;
    }
    // Whatever stood under the new name before (a stale record) gives way.
    if (s.bits.erase(to)) changed = true;
    for (auto& [rel, value] : moved) s.bits[rel] = value;
    if (changed) Save(drive, s);
}

uint8_t AttributesOf(uint8_t drive, const std::string& rel, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return uint8_t(kAttrDir | StoredAttributes(drive, rel, true));
    uint8_t a = StoredAttributes(drive, rel, false);
    if (!(st.st_mode & S_IWUSR)) a |= kAttrRO;
    return a;
}

}  // namespace vpc::fs
