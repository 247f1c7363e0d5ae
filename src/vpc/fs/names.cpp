// 8.3 names and packed DOS dates and times.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>

#include "platform/dos.h"
#include "vpc/bios/calendar.h"
#include "vpc/fs/fs_internal.h"
#include "vpc/fs/hostops.h"

namespace vpc::fs {

bool IsNameChar(uint8_t c) {
    if (c >= '0' && c <= '9') return true;
    if (c >= '@' && c <= 'Z') return true;  // at sign and the letters
    if (c >= '#' && c <= ')') return true;  // # $ % & ' ( )
    switch (c) {
        case '!': case '-': case '^': case '_': case '`': case '{': case '}': case '~':
            return true;
        default:
            return false;
    }
}

namespace {

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c; }

// Fills one part (name or extension) of `out` from `text`, as DOS does:
// characters past the part's width are dropped, "*" fills the rest with "?".
NameState FillPart(const char* text, size_t length, char* out, size_t width) {
    NameState state = NameState::Ok;
    size_t n = 0;
    bool starred = false;
    for (size_t i = 0; i < length; ++i) {
        uint8_t c = Upper(uint8_t(text[i]));
        if (c == '*' || c == '?') {
            state = NameState::Wildcard;
            if (c == '*') starred = true;
            if (!starred && n < width) out[n++] = '?';
            continue;
        }
        if (!IsNameChar(c)) return NameState::Invalid;
        if (!starred && n < width) out[n++] = char(c);
    }
    if (starred)
        while (n < width) out[n++] = '?';
    return state;
}

}  // namespace

NameState ParseComponent(const char* text, size_t length, Fcb& out) {
    out.fill(' ');
    const char* dot = static_cast<const char*>(std::memchr(text, '.', length));
    size_t nameLength = dot ? size_t(dot - text) : length;
    if (nameLength == 0) return NameState::Invalid;
    NameState name = FillPart(text, nameLength, out.data(), 8);
    if (name == NameState::Invalid) return name;
    NameState ext = NameState::Ok;
    if (dot) {
        size_t extLength = length - nameLength - 1;
        if (std::memchr(dot + 1, '.', extLength)) return NameState::Invalid;
        ext = FillPart(dot + 1, extLength, out.data() + 8, 3);
        if (ext == NameState::Invalid) return ext;
    }
    return name == NameState::Wildcard || ext == NameState::Wildcard ? NameState::Wildcard : NameState::Ok;
}

bool HostNameToFcb(const char* name, Fcb& out) {
    size_t length = std::strlen(name);
    if (length == 0 || length > 12) return false;
    const char* dot = std::strchr(name, '.');
    size_t nameLength = dot ? size_t(dot - name) : length;
    size_t extLength = dot ? length - nameLength - 1 : 0;
    if (nameLength == 0 || nameLength > 8 || extLength > 3) return false;
    if (dot && extLength == 0) return false;  // "NAME." is not what DOS would call it
    out.fill(' ');
    for (size_t i = 0; i < length; ++i) {
        if (name + i == dot) continue;
        uint8_t c = Upper(uint8_t(name[i]));
        if (!IsNameChar(c)) return false;  // a second dot lands here too
        if (i < nameLength) {
            out[i] = char(c);
        } else {
            out[8 + (i - nameLength - 1)] = char(c);
        }
    }
    return true;
}

std::string FcbToString(const Fcb& name) {
    if (name[0] == '.') return name[1] == '.' ? ".." : ".";
    std::string s;
    for (int i = 0; i < 8 && name[i] != ' '; ++i) s += name[i];
    if (name[8] != ' ') {
        s += '.';
        for (int i = 8; i < 11 && name[i] != ' '; ++i) s += name[i];
    }
    return s;
}

