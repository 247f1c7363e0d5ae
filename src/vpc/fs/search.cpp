// Find-first and find-next. The search record keeps an index into this
// process's table of searched directories and the name last returned, so a
// copied record goes on where the original would, and entries deleted
// between calls do not make the search skip any.
#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/dos.h"
#include "vpc/fs/fs_internal.h"

using namespace vpc::fs;

namespace {

// An entry as the search sees it; rank orders "." (0) and ".." (1) before
// the names (2).
struct Candidate {
    uint8_t rank = 2;
    Fcb name{};
    struct stat st {};
    bool directory = false;
    std::string rel, hostName;
};

// One search: a directory, a pattern and a mask. Its listing is kept
// between find-next calls while the directory stays unchanged; find-first
// always reads the directory afresh.
struct Search {
    uint8_t drive = 0;
    std::string dirHost, dirRel;
    bool root = true;
    Fcb pattern{};
    uint8_t mask = 0;
    bool listed = false;
    ino_t dirIno = 0;
    timespec dirMtime{};
    std::vector<Candidate> listing;
};

std::vector<Search> searches;
std::map<std::tuple<uint8_t, std::string, std::string, uint8_t>, uint32_t> searchIndex;

// The attribute DOS gives a character device that a search finds.
constexpr uint8_t kAttrDevice = 0x40;

// Layout of DosSearchRec.reserved.
constexpr uint8_t kMagic = 0x5A;
constexpr int kOffIndex = 1, kOffRank = 5, kOffName = 6;

uint32_t SearchSlot(const Search& s) {
    auto key = std::make_tuple(s.drive, s.dirHost, std::string(s.pattern.data(), 11), s.mask);
    auto it = searchIndex.find(key);
    if (it != searchIndex.end()) return it->second;
    uint32_t index = uint32_t(searches.size());
    searches.push_back(s);
    searchIndex[key] = index;
    return index;
}

bool After(const Candidate& c, uint8_t rank, const Fcb& name) {
    return c.rank != rank ? c.rank > rank : c.name > name;
}

bool MaskAdmits(uint8_t mask, uint8_t attributes) {
    // Normal files always; hidden, system and directories only when asked for.
    uint8_t special = attributes & (kAttrH | kAttrS | kAttrDir);
    return (special & ~mask) == 0;
}

// Only the listings of the last few searches are kept (a tree scan starts
// one search per directory).
void KeepListing(ptrdiff_t index) {
    static std::vector<ptrdiff_t> recent;
    constexpr size_t kKept = 16;
    std::erase(recent, index);
    recent.push_back(index);
    if (recent.size() <= kKept) return;
    Search& old = searches[size_t(recent.front())];
    old.listed = false;
    std::vector<Candidate>().swap(old.listing);
    recent.erase(recent.begin());
}

// Reads the directory into the search's listing unless it is known unchanged.
bool List(Search& s, bool fresh) {
    struct stat dir {};
    if (lstat(s.dirHost.c_str(), &dir) != 0) return false;
    if (!fresh && s.listed && dir.st_ino == s.dirIno && dir.st_mtim.tv_sec == s.dirMtime.tv_sec &&
        dir.st_mtim.tv_nsec == s.dirMtime.tv_nsec)
        return true;
    s.listed = false;
    s.listing.clear();
    if (!s.root) {
        Candidate dot;
        dot.rank = 0;
        dot.name = DotFcb(1);
        dot.directory = true;
        dot.st = dir;
        Candidate dotdot = dot;
        dotdot.rank = 1;
        dotdot.name = DotFcb(2);
        std::string parent = s.dirHost.substr(0, s.dirHost.rfind('/'));
        lstat(parent.c_str(), &dotdot.st);
        s.listing.push_back(dot);
        s.listing.push_back(dotdot);
    }
    std::vector<Entry> entries;
    if (!ListDirectory(s.dirHost, entries)) return false;
    for (const Entry& e : entries) {
        Candidate c;
        c.name = e.name;
        c.st = e.st;
        c.directory = e.IsDirectory();
        c.hostName = e.hostName;
        c.rel = s.dirRel.empty() ? FcbToString(e.name) : s.dirRel + "\\" + FcbToString(e.name);
        s.listing.push_back(c);
    }
    s.listed = true;
    s.dirIno = dir.st_ino;
    s.dirMtime = dir.st_mtim;
    KeepListing(&s - searches.data());
    return true;
}

uint16_t Next(Search& s, bool first, uint8_t rank, const Fcb& last, DosSearchRec& rec) {
    if (uint16_t err = DriveReady(s.drive)) return err;
    if ((s.mask & ~kAttrArchive & ~kAttrReadOnly) == kAttrVolume) return kErrNoMoreFiles;  // no volume labels
    if (!List(s, first)) return first ? kErrPathNotFound : kErrNoMoreFiles;
    for (const Candidate& listed : s.listing) {
        if (!first && !After(listed, rank, last)) continue;
        if (!FcbMatches(s.pattern, listed.name)) continue;
        Candidate c = listed;
        // A kept listing may be older than the entry: take its current state.
        if (!first && c.rank == 2) {
            if (lstat((s.dirHost + "/" + c.hostName).c_str(), &c.st) != 0) continue;
            if (!VisibleEntry(c.st)) continue;
            c.directory = S_ISDIR(c.st.st_mode);
        }
        uint8_t attributes = c.rank < 2 ? kAttrDir : AttributesOf(s.drive, c.rel, c.st);
        if (!MaskAdmits(s.mask, attributes)) continue;
        rec.attributes = attributes;
        rec.packedDateTime = PackDosTime(c.st.st_mtime);
        rec.size = c.directory ? 0 : c.st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(c.st.st_size);
        std::memset(rec.name, 0, sizeof rec.name);
        std::string text = FcbToString(c.name);
        std::memcpy(rec.name, text.data(), text.size());
        rec.reserved[kOffRank] = c.rank;
        std::memcpy(rec.reserved + kOffName, c.name.data(), 11);
        return 0;
    }
    return kErrNoMoreFiles;
}

}  // namespace

