// Whether a file or a directory exists, without disturbing the current
// directories.
#include <cstring>

#include "diskutil/diskutil.h"
#include "diskutil/remember.h"
#include "errors/checkedfile.h"
#include "platform/dos.h"

using namespace diskutil_detail;

uint16_t diskutil_detail::RememberDirectory(uint8_t letter, char out[80]) {
    char dir[65];
    if (uint16_t e = DosGetCurrentDirectory(DriveNumber(letter), dir)) return e;
    out[0] = char(letter);
    out[1] = ':';
    out[2] = '\\';
    size_t n = std::strlen(dir);
    if (n > 76) n = 76;
    std::memcpy(out + 3, dir, n);
    out[3 + n] = 0;
    return 0;
}

uint8_t diskutil_detail::CurrentDriveLetter() { return uint8_t('A' + DosCurrentDisk()); }

uint16_t diskutil_detail::Remember(const String255& path, RememberedDirectories& r, bool needPathDrive) {
    uint8_t currentLetter = CurrentDriveLetter();
    uint8_t pathLetter = DriveOfPath(path);
    if (pathLetter == 0) pathLetter = currentLetter;
    if (uint16_t e = RememberDirectory(currentLetter, r.current)) return e;
    uint16_t e = RememberDirectory(pathLetter, r.onPathDrive);
    r.pathDriveKnown = e == 0;
    return needPathDrive ? e : 0;
}

void diskutil_detail::Restore(const RememberedDirectories& r) {
    if (r.pathDriveKnown) DosChangeDirectory(r.onPathDrive);
    DosChangeDirectory(r.current);
}

uint16_t FileExists(const String255& path) {
    char p[80];
    ShortString<79>(path).ToCString(p, sizeof p);
    fileMode = kOpenRead;
    DosHandle h = 0;
    uint16_t e = DosOpen(p, DosOpenMode(fileMode), h);
    if (e == 0) e = DosClose(h);
    fileMode = kOpenReadWrite;
    return e;
}

uint16_t DirectoryExists(const String255& path) {
    ShortString<67> dir = path;
    RememberedDirectories remembered;
    if (uint16_t e = Remember(dir, remembered, false)) return e;
    char p[80];
    dir.ToCString(p, sizeof p);
    uint16_t result = DosChangeDirectory(p);
    Restore(remembered);
    return result;
}