namespace {

struct DeviceEntry {
    const char* name;
    DeviceKind kind;
};
constexpr DeviceEntry kDevices[] = {
    {"NUL", DeviceKind::Nul},  {"CON", DeviceKind::Con},  {"AUX", DeviceKind::Aux},  {"COM1", DeviceKind::Aux},
    {"COM2", DeviceKind::Aux}, {"COM3", DeviceKind::Aux}, {"COM4", DeviceKind::Aux}, {"PRN", DeviceKind::Prn},
    {"LPT1", DeviceKind::Prn}, {"LPT2", DeviceKind::Prn}, {"LPT3", DeviceKind::Prn}, {"CLOCK$", DeviceKind::Clock},
};

}  // namespace

DeviceKind DeviceNamed(const Fcb& name) {
    size_t length = 8;
    while (length > 0 && name[length - 1] == ' ') --length;
    for (const DeviceEntry& d : kDevices)
        if (std::strlen(d.name) == length && std::memcmp(d.name, name.data(), length) == 0) return d.kind;
    return DeviceKind::None;
}

const char* DeviceName(DeviceKind kind) {
    for (const DeviceEntry& d : kDevices)
        if (d.kind == kind) return d.name;
    return "";
}

bool FcbMatches(const Fcb& pattern, const Fcb& name) {
    for (int i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

Fcb DotFcb(int dots) {
    Fcb f;
    f.fill(' ');
    f[0] = '.';
    if (dots == 2) f[1] = '.';
    return f;
}

namespace {

constexpr int64_t kSecondsPerDay = 86400;

}  // namespace

uint32_t PackDosTime(time_t t) {
    int64_t days = FloorDiv(int64_t(t), kSecondsPerDay);
    int64_t seconds = int64_t(t) - days * kSecondsPerDay;
    Civil c = CivilFromDays(days);
    if (c.year < 1980) return (1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
    if (c.year > 2107) return uint32_t((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
    uint32_t date = uint32_t((c.year - 1980) << 9 | c.month << 5 | c.day);
    uint32_t time = uint32_t(seconds / 3600 << 11 | seconds / 60 % 60 << 5 | seconds % 60 / 2);
    return date << 16 | time;
}

time_t UnpackDosTime(uint32_t packed) {
    uint16_t date = uint16_t(packed >> 16), time = uint16_t(packed);
    int64_t days = DaysFromCivil(1980 + (date >> 9), (date >> 5) & 15, date & 31);
    return time_t(days * kSecondsPerDay + (time >> 11) * 3600 + ((time >> 5) & 63) * 60 + (time & 31) * 2);
}

uint32_t DosNowPacked() {
    DosDate d = DosGetDate();
    DosTime t = DosGetTime();
    uint32_t date = uint32_t((d.year - 1980) << 9 | d.month << 5 | d.day);
    uint32_t time = uint32_t(t.hours << 11 | t.minutes << 5 | t.seconds / 2);
    return date << 16 | time;
}

void HostTimes(uint32_t packed, timespec times[2]) {
    times[0] = times[1] = timespec{};
    times[0].tv_sec = times[1].tv_sec = UnpackDosTime(packed);
}

bool SetHostTime(int fd, uint32_t packed, const std::string& hostPath) {
    timespec times[2];
    HostTimes(packed, times);
    return host::SetTimes(fd, times, hostPath) == 0;
}

bool SetHostPathTime(const std::string& hostPath, uint32_t packed) {
    timespec times[2];
    HostTimes(packed, times);
    return host::SetTimesAt(hostPath, times) == 0;
}

FolderTimeKeeper::FolderTimeKeeper(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || slash == 0) return;
    folder_ = hostPath.substr(0, slash);
    if (!DatedFolder(folder_)) return;
    struct stat st {};
    if (lstat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    times_[0] = st.st_atim;
    times_[1] = st.st_mtim;
    known_ = true;
}

FolderTimeKeeper::~FolderTimeKeeper() {
    if (!known_) return;
    struct stat st {};
    if (lstat(folder_.c_str(), &st) == 0 && st.st_mtim.tv_sec == times_[1].tv_sec &&
        st.st_mtim.tv_nsec == times_[1].tv_nsec)
        return;
    host::SetTimesAt(folder_, times_);
}

}  // namespace vpc::fs