uint16_t DosFindFirst(const char* pattern, uint8_t attributes, DosSearchRec& rec) {
    std::memset(rec.reserved, 0, sizeof rec.reserved);
    Lookup l;
    if (uint16_t err = LookupPath(pattern, l)) return err;
    if (!l.hasName) return kErrPathNotFound;
    if (l.nameState == NameState::Invalid) return kErrFileNotFound;
    if (l.device != DeviceKind::None) {
        // A device is found in every folder that exists, as DOS finds it
        // ("IF EXIST C:\DIR\NUL" asks whether the folder exists).
        rec.attributes = kAttrDevice;
        rec.packedDateTime = DosNowPacked();
        rec.size = 0;
        std::memset(rec.name, 0, sizeof rec.name);
        std::strncpy(rec.name, DeviceName(l.device), sizeof rec.name - 1);
        return 0;
    }
    Search s;
    s.drive = l.drive;
    s.dirHost = l.dirHost;
    s.dirRel = l.DirRel();
    s.root = l.dirs.empty();
    s.pattern = l.name;
    s.mask = attributes;
    uint32_t index = SearchSlot(s);
    uint16_t err = Next(searches[index], true, 0, Fcb{}, rec);
    if (err) return err;
    rec.reserved[0] = kMagic;
    std::memcpy(rec.reserved + kOffIndex, &index, 4);
    return 0;
}

uint16_t DosFindNext(DosSearchRec& rec) {
    if (rec.reserved[0] != kMagic) return kErrNoMoreFiles;
    uint32_t index = 0;
    std::memcpy(&index, rec.reserved + kOffIndex, 4);
    if (index >= searches.size()) return kErrNoMoreFiles;
    Fcb last;
    std::memcpy(last.data(), rec.reserved + kOffName, 11);
    return Next(searches[index], false, rec.reserved[kOffRank], last, rec);
}
