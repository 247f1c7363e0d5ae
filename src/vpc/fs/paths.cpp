// DOS paths on host folders: visible entries, lookup of a path on its drive.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "vpc/fs/fs_internal.h"

namespace vpc::fs {

namespace {

uint8_t DriveLetterIndex(char c) {
    if (c >= 'a' && c <= 'z') return uint8_t(c - 'a');
    if (c >= 'A' && c <= 'Z') return uint8_t(c - 'A');
    return 0xFF;
}

constexpr size_t kMaxPathInput = 127;
constexpr size_t kMaxDirPath = 64;  // characters of directory path below the drive

}  // namespace

bool VisibleEntry(const struct stat& st) {
    return S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink == 1);
}

namespace {

// A host name DOS can see (8.3, no device's), before its entry is looked at.
struct Candidate {
    Fcb name{};
    std::string hostName;
    unsigned char type = DT_UNKNOWN;  // as the listing gives it
};

// A host folder open for listing and for looking at its entries. It is
// read with getdents64 itself: a directory stream would add three calls
// to the host to each listing.
struct Folder {
    int fd = -1;
    explicit Folder(const std::string& hostDir)
        : fd(open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {}
    ~Folder() {
        if (fd >= 0) close(fd);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    int Fd() const { return fd; }

    // Calls `each(name, type)` for every entry; false when the folder
    // cannot be read.
    template <typename Each>
    bool List(Each each) {
        if (fd < 0) return false;
        alignas(dirent64) char buffer[16384];
        for (;;) {
            ssize_t n = getdents64(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) return true;
            for (ssize_t at = 0; at < n;) {
                const dirent64* de = reinterpret_cast<const dirent64*>(buffer + at);
                each(de->d_name, de->d_type);
                at += de->d_reclen;
            }
        }
    }
};

// The names in `folder` that DOS can see, in name order, then host name
// order (among case variants of one name the first visible one counts);
// in `unseen`, when given, the others but "." and "..".
bool Candidates(Folder& folder, std::vector<Candidate>& out, std::vector<std::string>* unseen = nullptr) {
    out.clear();
    bool listed = folder.List([&](const char* name, unsigned char type) {
        Candidate c;
        if (!HostNameToFcb(name, c.name) || DeviceNamed(c.name) != DeviceKind::None) {
            if (unseen && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) unseen->push_back(name);
            return;
        }
        c.hostName = name;
        c.type = type;
        out.push_back(std::move(c));
    });
    if (!listed) return false;
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        return a.name != b.name ? a.name < b.name : a.hostName < b.hostName;
    });
    return true;
}

// The visible entry of the case variants [first, last) of one name, if any.
bool FirstVisible(int dfd, const Candidate* first, const Candidate* last, Entry& out) {
    for (const Candidate* c = first; c != last; ++c) {
        if (fstatat(dfd, c->hostName.c_str(), &out.st, AT_SYMLINK_NOFOLLOW) != 0 || !VisibleEntry(out.st)) continue;
        out.name = c->name;
        out.hostName = c->hostName;
        return true;
    }
    return false;
}

// Calls `each` with every run of case variants of one name.
template <typename Each>
void ForEachName(const std::vector<Candidate>& all, Each each) {
    for (size_t i = 0; i < all.size();) {
        size_t j = i + 1;
        while (j < all.size() && all[j].name == all[i].name) ++j;
        each(all.data() + i, all.data() + j);
        i = j;
    }
}

}  // namespace

bool ListDirectory(const std::string& hostDir, std::vector<Entry>& out) {
    out.clear();
    Folder folder(hostDir);
    std::vector<Candidate> all;
    if (!Candidates(folder, all)) return false;
    ForEachName(all, [&](const Candidate* first, const Candidate* last) {
        Entry e;
        if (FirstVisible(folder.Fd(), first, last, e)) out.push_back(std::move(e));
    });
    return true;
}

bool ListFolders(const std::string& hostDir, std::vector<std::string>& out, std::vector<std::string>* unseen) {
    out.clear();
    if (unseen) unseen->clear();
    Folder folder(hostDir);
    std::vector<Candidate> all;
    if (!Candidates(folder, all, unseen)) return false;
    ForEachName(all, [&](const Candidate* first, const Candidate* last) {
        // A name without case variants whose type the listing gives needs
        // no look: a folder is always visible, anything else is no folder.
        if (last - first == 1 && first->type != DT_UNKNOWN) {
            if (first->type == DT_DIR) out.push_back(first->hostName);
            return;
        }
        Entry e;
        if (FirstVisible(folder.Fd(), first, last, e) && e.IsDirectory()) out.push_back(e.hostName);
    });
    return true;
}

