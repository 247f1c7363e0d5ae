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
    uint8_t currentLetter = CurrentDriveLetter();
    uint8_t pathLetter = DriveOfPath(dir);
    if (pathLetter == 0) pathLetter = currentLetter;
    char current[80], onPathDrive[80];
    if (uint16_t e = RememberDirectory(currentLetter, current)) return e;
    bool pathDriveKnown = RememberDirectory(pathLetter, onPathDrive) == 0;

    char p[80];
    dir.ToCString(p, sizeof p);
    uint16_t result = DosChangeDirectory(p);
    if (pathDriveKnown) DosChangeDirectory(onPathDrive);
    DosChangeDirectory(current);
    return result;
}
