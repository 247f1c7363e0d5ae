// From a pattern line to a driver's path, and from a found driver to its
// device line.
#include "install/drivers.h"
#include "install/state.h"
#include "ui/textfunc.h"

namespace {

constexpr int32_t kEmsLimitKb = 32768, kEmsReserveKb = 384, kRamDriveLimitKb = 4096, kDiskCacheLimitKb = 8192;

int32_t Smaller(int32_t a, int32_t b) { return a < b ? a : b; }

// Appends a size (and its switch) to the role's device line; the size of a
// custom driver is the user's to add.
void AppendSize(DriverRole& r, const String255& text) {
    r.located = true;
    if (!r.custom) r.deviceLine.Append(text);
}

// The RAM drive and the disk cache: as much as the limit from XMS, else
// from EMS, else 64 KB of conventional memory.
void AppendBufferSize(DriverRole& r, int32_t limit) {
    if (memXmsKb != 0) {
        AppendSize(r, " " + IntToStr(Smaller(memXmsKb, limit)) + r.switchXms);
    } else if (memEmsKb != 0) {
        AppendSize(r, " " + IntToStr(Smaller(memEmsKb, limit)) + r.switchEms);
    } else {
        AppendSize(r, " 64" + r.switchConventional);
    }
}

}  // namespace

bool IsWholeWord(const String255& word, const String255& text) {
    int p = NthOccurrence(word, text, 1);
    if (p == 0 || word.Empty()) return false;
    if (p > 1 && IsValidFileNameChar(text.At(p - 1))) return false;
    int after = p + word.Length();
    if (after <= text.Length() && IsValidFileNameChar(text.At(after))) return false;
    return true;
}

String255 ExtractDriverPath(const String255& baseName, const String255& lineText) {
    String255 base = UpperCase(SubString(baseName, 1, 8));
    String255 text = UpperCase(SubString(lineText, 1, 127));
    if (base.Empty() || text.Empty() || !IsWholeWord(base, text)) return String255();
    int p = NthOccurrence(base, text, CountOccurrences(base, text));
    String255 path = base;
    int after = p + base.Length();
    if (after < text.Length() && text.At(after) == '.') {
        path.Append('.');
        for (int i = after + 1; i <= text.Length() && i <= after + 3 && IsValidFileNameChar(text.At(i)); ++i)
            path.Append(text.At(i));
    }
    for (int i = p - 1; i >= 1; --i) {
        uint8_t c = text.At(i);
        if (IsValidFileNameChar(c) || c == '\\') {
            path = SubString(text, i, 1) + path;
            continue;
        }
        if (c == ':') {
            path = ":" + path;
            if (i > 1 && text.At(i - 1) >= 'A' && text.At(i - 1) <= 'Z') path = SubString(text, i - 1, 1) + path;
        }
        break;
    }
    return IsValidFilePath(path) ? path : String255();
}

void BuildDeviceLine(uint8_t role, const String255& fullPath, const String255& dir, const String255& fileName) {
    DriverRole& r = driverRoles[role];
    r.deviceLine = fullPath;
    r.dir = dir;
    r.name = fileName;
    if (r.line && r.line->source == 'C') r.deviceLine = "DEVICE=" + r.deviceLine;
    const int32_t x = memXmsKb, e = memEmsKb;
    switch (role) {
        case kRoleXms:
            if (x != 0) r.located = true;
            break;
        case kRoleEms:
            if (x > kEmsReserveKb) {
                int32_t size = (Smaller(x, kEmsLimitKb) - kEmsReserveKb) / 16 * 16;
                AppendSize(r, " " + IntToStr(size));
            } else if (e != 0) {
                AppendSize(r, " " + IntToStr(e));
            }
            break;
        case kRoleRam: AppendBufferSize(r, kRamDriveLimitKb); break;
        case kRoleDisk: AppendBufferSize(r, kDiskCacheLimitKb); break;
        default: break;
    }
    if (r.memoryOk && r.custom) r.located = true;
}
