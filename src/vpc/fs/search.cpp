// Find-first and find-next. The search record keeps an index into this
// process's table of searches and the name last returned, so a copied
// record goes on where the original would, and entries deleted between
// calls do not make the search skip any.
//
// Listings of host folders are shared by the searches of this process and
// kept for a while, so that a program that searches the same folders again
// and again (a tree scan, then a search for several names in every folder)
// reads each folder once. A find-first looks at the folder once (its change
// time changes with every entry that comes or goes, and with every change
// of its own times) and takes the listing when it is unchanged; the sizes,
// times and attributes in a listing are the ones read with it while the
// file layer's change count stands still, and are read again for what is
// returned otherwise.
#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>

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
    uint8_t attributes = 0;
    std::string hostName;
};

// One reading of a host folder.
struct Listing {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec ctime{}, mtime{};
    uint64_t serial = 0;      // distinct for every reading
    uint64_t generation = 0;  // the change count when it was read
    std::vector<Candidate> entries;
    std::list<std::string>::iterator age;  // place in the order of use
};

// The listings kept: at most this many folders and entries.
constexpr size_t kKeptFolders = 2048, kKeptEntries = 65536;
std::unordered_map<std::string, Listing> listings;
std::list<std::string> listingAge;  // most recently used first
size_t keptEntries = 0;
uint64_t nextSerial = 1;
uint64_t forgotten = 0;  // listings dropped so far: a remembered pointer is good while it stands still

void Forget(std::unordered_map<std::string, Listing>::iterator it) {
    ++forgotten;
    keptEntries -= it->second.entries.size();
    listingAge.erase(it->second.age);
    listings.erase(it);
}

bool SameFolder(const Listing& l, const struct stat& dir) {
    return l.dev == dir.st_dev && l.ino == dir.st_ino && l.ctime.tv_sec == dir.st_ctim.tv_sec &&
           l.ctime.tv_nsec == dir.st_ctim.tv_nsec && l.mtime.tv_sec == dir.st_mtim.tv_sec &&
           l.mtime.tv_nsec == dir.st_mtim.tv_nsec;
}

// One search: a directory, a pattern and a mask, and the listing it goes
// through.
struct Search {
    uint8_t drive = 0;
    std::string dirHost, dirRel;
    bool root = true;
    Fcb pattern{};
    uint8_t mask = 0;
    uint64_t serial = 0;   // the listing its find-first took
    bool fresh = false;    // that listing was read for this find-first
    const Listing* listing = nullptr;  // that listing, while `forgotten` is `forgottenSeen`
    uint64_t forgottenSeen = 0;
};

std::vector<Search> searches;
std::map<std::tuple<uint8_t, std::string, std::string, uint8_t>, uint32_t> searchIndex;

// The attribute DOS gives a character device that a search finds.
constexpr uint8_t kAttrDevice = 0x40;

// Layout of DosSearchRec.reserved.
constexpr uint8_t kMagic = 0x5A;
constexpr int kOffIndex = 1, kOffRank = 5, kOffName = 6, kOffPlace = 17;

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

std::string RelOf(const Search& s, const Fcb& name) {
    return s.dirRel.empty() ? FcbToString(name) : s.dirRel + "\\" + FcbToString(name);
}

// Reads the folder of `s`, whose status is `dir`, into the kept listings.
Listing* Read(const Search& s, const struct stat& dir) {
    std::vector<Entry> found;
    if (!ListDirectory(s.dirHost, found)) return nullptr;
    auto old = listings.find(s.dirHost);
    if (old != listings.end()) Forget(old);
    Listing l;
    l.dev = dir.st_dev;
    l.ino = dir.st_ino;
    l.ctime = dir.st_ctim;
    l.mtime = dir.st_mtim;
    l.serial = nextSerial++;
    l.generation = FsGeneration();
    if (!s.root) {
        Candidate dot;
        dot.rank = 0;
        dot.name = DotFcb(1);
        dot.st = dir;
        dot.attributes = kAttrDir;
        Candidate dotdot = dot;
        dotdot.rank = 1;
        dotdot.name = DotFcb(2);
        std::string parent = s.dirHost.substr(0, s.dirHost.rfind('/'));
        lstat(parent.c_str(), &dotdot.st);
        l.entries.push_back(dot);
        l.entries.push_back(dotdot);
    }
    for (Entry& e : found) {
        Candidate c;
        c.name = e.name;
        c.st = e.st;
        c.attributes = AttributesOf(s.drive, RelOf(s, e.name), e.st);
        c.hostName = std::move(e.hostName);
        l.entries.push_back(std::move(c));
    }
    while (!listings.empty() && (listings.size() >= kKeptFolders || keptEntries + l.entries.size() > kKeptEntries))
        Forget(listings.find(listingAge.back()));
    keptEntries += l.entries.size();
    listingAge.push_front(s.dirHost);
    l.age = listingAge.begin();
    return &(listings[s.dirHost] = std::move(l));
}

