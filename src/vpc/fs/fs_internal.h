// Pieces of the DOS file layer shared by its modules: 8.3 names, packed
// times, drive checks, directory listings, path lookup, the attribute store
// and free-space accounting.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "vpc/fs/dosfs.h"
#include "vpc/machine/machine.h"

namespace vpc::fs {

// DOS error numbers used by the file layer.
constexpr uint16_t kErrInvalidFunction = 1;
constexpr uint16_t kErrFileNotFound = 2;
constexpr uint16_t kErrPathNotFound = 3;
constexpr uint16_t kErrTooManyOpen = 4;
constexpr uint16_t kErrAccessDenied = 5;
constexpr uint16_t kErrInvalidHandle = 6;
constexpr uint16_t kErrInvalidAccess = 12;
constexpr uint16_t kErrInvalidDrive = 15;
constexpr uint16_t kErrCurrentDirectory = 16;
constexpr uint16_t kErrNotSameDevice = 17;
constexpr uint16_t kErrNoMoreFiles = 18;
// No room on the host disk where no short count can say so (dos.h).
constexpr uint16_t kErrDiskFull = 101;
constexpr uint16_t kErrWriteProtected = 150;
constexpr uint16_t kErrNotReady = 152;
constexpr uint16_t kErrWriteFault = 160;
constexpr uint16_t kErrReadFault = 161;

constexpr uint8_t kAttrRO = 0x01, kAttrH = 0x02, kAttrS = 0x04, kAttrVol = 0x08, kAttrDir = 0x10,
                  kAttrA = 0x20;

// ---- Names --------------------------------------------------------------------

// A name as DOS keeps it in a directory entry: 8 name and 3 extension
// characters, blank-filled ("CONFIG  SYS"); "." and ".." as ".          ".
using Fcb = std::array<char, 11>;

enum class NameState : uint8_t { Ok, Wildcard, Invalid };

bool IsNameChar(uint8_t c);  // a DOS file-name character (upper-case letters)
// One path component as DOS reads it: upper-cased, cut at 8.3. Wildcards
// are expanded into "?" (a "*" fills the rest of its part).
NameState ParseComponent(const char* text, size_t length, Fcb& out);
// A host name that is exactly a valid 8.3 name (any case).
bool HostNameToFcb(const char* name, Fcb& out);
std::string FcbToString(const Fcb& name);  // "NAME.EXT", "NAME", "." or ".."

// The character devices DOS finds under their names in every folder,
// whatever the extension: NUL, CON, AUX (and COM1 to COM4), PRN (and LPT1
// to LPT3), CLOCK$. No host file of such a name is ever seen.
enum class DeviceKind : uint8_t { None, Nul, Con, Aux, Prn, Clock };
DeviceKind DeviceNamed(const Fcb& name);
const char* DeviceName(DeviceKind kind);  // "NUL", "CON", ...
bool FcbMatches(const Fcb& pattern, const Fcb& name);
Fcb DotFcb(int dots);  // "." (1) or ".." (2)

// ---- Packed date and time ----------------------------------------------------------

uint32_t PackDosTime(time_t t);          // time in the low word, date in the high word
time_t UnpackDosTime(uint32_t packed);
uint32_t DosNowPacked();                 // the PC's current date and time
void HostTimes(uint32_t packed, timespec times[2]);  // both the access and the change time
bool SetHostTime(int fd, uint32_t packed, const std::string& hostPath);
bool SetHostPathTime(const std::string& hostPath, uint32_t packed);

// A DOS directory keeps its date and time while entries come and go in it
// (DIR shows the time it was made); a host folder's modification time
// changes with every entry. FolderTimeKeeper holds the time of the folder
// that contains `hostPath` across a change of that folder's entries. A
// drive's root has no date that DOS shows: its time is left to the host,
// unless the folder is also a directory inside another drive's folder.
class FolderTimeKeeper {
public:
    explicit FolderTimeKeeper(const std::string& hostPath);
    ~FolderTimeKeeper();
    FolderTimeKeeper(const FolderTimeKeeper&) = delete;
    FolderTimeKeeper& operator=(const FolderTimeKeeper&) = delete;

private:
    std::string folder_;
    struct timespec times_[2] = {};
    bool known_ = false;
};

// ---- Drives ---------------------------------------------------------------------------

bool DriveExists(uint8_t drive);                 // configured (0 = A)
const DriveConfig& Config(uint8_t drive);
DriveRuntime& Runtime(uint8_t drive);
uint16_t DriveReady(uint8_t drive);              // 0, 15, 152
// DriveReady without the look at the host folder: for callers that reach
// the folder anyway (and call DriveReady when that fails).
uint16_t DriveStateReady(uint8_t drive);
bool WriteProtected(uint8_t drive);
// Whether `hostFolder` is a directory DOS shows a date for: not the root
// of a drive or diskette, or one that is also a folder inside another's.
bool DatedFolder(const std::string& hostFolder);
std::string DriveRoot(uint8_t drive);            // host folder, no trailing slash
// The named diskette that is a diskette drive's current one; null for a
// hard drive and for a drive's own folder of an in-process test PC.
const DisketteConfig* Medium(uint8_t drive);

// Free space: -1 when the host's figure applies.
int64_t ConfiguredFree(uint8_t drive);
// Records that the drive's files grew by `delta` bytes (negative: shrank).
void ChargeSpace(uint8_t drive, int64_t delta);

// Host errno of a failed call to the DOS error that DOS would give.
uint16_t ErrnoToDos(int err);

// ---- Changes --------------------------------------------------------------------------

// Counts the changes of drive contents this process makes through the file
// layer, and the ends of child programs (which may have made some). Cached
// lookups and listings are trusted without asking the host again only while
// it stands still; changes made on the host behind the PC's back are seen
// when the host is asked again (at the next find-first of a directory).
uint64_t FsGeneration();
void NoteFsChange();

// ---- Directories and paths ----------------------------------------------------------

// A host entry DOS may see: a directory, or a regular file with one name
// (a file with further hard links may be a file outside the PC, and is
// treated as a link is: it is absent).
bool VisibleEntry(const struct stat& st);

struct Entry {
    Fcb name{};
    std::string hostName;
    struct stat st {};
    bool IsDirectory() const { return S_ISDIR(st.st_mode); }
};

// The visible entries of a host directory ("." and ".." left out), in name
// order. False when the directory cannot be read.
bool ListDirectory(const std::string& hostDir, std::vector<Entry>& out);
// The host names of the folders among them, as ListDirectory would list
// them, without looking at each file; in `unseen`, when given, the names
// DOS does not see at all (the stand-in's own files among them).
bool ListFolders(const std::string& hostDir, std::vector<std::string>& out,
                 std::vector<std::string>* unseen = nullptr);
// The visible entry called `name` in `hostDir`; `folder`, when given, is
// the folder's host status as just read (a name that is not there then
// needs no new listing of a folder that has not changed);
// `upperCaseLookedAt`: FindUpperCase found nothing just before.
bool FindEntry(const std::string& hostDir, const Fcb& name, Entry& out, const struct stat* folder = nullptr,
               bool upperCaseLookedAt = false);
// The entry whose host name is `name` in upper case, when it is visible.
bool FindUpperCase(const std::string& hostDir, const Fcb& name, Entry& out);

struct Lookup {
    uint8_t drive = 0;
    std::vector<Fcb> dirs;        // directories from the root to the one holding the name
    std::string dirHost;          // host path of that directory
    bool hasName = false;         // false: the path names the directory itself
    NameState nameState = NameState::Invalid;
    Fcb name{};
    bool found = false;           // an entry called `name` exists (never with wildcards)
    DeviceKind device = DeviceKind::None;  // the name is a device's (then never found)
    Entry entry;

