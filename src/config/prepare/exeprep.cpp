#include "config/prepare/exeprep.h"

#include <cstring>

#include "errors/checkedfile.h"
#include "errors/errortext.h"
#include "errors/ioerror.h"
#include "platform/dos.h"

constinit ColorScheme imageColorScheme = ShippedColorScheme();
constinit SetupBlock imageSetupBlock = ShippedSetupBlock();
constinit TimeStampBlock imageTimeStampBlock = ShippedTimeStampBlock();
constinit BindingBlock imageBindingBlock = ShippedBindingBlock();

namespace {

constexpr uint32_t kMarkerSize = 11;
constexpr uint32_t kChunk = 16384;

// Searches positions size-11 down to 1 for an 11-byte window that equals
// the marker as a ShortString (its length byte and that many bytes).
// `read(position, buffer, count)` fetches file bytes; false stops the
// search with -1.
template <typename Read>
int32_t ScanForMarker(const ShortString<10>& marker, uint32_t size, Read&& read) {
    if (size < kMarkerSize + 1) return 0;
    uint8_t want[kMarkerSize] = {};
    want[0] = uint8_t(marker.Length());
    std::memcpy(want + 1, marker.Data(), size_t(marker.Length()));
    const size_t compare = size_t(marker.Length()) + 1;

    static uint8_t buffer[kChunk + kMarkerSize];
    uint32_t high = size - kMarkerSize;  // highest position still to examine
    for (;;) {
        uint32_t low = high > kChunk ? high - kChunk + 1 : 1;
        if (!read(low, buffer, uint16_t(high - low + kMarkerSize))) return -1;
        for (uint32_t p = high + 1; p-- > low;) {
            const uint8_t* at = buffer + (p - low);
            if (at[0] == want[0] && std::memcmp(at, want, compare) == 0) return int32_t(p);
        }
        if (low == 1) return 0;
        high = low - 1;
    }
}

// The four images in the order they are written.
struct Images {
    SettingsBlockRef blocks[4];
};
Images ImageOrder(BindingBlock& b, TimeStampBlock& t, SetupBlock& s, ColorScheme& c) {
    return {{b.Ref(), t.Ref(), s.Ref(), c.Ref()}};
}

}  // namespace

int32_t FindBlockOffset(const ShortString<10>& marker, const String255& path) {
    RecordFile f;
    AssignFile(f, path);
    CheckedResetFile(f, 1);
    uint32_t size = 0;
    CheckedFileSize(f, size);
    int32_t found = 0;
    if (IoStatus == 0) {
        found = ScanForMarker(marker, size, [&](uint32_t position, uint8_t* buffer, uint16_t count) {
            CheckedSeek(f, int32_t(position));
            CheckedBlockRead(f, buffer, count);
            return IoStatus == 0;
        });
    }
    CheckedCloseFile(f);
    return found > 0 ? found : 0;
}

bool RecordExecutableSettings(const String255& path) {
    RecordFile f;
    AssignFile(f, path);
    CheckedResetFile(f, 1);
    uint32_t stamp = 0;
    CheckedGetFTime(f, stamp);
    Images images = ImageOrder(imageBindingBlock, imageTimeStampBlock, imageSetupBlock, imageColorScheme);
    for (SettingsBlockRef& block : images.blocks) {
        if (block.blockOffset() == 0) {
            int32_t offset = FindBlockOffset(block.blockMarker(), path);
            if (offset == 0) {
                CheckedCloseFile(f);
                return false;
            }
            block.setBlockOffset(offset);
        }
        CheckedSeek(f, block.blockOffset());
        CheckedBlockWrite(f, block.bytes, block.size);
    }
    CheckedSetFTime(f, stamp);
    CheckedCloseFile(f);
    return true;
}

bool PrepareZorvBlocks(const ExeAccess& exe, const TimeStampPair* stamps, String255& error) {
    BindingBlock binding = ShippedBindingBlock();
    TimeStampBlock times = ShippedTimeStampBlock();
    SetupBlock setup = ShippedSetupBlock();
    ColorScheme colors = ShippedColorScheme();
    if (stamps) {
        times.setConfigSysStamp(stamps->configSys);
        times.setAutoexecStamp(stamps->autoexecBat);
    }
    Images images = ImageOrder(binding, times, setup, colors);
    const char* names[4] = {"binding", "time-stamp", "setup", "colour"};
    for (int i = 0; i < 4; ++i) {
        SettingsBlockRef& block = images.blocks[i];
        int32_t offset = ScanForMarker(block.blockMarker(), exe.size, [&](uint32_t position, uint8_t* buffer, uint16_t count) {
            return exe.read(exe.context, position, buffer, count);
        });
        if (offset <= 0) {
            error = offset < 0 ? "the program file cannot be read" : "the program file has no ";
            if (offset == 0) {
                error.Append(names[i]);
                error.Append(" settings block");
            }
            return false;
        }
        block.setBlockOffset(offset);
        if (!exe.write(exe.context, uint32_t(offset), block.bytes, block.size)) {
            error = "the program file cannot be written";
            return false;
        }
    }
    error.Clear();
    return true;
}

