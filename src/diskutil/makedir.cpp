// Making a directory path level by level.
#include "diskutil/diskutil.h"
#include "diskutil/remember.h"
#include "platform/dos.h"
#include "ui/textfunc.h"

using namespace diskutil_detail;

namespace {

constexpr uint16_t kBadCharacter = 1, kPathNotFound = 3;

// Makes the directory `prefix` unless it exists already.
uint16_t MakeLevel(const String255& prefix, const char* restoreOnPathDrive) {
    if (!IsValidPath(prefix)) return kPathNotFound;
    char p[80];
    ShortString<79>(prefix).ToCString(p, sizeof p);
    if (DosMakeDirectory(p) == 0) return 0;
    uint16_t e = DosChangeDirectory(p);
    if (e == 0) DosChangeDirectory(restoreOnPathDrive);
    return e;
}

}  // namespace

uint16_t MakeDirectoryPath(const String255& path) {
    ShortString<67> target = path;
    RememberedDirectories remembered;
    if (uint16_t e = Remember(target, remembered, true)) return e;

    String255 prefix;
    uint16_t result = 0;
    int i = 1;
    while (i <= target.Length() && result == 0) {
        uint8_t c = UpCaseChar(target.At(i));
        if (c == '\\') {
            prefix.Append(c);
            ++i;
            continue;
        }
        if (!IsValidFileNameChar(c)) {
            result = kBadCharacter;
            break;
        }
        while (i <= target.Length() && IsValidFileNameChar(UpCaseChar(target.At(i)))) prefix.Append(UpCaseChar(target.At(i++)));
        if (i <= target.Length() && target.At(i) == ':') {
            prefix.Append(':');  // a drive name: nothing to make
            ++i;
            continue;
        }
        result = MakeLevel(prefix, remembered.onPathDrive);
    }
    Restore(remembered);
    return result;
}
