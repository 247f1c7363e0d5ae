// The directory tree of one drive, in parts when the heap cannot hold it
// whole.
//
// A part is scanned depth-first from where the previous one stopped. The
// scan stops, as the heap rule says, at the entry it was about to look at
// when less than 8,192 bytes remain; that entry and its directory are the
// resume point. The next part starts at that entry (taking it and the rest
// of its directory) and then climbs: in each ancestor it takes the entries
// after the child it came from, up to the root. Siblings come in the order
// DOS lists them every time, so the parts together are the pre-order of the
// whole tree.
#include "diskutil/diskutil.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "ui/textfunc.h"

namespace {

constexpr uint32_t kNodeReserve = 8192;
constexpr uint16_t kOutOfMemory = 1, kInvalidPath = 2, kNoMoreFiles = 18;
// Internal: the part is full (not an error).
constexpr uint16_t kPartFull = 0xFFFF;

struct Tree {
    bool begun = false;
    DirNode* root = nullptr;   // kept from Begin to Free
    DirNode* first = nullptr;  // the nodes of the current part
    DirNode* last = nullptr;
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
};

Tree tree;

void FreePart() {
    DirNode* n = tree.first;
    while (n) {
        DirNode* next = n->next;
        if (n != tree.root) HeapDelete(n);
        n = next;
    }
    tree.first = tree.last = nullptr;
}

void Append(DirNode* n) {
    n->prev = tree.last;
    n->next = nullptr;
    if (tree.last) {
        tree.last->next = n;
    } else {
        tree.first = n;
    }
    tree.last = n;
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

// Scans the entries of `dir` depth-first. With `from` set, the entries
// before it are skipped, and `from` itself too unless `inclusive`.
uint16_t ScanDirectory(const ShortString<67>& dir, const ShortString<12>* from, bool inclusive) {
    String255 pattern = AddTrailingBackslash(dir);
    pattern.Append("*.*");
    char p[80];
    ShortString<79>(pattern).ToCString(p, sizeof p);
    DosSearchRec rec;
    uint16_t e = DosFindFirst(p, kAttrDirectory, rec);
    bool skipping = from != nullptr;
    while (e == 0) {
        ShortString<12> name(rec.name);
        if (skipping) {
            if (name == *from) {
                skipping = false;
                if (!inclusive) {
                    e = DosFindNext(rec);
                    continue;
                }
            } else {
                e = DosFindNext(rec);
                continue;
            }
        }
        if (HeapMaxAvail() < kNodeReserve) {
            tree.stopDir = dir;
            tree.stopEntry = name;
            return kPartFull;
        }
        String255 path = AddTrailingBackslash(dir) + name;
        // A directory too deep for a DOS path cannot be searched.
        if (rec.attributes == kAttrDirectory && !(name == ".") && !(name == "..") && path.Length() <= 67) {
            DirNode* n = HeapNew<DirNode>();
            if (!n) return kOutOfMemory;
            n->path = path;
            Append(n);
            if (uint16_t r = ScanDirectory(n->path, nullptr, false)) return r;
        }
        e = DosFindNext(rec);
    }
    return e == kNoMoreFiles ? 0 : e;
}

// The part that starts at the resume point: the rest of its directory, then
// the rest of each ancestor.
uint16_t ScanFromResumePoint() {
    uint16_t r = ScanDirectory(tree.resumeDir, &tree.resumeEntry, true);
    ShortString<67> child = tree.resumeDir;
    while (r == 0 && !IsRoot(child)) {
        ShortString<67> parent;
        ShortString<12> name;
        SplitLast(child, parent, name);
        r = ScanDirectory(parent, &name, false);
        child = parent;
    }
    return r;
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
        Append(tree.root);
        r = ScanDirectory(tree.root->path, nullptr, false);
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
    for (DirNode* n = tree.first; n; n = n->next) {
        String255 search = AddTrailingBackslash(n->path) + pattern;
        char p[80];
        ShortString<79>(search).ToCString(p, sizeof p);
        DosSearchRec rec;
        if (DosFindFirst(p, attributes, rec) == 0) {
            pattern = rec.name;
            return AddTrailingBackslash(n->path);
        }
    }
    return ShortString<67>();
}

void FreeDirectoryTree() {
    if (!tree.begun) return;
    FreePart();
    HeapDelete(tree.root);
    tree = Tree{};
}