bool CarrySettingsBlocks(const ExeAccess& from, const ExeAccess& to, int& carried, String255& error) {
    BindingBlock binding = ShippedBindingBlock();
    TimeStampBlock times = ShippedTimeStampBlock();
    SetupBlock setup = ShippedSetupBlock();
    ColorScheme colors = ShippedColorScheme();
    Images images = ImageOrder(binding, times, setup, colors);
    carried = 0;
    for (SettingsBlockRef& block : images.blocks) {
        auto scan = [&](const ExeAccess& exe) {
            return ScanForMarker(block.blockMarker(), exe.size, [&](uint32_t position, uint8_t* buffer, uint16_t count) {
                return exe.read(exe.context, position, buffer, count);
            });
        };
        int32_t old = scan(from), now = scan(to);
        if (old < 0 || now < 0) {
            error = "a program file cannot be read";
            return false;
        }
        if (old == 0 || now == 0) continue;
        if (!from.read(from.context, uint32_t(old), block.bytes, block.size)) {
            error = "the old program file cannot be read";
            return false;
        }
        if (block.blockOffset() == 0) continue;  // never prepared: the new file's shipped values
        block.setBlockOffset(now);
        if (!to.write(to.context, uint32_t(now), block.bytes, block.size)) {
            error = "the new program file cannot be written";
            return false;
        }
        ++carried;
    }
    error.Clear();
    return true;
}

namespace {

struct DosExe {
    DosHandle handle = 0;
    uint16_t error = 0;
};

bool DosExeRead(void* context, uint32_t position, uint8_t* buffer, uint16_t count) {
    DosExe& f = *static_cast<DosExe*>(context);
    uint32_t at = 0;
    uint16_t done = 0;
    f.error = DosSeek(f.handle, int32_t(position), kSeekStart, at);
    if (f.error == 0) f.error = DosRead(f.handle, buffer, count, done);
    if (f.error == 0 && done != count) f.error = 100;
    return f.error == 0;
}

bool DosExeWrite(void* context, uint32_t position, const uint8_t* buffer, uint16_t count) {
    DosExe& f = *static_cast<DosExe*>(context);
    uint32_t at = 0;
    uint16_t done = 0;
    f.error = DosSeek(f.handle, int32_t(position), kSeekStart, at);
    if (f.error == 0) f.error = DosWrite(f.handle, buffer, count, done);
    if (f.error == 0 && done != count) f.error = 101;
    return f.error == 0;
}

}  // namespace

bool PrepareZorvExecutable(const char* dosPathOfZorvExe, const TimeStampPair* stamps, char* error,
                           int errorCapacity) {
    String255 message;
    // "<path>: <what>", with the DOS error's text when there is one.
    auto fail = [&](const String255& what, uint16_t code) {
        String255 m(dosPathOfZorvExe);
        m.Append(": ");
        m.Append(what);
        if (code != 0) {
            m.Append(" (");
            m.Append(ErrorText(int16_t(code)));
            m.Append(")");
        }
        if (error && errorCapacity > 0) m.ToCString(error, errorCapacity);
        return false;
    };

    DosExe f;
    uint16_t e = DosOpen(dosPathOfZorvExe, kOpenReadWrite, f.handle);
    if (e != 0) return fail("the program file cannot be opened", e);
    uint32_t stamp = 0;
    ExeAccess access;
    access.context = &f;
    access.read = DosExeRead;
    access.write = DosExeWrite;
    e = DosGetFileTime(f.handle, stamp);
    if (e == 0) e = DosSeek(f.handle, 0, kSeekEnd, access.size);
    if (e != 0) {
        DosClose(f.handle);
        return fail("the program file cannot be read", e);
    }
    bool ok = PrepareZorvBlocks(access, stamps, message);
    uint16_t failure = f.error;
    if (!ok) {
        DosAbandon(f.handle);  // a preparation that failed half-way leaves the file as it was
        return fail(message, failure);
    }
    e = DosSetFileTime(f.handle, stamp);
    uint16_t closeError = DosClose(f.handle);
    if (e == 0) e = closeError;
    if (e != 0) return fail("the program file cannot be written", e);
    if (error && errorCapacity > 0) error[0] = 0;
    return true;
}
