// The driver search: from the cheapest place to the dearest, stopping as
// soon as every role is located. Pattern lines, the directories the user
// typed, the paths written in the pattern lines, the DOS PATH and at last
// every directory of every hard drive.
#include <initializer_list>

#include "diskutil/diskutil.h"
#include "errors/checkedfile.h"
#include "errors/ioerror.h"
#include "install/boxes.h"
#include "install/driversearch.h"
#include "install/state.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

constexpr uint8_t kStatusRow = 21;
constexpr uint8_t kDriverAttributes = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

bool AllLocated() {
    for (const DriverRole& r : driverRoles)
        if (!r.located) return false;
    return true;
}

bool AnyToBeSearched() {
    for (const DriverRole& r : driverRoles)
        if (ToBeSearched(r)) return true;
    return false;
}

// The file matching `dir` + the role's name, found by DOS; false when none.
bool FindIn(const String255& dir, const DriverRole& r, ShortString<12>& found) {
    String255 pattern = dir + r.name;
    if (pattern.Length() > 79) return false;
    char p[80];
    ShortString<79>(pattern).ToCString(p, sizeof p);
    DosSearchRec rec;
    if (DosFindFirst(p, kDriverAttributes, rec) != 0) return false;
    found = rec.name;
    return true;
}

// Takes the first match in `dir` for every role still to be searched.
void SearchDirectory(const String255& dir) {
    for (uint8_t i = 0; i < kRoleCount; ++i) {
        ShortString<12> found;
        if (ToBeSearched(driverRoles[i]) && FindIn(dir, driverRoles[i], found))
            BuildDeviceLine(i, dir + found, dir, found);
    }
}

void SearchTypedDirectories() {
    ShowStatus(kStatusRow, "Searching user-specfied paths ...");
    for (uint8_t i = 0; i < kRoleCount; ++i) {
        DriverRole& r = driverRoles[i];
        ShortString<12> found;
        if (ToBeSearched(r) && !r.dir.Empty() && FindIn(r.dir, r, found)) BuildDeviceLine(i, r.dir + found, r.dir, found);
    }
    PopScreenRect();
}

void SearchSystemFiles() {
    ShowStatus(kStatusRow, "Searching system files ...");
    for (uint8_t i = 0; i < kRoleCount; ++i) {
        DriverRole& r = driverRoles[i];
        if (!ToBeSearched(r)) continue;
        String255 path = ExtractDriverPath(NamePart(r.name), r.line ? r.line->text : ShortString<255>());
        r.deviceLine = path;
        if (!path.Empty() && CheckedFileExists(path) == 0) BuildDeviceLine(i, path, DirPart(path), NameExtPart(path));
    }
    PopScreenRect();
}

void SearchDosPath() {
    char value[256];
    GetEnvironmentValue("PATH", value, sizeof value);
    String255 list(value);
    if (list.Empty()) return;
    int start = 1;
    while (AnyToBeSearched()) {
        int end = start;
        while (end <= list.Length() && list.At(end) != ';') ++end;
        // An empty element stands for the current directory.
        String255 element = Trim(SubString(list, start, end - start));
        if (element == " ") element.Clear();
        if (!element.Empty()) element = AddTrailingBackslash(element);
        ShowStatus(kStatusRow, ShortenPath(PadCenter(element + " ...", ' ', 39), 60), "",
                   " Searching DOS PATH for device drivers ");
        SearchDirectory(element);
        PopScreenRect();
        if (end > list.Length()) break;
        start = end + 1;
    }
}

// One drive's tree, part by part.
void SearchDrive(uint8_t letter) {
    String255 drive;
    drive.Append(letter).Append(":");
    ShowStatus(kStatusRow, "Searching " + drive + " for device drivers ...");
    while (BeginDirectoryTree(drive + "\\") != 0)
        IoErrorHandler("Could not initialize drive " + drive + " structure.");
    do {
        // The scan notes the drivers still wanted as it lists each directory.
        ShortString<12> wanted[kRoleCount];
        int count = 0;
        for (const DriverRole& r : driverRoles)
            if (ToBeSearched(r)) wanted[count++] = r.name;
        WatchInDirectoryTree(wanted, count);
        while (ScanDirectoryTree() != 0) IoErrorHandler("Could not scan drive " + drive + " structure.");
        for (uint8_t i = 0; i < kRoleCount; ++i) {
            DriverRole& r = driverRoles[i];
            if (!ToBeSearched(r)) continue;
            ShortString<12> name = r.name;
            ShortString<67> dir = FindInDirectoryTree(name, kDriverAttributes);
            if (!dir.Empty()) BuildDeviceLine(i, dir + name, dir, name);
        }
    } while (AnyToBeSearched() && DirectoryTreeHasMore());
    WatchInDirectoryTree(nullptr, 0);
    FreeDirectoryTree();
    PopScreenRect();
}

}  // namespace

void ScanPatternLines() {
    for (PatternLine* head : {configLines, autoexecLines}) {
        for (PatternLine* n = head->next; n; n = n->next) {
            if (AllLocated()) return;
            String255 t = UpperCase(Trim(n->text));
            if (SubString(t, 1, 3) == "REM") continue;
            for (DriverRole& r : driverRoles) {
                if (r.lineFound) continue;
                String255 base = NamePart(r.name);
                if (!base.Empty() && IsWholeWord(base, t)) {
                    r.lineFound = true;
                    r.line = n;
                }
            }
        }
    }
}

void InsertDriverLines() {
    PatternLine* anchor = configLines;
    if (driverRoles[kRoleXms].lineFound) {
        anchor = driverRoles[kRoleXms].line;
    } else if (driverRoles[kRoleEms].lineFound && hardwareEms) {
        anchor = driverRoles[kRoleEms].line;
    }
    for (DriverRole& r : driverRoles) {
        if (r.lineFound) continue;
        r.line = NewPatternLine(anchor, "", 'C');
        anchor = r.line;
    }
}

void SearchDrivers() {
    PushHelpContext(0);
    ScanPatternLines();
    InsertDriverLines();
    for (DriverRole& r : driverRoles) {
        if (r.memoryOk || r.name == kNotApplicable) continue;
        r.name = kNoMemory;
        r.usesXms = r.usesEms = r.usesConventional = false;
        r.switchXms.Clear();
        r.switchEms.Clear();
        r.switchConventional.Clear();
    }
    SearchTypedDirectories();
    if (!AllLocated()) SearchSystemFiles();
    if (!AllLocated()) SearchDosPath();
    if (!AllLocated())
        for (int i = 1; i <= hardDrives.Length() && AnyToBeSearched(); ++i) SearchDrive(hardDrives.At(i));
    PopHelpContext();
}