// The listing of the folder of `s`, read again when the folder changed.
Listing* Take(const Search& s, const struct stat& dir, bool& fresh) {
    auto it = listings.find(s.dirHost);
    fresh = it == listings.end() || !SameFolder(it->second, dir);
    if (fresh) return Read(s, dir);
    listingAge.splice(listingAge.begin(), listingAge, it->second.age);
    return &it->second;
}

// The current state of a listed entry: as listed while nothing has
// changed since the listing was read for this search, else from the host.
bool Current(const Search& s, const Listing& l, bool trusted, const Candidate& c, struct stat& st,
             uint8_t& attributes) {
    st = c.st;
    attributes = c.attributes;
    if (c.rank < 2 || (trusted && l.generation == FsGeneration())) return true;
    if (lstat((s.dirHost + "/" + c.hostName).c_str(), &st) != 0) return false;
    if (!VisibleEntry(st)) return false;
    attributes = AttributesOf(s.drive, RelOf(s, c.name), st);
    return true;
}

// The entries after the last one returned (`place` in the listing it came
// from, when that listing is still the one).
uint16_t Scan(Search& s, const Listing& l, bool first, uint8_t rank, const Fcb& last, uint32_t place,
              DosSearchRec& rec) {
    bool trusted = s.fresh && l.serial == s.serial;
    size_t start = 0;
    if (!first && place < l.entries.size() && l.entries[place].rank == rank && l.entries[place].name == last)
        start = place + 1;
    for (size_t i = start; i < l.entries.size(); ++i) {
        const Candidate& listed = l.entries[i];
        if (!first && !After(listed, rank, last)) continue;
        if (!FcbMatches(s.pattern, listed.name)) continue;
        struct stat st {};
        uint8_t attributes = 0;
        if (!Current(s, l, trusted, listed, st, attributes)) continue;
        if (!MaskAdmits(s.mask, attributes)) continue;
        bool directory = S_ISDIR(st.st_mode);
        rec.attributes = attributes;
        rec.packedDateTime = PackDosTime(st.st_mtime);
        rec.size = directory ? 0 : st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(st.st_size);
        std::memset(rec.name, 0, sizeof rec.name);
        std::string text = FcbToString(listed.name);
        std::memcpy(rec.name, text.data(), text.size());
        rec.reserved[kOffRank] = listed.rank;
        std::memcpy(rec.reserved + kOffName, listed.name.data(), 11);
        uint32_t at = uint32_t(i);
        std::memcpy(rec.reserved + kOffPlace, &at, 4);
        return 0;
    }
    return kErrNoMoreFiles;
}

bool NoVolumeLabels(uint8_t mask) { return (mask & ~kAttrArchive & ~kAttrReadOnly) == kAttrVolume; }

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
    Search& search = searches[index];
    if (NoVolumeLabels(attributes)) return kErrNoMoreFiles;
    bool fresh = false;
    Listing* listing = Take(search, l.DirStat(), fresh);
    if (!listing) return kErrPathNotFound;
    search.serial = listing->serial;
    search.fresh = fresh;
    search.listing = listing;
    search.forgottenSeen = forgotten;
    if (uint16_t err = Scan(search, *listing, true, 0, Fcb{}, 0, rec)) return err;
    rec.reserved[0] = kMagic;
    std::memcpy(rec.reserved + kOffIndex, &index, 4);
    return 0;
}

uint16_t DosFindNext(DosSearchRec& rec) {
    if (rec.reserved[0] != kMagic) return kErrNoMoreFiles;
    uint32_t index = 0;
    std::memcpy(&index, rec.reserved + kOffIndex, 4);
    if (index >= searches.size()) return kErrNoMoreFiles;
    Search& s = searches[index];
    if (uint16_t err = DriveStateReady(s.drive)) return err;
    if (NoVolumeLabels(s.mask)) return kErrNoMoreFiles;
    Fcb last;
    std::memcpy(last.data(), rec.reserved + kOffName, 11);
    // The listing the find-first took, while nothing has changed; else the
    // folder as it is now.
    const Listing* listing = nullptr;
    if (s.listing && s.forgottenSeen == forgotten && s.listing->serial == s.serial &&
        s.listing->generation == FsGeneration()) {
        listing = s.listing;
    } else {
        if (uint16_t err = DriveReady(s.drive)) return err;
        struct stat dir {};
        if (lstat(s.dirHost.c_str(), &dir) != 0) return kErrNoMoreFiles;
        bool fresh = false;
        listing = Take(s, dir, fresh);
        if (!listing) return kErrNoMoreFiles;
    }
    uint32_t place = 0;
    std::memcpy(&place, rec.reserved + kOffPlace, 4);
    return Scan(s, *listing, false, rec.reserved[kOffRank], last, place, rec);
}
