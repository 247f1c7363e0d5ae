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
        for (uint32_t p = high + 1; p-- > low;)
            if (std::memcmp(buffer + (p - low), want, compare) == 0) return int32_t(p);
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

bool PrepareZorvExecutable(const char* dosPathOfZorvExe, const TimeStampPair* stamps, char* error,
                           int errorCapacity) {
    String255 message;
    auto fail = [&](const char* what, uint16_t code) {
        message = what;
        message.Append(dosPathOfZorvExe);
        if (code != 0) {
            message.Append(": ");
            message.Append(ErrorText(int16_t(code)));
        }
        if (error && errorCapacity > 0) message.ToCString(error, errorCapacity);
        return false;
    };

    DosHandle h = 0;
    uint16_t e = DosOpen(dosPathOfZorvExe, kOpenReadWrite, h);
    if (e != 0) return fail("cannot open ", e);
    uint32_t stamp = 0, size = 0;
    e = DosGetFileTime(h, stamp);
    if (e == 0) e = DosSeek(h, 0, kSeekEnd, size);
    if (e != 0) {
        DosClose(h);
        return fail("cannot read ", e);
    }

    BindingBlock binding = ShippedBindingBlock();
    TimeStampBlock times = ShippedTimeStampBlock();
    SetupBlock setup = ShippedSetupBlock();
    ColorScheme colors = ShippedColorScheme();
    if (stamps) {
        times.setConfigSysStamp(stamps->configSys);
        times.setAutoexecStamp(stamps->autoexecBat);
    }
    Images images = ImageOrder(binding, times, setup, colors);
    uint16_t readError = 0;
    for (SettingsBlockRef& block : images.blocks) {
        int32_t offset = ScanForMarker(block.blockMarker(), size, [&](uint32_t position, uint8_t* buffer, uint16_t count) {
            uint32_t at = 0;
            uint16_t done = 0;
            readError = DosSeek(h, int32_t(position), kSeekStart, at);
            if (readError == 0) readError = DosRead(h, buffer, count, done);
            if (readError == 0 && done != count) readError = 100;
            return readError == 0;
        });
        if (offset < 0) {
            DosClose(h);
            return fail("cannot read ", readError);
        }
        if (offset == 0) {
            DosClose(h);
            return fail("no settings block found in ", 0);
        }
        block.setBlockOffset(offset);
        uint32_t at = 0;
        uint16_t done = 0;
        e = DosSeek(h, offset, kSeekStart, at);
        if (e == 0) e = DosWrite(h, block.bytes, block.size, done);
        if (e == 0 && done != block.size) e = 101;
        if (e != 0) {
            DosClose(h);
            return fail("cannot write ", e);
        }
    }
    e = DosSetFileTime(h, stamp);
    uint16_t closeError = DosClose(h);
    if (e == 0) e = closeError;
    if (e != 0) return fail("cannot write ", e);
    if (error && errorCapacity > 0) error[0] = 0;
    return true;
}