    // The directory's own host status, as the lookup found it. A file found
    // at a drive's root needs no look at the root: it is read when first
    // asked for.
    const struct stat& DirStat() const;
    const struct stat* DirStatIfKnown() const { return dirKnown_ ? &dirStat_ : nullptr; }
    void SetDirStat(const struct stat& st) {
        dirStat_ = st;
        dirKnown_ = true;
    }

    std::string DirRel() const;   // "ZORV\CONFIG", "" for the root
    std::string Rel() const;      // DirRel plus the name
    std::string HostPath() const; // of the found entry, or for a new one

private:
    mutable struct stat dirStat_ {};
    mutable bool dirKnown_ = false;
};

// Parses and resolves `path`: 0, 15 invalid drive, 152 not ready, 3 when the
// directory part is bad or missing. The final name is only parsed; callers
// decide what its state means.
uint16_t LookupPath(const char* path, Lookup& out);
// The drive a path names (its letter, else the current drive); 0xFF for a
// malformed letter.
uint8_t DriveOfPath(const char* path);
std::string JoinRel(const std::vector<Fcb>& dirs);

// ---- Attribute store ---------------------------------------------------------------------

// Hidden, system and archive bits (and read-only for directories) of the
// entry at `rel` on `drive`, defaults when none are stored.
uint8_t StoredAttributes(uint8_t drive, const std::string& rel, bool directory);
bool StoreAttributes(uint8_t drive, const std::string& rel, uint8_t bits, bool directory);
void ForgetAttributes(uint8_t drive, const std::string& rel);
// Moves the entry's record and, for a directory, those of everything below it.
void MoveAttributes(uint8_t drive, const std::string& from, const std::string& to);

// Full DOS attribute byte of a visible entry.
uint8_t AttributesOf(uint8_t drive, const std::string& rel, const struct stat& st);

// ---- Files ---------------------------------------------------------------------------------

// Closes every handle without touching the PC (a new PC powers on).
void DropAllHandles();

}  // namespace vpc::fs
