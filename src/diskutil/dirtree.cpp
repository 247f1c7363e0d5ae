// The directory tree of one drive, in parts when the heap cannot hold it
// whole, and the search for file names in it.
//
// A part is scanned depth-first from where the previous one stopped. The
// scan stops, as the heap rule says, at the entry it was about to look at
// when less than 8,192 bytes remain; that entry and its directory are the
// resume point. The next part starts at that entry (taking it and the rest
// of its directory) and then climbs: in each ancestor it takes the entries
// after the child it came from, up to the root. Siblings come in the order
// DOS lists them every time, so the parts together are the pre-order of the
// whole tree.
//
// The scan lists every entry of every directory it enters, files included,
// so it can note the watched names as it goes: per name, the first
// directory in tree order (the smallest node number) holding a match.
// Directories the scan did not list to the end (those it was inside when
// the part filled up) are searched by DOS when a watched name is asked for.
#include "diskutil/diskutil.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "ui/textfunc.h"

namespace {

constexpr uint32_t kNodeReserve = 8192;
constexpr uint16_t kOutOfMemory = 1, kInvalidPath = 2, kNoMoreFiles = 18;
// Internal: the part is full (not an error).
constexpr uint16_t kPartFull = 0xFFFF;
// Every entry but volume labels: directories to enter, files of every kind
// to watch for.
constexpr uint8_t kScanAttributes = kAttrDirectory | kAttrHidden | kAttrSystem | kAttrReadOnly | kAttrArchive;
constexpr uint8_t kWatchedAttributes = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
constexpr int kMaxWatched = 8;
constexpr int kMaxDepth = 34;  // directory levels a 67-character path can hold

// A name in the 11 characters of a directory entry, wildcards expanded as
// DOS expands them: "*" fills the rest of its part with "?", characters
// after it in that part are ignored, the name is cut at 8 and the
// extension at 3.
struct EntryName {
    uint8_t c[11];
};

EntryName ToEntryName(const String255& text) {
    EntryName n;
    for (uint8_t& ch : n.c) ch = ' ';
    int i = 1, at = 0;
    for (int part = 0; part < 2; ++part) {
        int width = part == 0 ? 8 : 3, filled = 0;
        bool star = false;
        while (i <= text.Length() && (part == 1 || text.At(i) != '.')) {
            uint8_t ch = UpCaseChar(text.At(i++));
            if (star) continue;
            if (ch == '*') {
                star = true;
                while (filled < width) n.c[at + filled++] = '?';
            } else if (filled < width) {
                n.c[at + filled++] = ch;
            }
        }
        if (part == 0 && i <= text.Length()) ++i;  // the dot
        at += width;
    }
    return n;
}

bool Matches(const EntryName& pattern, const EntryName& name) {
    for (int k = 0; k < 11; ++k)
        if (pattern.c[k] != '?' && pattern.c[k] != name.c[k]) return false;
    return true;
}

struct Watch {
    ShortString<12> pattern;
    EntryName wanted;
    bool found = false;
    int node = 0;           // the number of the node holding the match
    ShortString<67> dir;    // its path, with trailing backslash
    ShortString<12> name;   // the matching file
};

// A node the scan was inside when the part filled up.
struct Unfinished {
    DirNode* node;
    int number;
};

struct Tree {
    bool begun = false;
    DirNode* root = nullptr;   // kept from Begin to Free
    DirNode* first = nullptr;  // the nodes of the current part
    DirNode* last = nullptr;
    int nodes = 0;             // of the current part, numbered from 0 in tree order
    bool scanned = false;      // a part has been scanned completely or up to the heap's limit
    bool more = false;         // a part is still to come after the current one
    // Where the current part starts: nothing yet (the root's part), or an
    // entry of a directory.
    bool resume = false;
    ShortString<67> resumeDir;
    ShortString<12> resumeEntry;
    // Where the part being scanned stopped.
    ShortString<67> stopDir;
    ShortString<12> stopEntry;
    Unfinished unfinished[kMaxDepth];
    int unfinishedCount = 0;
};

Tree tree;
Watch watches[kMaxWatched];
int watchCount = 0;

void FreePart() {
    DirNode* n = tree.first;
    while (n) {
        DirNode* next = n->next;
        if (n != tree.root) HeapDelete(n);
        n = next;
    }
    tree.first = tree.last = nullptr;
    tree.nodes = 0;
    tree.unfinishedCount = 0;
    for (int i = 0; i < watchCount; ++i) watches[i].found = false;
}

int Append(DirNode* n) {
    n->prev = tree.last;
    n->next = nullptr;
    if (tree.last) {
        tree.last->next = n;
    } else {
        tree.first = n;
    }
    tree.last = n;
    return tree.nodes++;
}

bool IsRoot(const ShortString<67>& dir) { return dir.Length() >= 1 && dir.At(dir.Length()) == '\\'; }

// The directory holding `dir`, and `dir`'s own name in it.
void SplitLast(const ShortString<67>& dir, ShortString<67>& parent, ShortString<12>& name) {
    int cut = dir.Length();
    while (cut >= 1 && dir.At(cut) != '\\') --cut;
    name.Assign(dir.Data() + cut, dir.Length() - cut);
    // "C:\A\B" -> "C:\A"; "C:\A" -> "C:\" (the root keeps its backslash).
    bool rootBackslash = cut >= 1 && (cut == 1 || dir.At(cut - 1) == ':');
    parent.Assign(dir.Data(), rootBackslash ? cut : cut - 1);
}

// A file of node `number` (whose path is `dir`) against the watched names.
void Note(int number, const ShortString<67>& dir, const ShortString<12>& name) {
    EntryName entry = ToEntryName(name);
    for (int i = 0; i < watchCount; ++i) {
        Watch& w = watches[i];
        if ((w.found && w.node <= number) || !Matches(w.wanted, entry)) continue;
        w.found = true;
        w.node = number;
        w.dir = AddTrailingBackslash(dir);
        w.name = name;
    }
}

// Scans the entries of `dir` depth-first. `node` is the directory's node
// when it belongs to the current part (its files are watched), else null.
// With `from` set, the entries before it are skipped, and `from` itself
// too unless `inclusive`.
uint16_t ScanDirectory(const ShortString<67>& dir, DirNode* node, int number, const ShortString<12>* from,
                       bool inclusive) {
    String255 pattern = AddTrailingBackslash(dir);
    pattern.Append("*.*");
    char p[80];
    ShortString<79>(pattern).ToCString(p, sizeof p);
    DosSearchRec rec;
    uint16_t e = DosFindFirst(p, kScanAttributes, rec);
    bool skipping = from != nullptr;
    uint16_t result = 0;
    while (e == 0) {
        ShortString<12> name(rec.name);
        if (skipping) {
            bool here = name == *from;
            if (here) skipping = false;
            if (!here || !inclusive) {
                e = DosFindNext(rec);
                continue;
            }
        }
        if (HeapMaxAvail() < kNodeReserve) {
            tree.stopDir = dir;
            tree.stopEntry = name;
            result = kPartFull;
            break;
        }
        bool directory = (rec.attributes & kAttrDirectory) != 0;
        if (!directory && node && watchCount > 0 && (rec.attributes & ~kWatchedAttributes) == 0)
            Note(number, dir, name);
        // A directory too deep for a DOS path cannot be searched.
        if (rec.attributes == kAttrDirectory && !(name == ".") && !(name == "..") &&
            int(pattern.Length()) - 3 + name.Length() <= 67) {
            String255 path = AddTrailingBackslash(dir) + name;
            DirNode* n = HeapNew<DirNode>();
            if (!n) return kOutOfMemory;
            n->path = path;
            int childNumber = Append(n);
            result = ScanDirectory(n->path, n, childNumber, nullptr, false);
            if (result != 0) break;
        }
        e = DosFindNext(rec);
    }
    if (result == kPartFull) {
        if (node && tree.unfinishedCount < kMaxDepth) tree.unfinished[tree.unfinishedCount++] = {node, number};
        return result;
    }
    if (result != 0) return result;
    return e == kNoMoreFiles ? 0 : e;
}

// The part that starts at the resume point: the rest of its directory, then
// the rest of each ancestor (all of them nodes of earlier parts).
uint16_t ScanFromResumePoint() {
    uint16_t r = ScanDirectory(tree.resumeDir, nullptr, 0, &tree.resumeEntry, true);
    ShortString<67> child = tree.resumeDir;
    while (r == 0 && !IsRoot(child)) {
        ShortString<67> parent;
        ShortString<12> name;
        SplitLast(child, parent, name);
        r = ScanDirectory(parent, nullptr, 0, &name, false);
        child = parent;
    }
    return r;
}

// The first match of `pattern` in `dir`, by DOS.
bool SearchOne(const ShortString<67>& dir, ShortString<12>& pattern, uint8_t attributes) {
    String255 search = AddTrailingBackslash(dir) + pattern;
    char p[80];
    ShortString<79>(search).ToCString(p, sizeof p);
    DosSearchRec rec;
    if (DosFindFirst(p, attributes, rec) != 0) return false;
    pattern = rec.name;
    return true;
}

// A watched name's answer: what the scan noted, unless a directory it did
// not finish comes earlier in tree order and holds a match.
ShortString<67> WatchedAnswer(const Watch& w, ShortString<12>& pattern) {
    for (int k = tree.unfinishedCount - 1; k >= 0; --k) {  // the outermost (earliest) first
        const Unfinished& u = tree.unfinished[k];
        if (w.found && u.number > w.node) continue;
        ShortString<12> found = pattern;
        if (SearchOne(u.node->path, found, kWatchedAttributes)) {
            pattern = found;
            return AddTrailingBackslash(u.node->path);
        }
    }
    if (!w.found) return ShortString<67>();
    pattern = w.name;
    return w.dir;
}

}  // namespace