namespace {

// The names of folders listed for a name not found in upper case (a PATH
// search asks for NAME.COM, NAME.EXE and NAME.BAT in every folder), with the
// folder's status when they were read: its change and modification times
// change with every entry that comes or goes, so an unchanged folder needs
// no new listing.
struct KnownNames {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec ctime{}, mtime{};
    std::vector<Candidate> names;
};
std::unordered_map<std::string, KnownNames> knownNames;
constexpr size_t kKnownNamesLimit = 256;

bool SameStamp(const KnownNames& k, const struct stat& st) {
    return k.dev == st.st_dev && k.ino == st.st_ino && k.ctime.tv_sec == st.st_ctim.tv_sec &&
           k.ctime.tv_nsec == st.st_ctim.tv_nsec && k.mtime.tv_sec == st.st_mtim.tv_sec &&
           k.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

}  // namespace

bool FindUpperCase(const std::string& hostDir, const Fcb& name, Entry& out) {
    // The all-upper-case host name is the smallest of its case variants, so
    // when it is visible it is the one that counts.
    std::string upper = FcbToString(name);
    struct stat st {};
    if (lstat((hostDir + "/" + upper).c_str(), &st) != 0 || !VisibleEntry(st)) return false;
    out.name = name;
    out.hostName = upper;
    out.st = st;
    return true;
}

bool FindEntry(const std::string& hostDir, const Fcb& name, Entry& out, const struct stat* folderStat,
               bool upperCaseLookedAt) {
    if (!upperCaseLookedAt && FindUpperCase(hostDir, name, out)) return true;
    // Another case of the name: only its own variants are looked at.
    auto variantsOf = [&](const std::vector<Candidate>& all) {
        auto first = std::find_if(all.begin(), all.end(), [&](const Candidate& c) { return c.name == name; });
        auto last = std::find_if(first, all.end(), [&](const Candidate& c) { return c.name != name; });
        return std::make_pair(all.data() + (first - all.begin()), all.data() + (last - all.begin()));
    };
    if (folderStat) {
        auto known = knownNames.find(hostDir);
        if (known != knownNames.end() && SameStamp(known->second, *folderStat)) {
            auto [first, last] = variantsOf(known->second.names);
            if (first == last) return false;
            Folder folder(hostDir);
            return FirstVisible(folder.Fd(), first, last, out);
        }
    }
    Folder folder(hostDir);
    std::vector<Candidate> all;
    if (!Candidates(folder, all)) return false;
    auto [first, last] = variantsOf(all);
    bool found = FirstVisible(folder.Fd(), first, last, out);
    if (folderStat) {
        if (knownNames.size() >= kKnownNamesLimit) knownNames.clear();
        KnownNames& k = knownNames[hostDir];
        k.dev = folderStat->st_dev;
        k.ino = folderStat->st_ino;
        k.ctime = folderStat->st_ctim;
        k.mtime = folderStat->st_mtim;
        k.names = std::move(all);
    }
    return found;
}

std::string JoinRel(const std::vector<Fcb>& dirs) {
    std::string s;
    for (const Fcb& d : dirs) {
        if (!s.empty()) s += '\\';
        s += FcbToString(d);
    }
    return s;
}

std::string Lookup::DirRel() const { return JoinRel(dirs); }

std::string Lookup::Rel() const {
    std::string s = DirRel();
    if (!hasName) return s;
    if (!s.empty()) s += '\\';
    return s + FcbToString(name);
}

const struct stat& Lookup::DirStat() const {
    if (!dirKnown_) {
        if (stat(dirHost.c_str(), &dirStat_) != 0) dirStat_ = {};
        dirKnown_ = true;
    }
    return dirStat_;
}

std::string Lookup::HostPath() const {
    if (!hasName) return dirHost;
    return dirHost + "/" + (found ? entry.hostName : FcbToString(name));
}

uint8_t DriveOfPath(const char* path) {
    if (path[0] && path[1] == ':') return DriveLetterIndex(path[0]);
    return P().dos.currentDrive;
}

namespace {

// Directories resolved before: drive folder + "|" + DOS directory path ->
// host folder. A hit costs one look at the host folder, which must still be
// a directory; host names that differ from it only in case and appear
// later are not noticed.
std::unordered_map<std::string, std::string> resolvedDirectories;
constexpr size_t kResolvedLimit = 8192;

// The host folder of the directory `chain` of `drive` and its status; 3
// when it is missing, 152 when the drive's folder itself is gone.
uint16_t ResolveDirectory(uint8_t drive, const std::vector<Fcb>& chain, std::string& host, struct stat& st) {
    host = DriveRoot(drive);
    if (chain.empty()) {
        if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrNotReady;
        return 0;
    }
    std::string key = host + "|" + JoinRel(chain);
    auto hit = resolvedDirectories.find(key);
    if (hit != resolvedDirectories.end() && lstat(hit->second.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        host = hit->second;
        return 0;
    }
    // Below a parent resolved before, only the last name is looked up.
    size_t from = 0;
    if (chain.size() > 1) {
        std::string parentKey = key.substr(0, key.rfind('\\'));
        auto parent = resolvedDirectories.find(parentKey);
        if (parent != resolvedDirectories.end()) {
            host = parent->second;
            from = chain.size() - 1;
        }
    }
    for (size_t i = from; i < chain.size(); ++i) {
        Entry e;
        if (FindEntry(host, chain[i], e, i > from ? &st : nullptr) && e.IsDirectory()) {
            host += "/" + e.hostName;
            st = e.st;
            continue;
        }
        if (from > 0) {
            // The parent remembered may be gone: look the whole path up.
            host = DriveRoot(drive);
            from = 0;
            i = size_t(-1);
            continue;
        }
        if (uint16_t err = DriveReady(drive)) return err;
        return kErrPathNotFound;
    }
    if (resolvedDirectories.size() >= kResolvedLimit) resolvedDirectories.clear();
    resolvedDirectories[key] = host;
    return 0;
}

}  // namespace

uint16_t LookupPath(const char* path, Lookup& out) {
    out = Lookup{};
    size_t length = std::strlen(path);
    if (length > kMaxPathInput) return kErrPathNotFound;
    const char* p = path;
    uint8_t drive = P().dos.currentDrive;
    if (length >= 2 && path[1] == ':') {
        drive = DriveLetterIndex(path[0]);
        if (drive == 0xFF) return kErrInvalidDrive;
        p += 2;
    }
    if (!DriveExists(drive)) return kErrInvalidDrive;
    if (uint16_t err = DriveStateReady(drive)) return err;
    out.drive = drive;

    // Components, textually: the current directory unless the path starts
    // at the root, then the path's own.
    std::vector<Fcb> chain;
    if (*p == '\\') {
        ++p;
    } else {
        const char* cur = P().dos.currentDir[drive];
        size_t curLength = strnlen(cur, 64);
        size_t start = 0;
        for (size_t i = 0; i <= curLength; ++i) {
            if (i == curLength || cur[i] == '\\') {
                Fcb f;
                if (i > start && ParseComponent(cur + start, i - start, f) == NameState::Ok) chain.push_back(f);
                start = i + 1;
            }
        }
    }
    bool last = false;
    while (!last) {
        const char* end = std::strchr(p, '\\');
        if (!end) {
            end = p + std::strlen(p);
            last = true;
        }
        size_t n = size_t(end - p);
        if (n == 0) {
            // A path ending in "\" (or the empty path, or "C:") names a
            // directory; an empty component inside the path is an error.
            if (!last) return kErrPathNotFound;
        } else if (n == 1 && p[0] == '.') {
        } else if (n == 2 && p[0] == '.' && p[1] == '.') {
            if (chain.empty()) return kErrPathNotFound;  // above the drive's root
            chain.pop_back();
        } else if (last) {
            out.hasName = true;
            out.nameState = ParseComponent(p, n, out.name);
        } else {
            Fcb f;
            if (ParseComponent(p, n, f) != NameState::Ok || DeviceNamed(f) != DeviceKind::None)
                return kErrPathNotFound;
            chain.push_back(f);
        }
        p = end + (last ? 0 : 1);
    }

    size_t dirLength = 0;
    for (const Fcb& f : chain) dirLength += FcbToString(f).size() + 1;
    if (dirLength > kMaxDirPath) return kErrPathNotFound;

    std::string host;
    struct stat dir {};
    bool root = chain.empty();
    bool file = out.hasName && out.nameState == NameState::Ok;
    if (file) out.device = DeviceNamed(out.name);
    out.dirs = std::move(chain);
    if (root && file && out.device == DeviceKind::None) {
        // A file at the root: when its name is there, so is the drive's
        // folder; the folder is looked at only when the name is not.
        out.dirHost = DriveRoot(drive);
        out.found = FindUpperCase(out.dirHost, out.name, out.entry);
        if (out.found) return 0;
    }
    if (uint16_t err = ResolveDirectory(drive, out.dirs, host, dir)) return err;
    out.SetDirStat(dir);
    out.dirHost = host;
    if (file && out.device == DeviceKind::None && !out.found)
        out.found = FindEntry(host, out.name, out.entry, &out.DirStat(), root);
    return 0;
}

}  // namespace vpc::fs

namespace vpc {

uint16_t ResolvePath(const char* path, ResolvedPath& out) {
    out = ResolvedPath{};
    fs::Lookup l;
    if (uint16_t err = fs::LookupPath(path, l)) return err;
    if (l.hasName && l.nameState != fs::NameState::Ok) return fs::kErrFileNotFound;
    std::string rel = l.Rel();
    out.drive = l.drive;
    std::snprintf(out.dosPath, sizeof out.dosPath, "%c:\\%s", 'A' + l.drive, rel.c_str());
    out.hostPath = l.HostPath();
    if (l.hasName) {
        out.exists = l.found;
        out.directory = l.found && l.entry.IsDirectory();
    } else {
        out.exists = true;
        out.directory = true;
    }
    return 0;
}

}  // namespace vpc
