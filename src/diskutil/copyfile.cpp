// Copying a file with its date and time.
#include "diskutil/diskutil.h"
#include "platform/dos.h"
#include "platform/heap.h"

namespace {

constexpr uint16_t kNotEnoughMemory = 8, kDiskReadError = 100, kDiskWriteError = 101;

// The buffer size of the copies; lowered for good when the heap has no
// block that large.
uint32_t copyBufferSize = 32768;

struct Copy {
    DosHandle from = 0, to = 0;
    bool fromOpen = false, toOpen = false;
    uint32_t stamp = 0, size = 0;
    char fromPath[80] = {}, toPath[80] = {};
};

uint16_t OpenPhase(Copy& c) {
    if (uint16_t e = DosOpen(c.fromPath, kOpenRead, c.from)) return e;
    c.fromOpen = true;
    if (uint16_t e = DosGetFileTime(c.from, c.stamp)) return e;
    uint32_t end = 0, start = 0;
    if (uint16_t e = DosSeek(c.from, 0, kSeekEnd, end)) return e;
    if (uint16_t e = DosSeek(c.from, 0, kSeekStart, start)) return e;
    c.size = end;
    if (uint16_t e = DosCreate(c.toPath, 0, c.to)) return e;
    c.toOpen = true;
    return 0;
}

uint16_t CopyPhase(Copy& c) {
    uint32_t largest = HeapMaxAvail();
    if (largest < copyBufferSize) copyBufferSize = largest;
    if (copyBufferSize == 0) return kNotEnoughMemory;
    uint32_t bufferSize = copyBufferSize;
    uint8_t* buffer = static_cast<uint8_t*>(HeapGetMem(bufferSize));
    if (!buffer) return kNotEnoughMemory;
    uint16_t error = 0;
    uint32_t remaining = c.size;
    while (error == 0 && remaining > 0) {
        uint16_t chunk = uint16_t(remaining < bufferSize ? remaining : bufferSize);
        uint16_t done = 0;
        error = DosRead(c.from, buffer, chunk, done);
        if (error == 0 && done != chunk) error = kDiskReadError;
        if (error == 0) error = DosWrite(c.to, buffer, chunk, done);
        if (error == 0 && done != chunk) error = kDiskWriteError;
        remaining -= chunk;
    }
    HeapFreeMem(buffer, bufferSize);
    return error;
}

// Closes both files. The copy takes its place (with the source's date and
// time) only when it is complete; otherwise DOS keeps what was there.
uint16_t ClosePhase(Copy& c, bool complete) {
    uint16_t first = 0;
    auto note = [&first](uint16_t e) {
        if (first == 0) first = e;
    };
    if (c.fromOpen) note(DosClose(c.from));
    if (!c.toOpen) return first;
    if (!complete) {
        DosAbandon(c.to);
        return first;
    }
    // The time goes with the new file when DOS puts it in place.
    note(DosSetFileTime(c.to, c.stamp));
    if (uint16_t e = DosClose(c.to)) {
        DosAbandon(c.to);
        note(e);
    }
    return first;
}

}  // namespace

CopyErrors CopyFile(const String255& from, const String255& to) {
    CopyErrors result;
    Copy c;
    ShortString<79>(from).ToCString(c.fromPath, sizeof c.fromPath);
    ShortString<79>(to).ToCString(c.toPath, sizeof c.toPath);
    result.open = OpenPhase(c);
    if (result.open == 0) result.copy = CopyPhase(c);
    result.close = ClosePhase(c, result.open == 0 && result.copy == 0);
    return result;
}