uint16_t BeginDirectoryTree(const String255& root) {
    FreeDirectoryTree();
    ShortString<67> path = UpperCase(root);
    if (!IsValidPath(path)) return kInvalidPath;
    if (HeapMaxAvail() < kNodeReserve) return kOutOfMemory;
    DirNode* n = HeapNew<DirNode>();
    if (!n) return kOutOfMemory;
    n->path = path;
    tree = Tree{};
    tree.begun = true;
    tree.root = n;
    return 0;
}

uint16_t ScanDirectoryTree() {
    if (!tree.begun) return kInvalidPath;
    if (tree.scanned) {
        // The next part: it starts where the current one stopped.
        if (!tree.more) {
            FreePart();
            tree.scanned = false;
            return 0;
        }
        tree.resume = true;
        tree.resumeDir = tree.stopDir;
        tree.resumeEntry = tree.stopEntry;
    }
    FreePart();
    tree.scanned = false;
    tree.more = false;
    uint16_t r;
    if (tree.resume) {
        r = ScanFromResumePoint();
    } else {
        int number = Append(tree.root);
        r = ScanDirectory(tree.root->path, tree.root, number, nullptr, false);
    }
    if (r == kPartFull) {
        // A part that holds no directory would never get further.
        if (tree.first == nullptr) return kOutOfMemory;
        tree.more = true;
        r = 0;
    }
    if (r != 0) return r;
    tree.scanned = true;
    return 0;
}

bool DirectoryTreeHasMore() { return tree.more; }

const DirNode* FirstDirNode() { return tree.first; }

ShortString<67> FindInDirectoryTree(ShortString<12>& pattern, uint8_t attributes) {
    if (tree.scanned && attributes == kWatchedAttributes)
        for (int i = 0; i < watchCount; ++i)
            if (watches[i].pattern == pattern) return WatchedAnswer(watches[i], pattern);
    for (DirNode* n = tree.first; n; n = n->next)
        if (SearchOne(n->path, pattern, attributes)) return AddTrailingBackslash(n->path);
    return ShortString<67>();
}

void WatchInDirectoryTree(const ShortString<12>* patterns, int count) {
    watchCount = count < kMaxWatched ? count : kMaxWatched;
    for (int i = 0; i < watchCount; ++i) {
        watches[i] = Watch{};
        watches[i].pattern = patterns[i];
        watches[i].wanted = ToEntryName(patterns[i]);
    }
}

void FreeDirectoryTree() {
    if (!tree.begun) return;
    FreePart();
    HeapDelete(tree.root);
    tree = Tree{};
}
