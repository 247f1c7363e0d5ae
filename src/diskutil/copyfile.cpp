// Copying a file with its date and time.
#include "diskutil/diskutil.h"
#include "errors/checkedfile.h"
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
    char writePath[80] = {};  // `to`, or the temporary name the copy is written under
    bool viaSibling = false;
};

uint16_t OpenPhase(Copy& c) {
    if (uint16_t e = DosOpen(c.fromPath, kOpenRead, c.from)) return e;
    c.fromOpen = true;
    if (uint16_t e = DosGetFileTime(c.from, c.stamp)) return e;
    uint32_t end = 0, start = 0;
    if (uint16_t e = DosSeek(c.from, 0, kSeekEnd, end)) return e;
    if (uint16_t e = DosSeek(c.from, 0, kSeekStart, start)) return e;
    c.size = end;
    ShortString<79> sibling;
    uint16_t nameError = 0;
    if (MakeSiblingName(ShortString<79>(c.toPath), sibling, nameError)) {
        sibling.ToCString(c.writePath, sizeof c.writePath);
        c.viaSibling = true;
    } else if (nameError != 0) {
        return nameError;
    } else {
        for (int i = 0; i < 80; ++i) c.writePath[i] = c.toPath[i];
    }
    if (uint16_t e = DosCreate(c.writePath, 0, c.to)) return e;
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

// Closes both files; a complete copy takes its name and the source's date
// and time, an incomplete one is removed.
uint16_t ClosePhase(Copy& c, bool complete) {
    uint16_t first = 0;
    auto note = [&first](uint16_t e) {
        if (first == 0) first = e;
    };
    if (c.fromOpen) note(DosClose(c.from));
    if (c.toOpen) note(DosClose(c.to));
    if (!c.toOpen) return first;
    if (!complete || first != 0) {
        DosDelete(c.writePath);
        return first;
    }
    if (c.viaSibling) {
        uint16_t e = DosDelete(c.toPath);
        if (e != 0 && e != 2) {
            DosDelete(c.writePath);
            return e;
        }
        if (uint16_t r = DosRename(c.writePath, c.toPath)) return r;
    }
    DosHandle h = 0;
    if (uint16_t e = DosOpen(c.toPath, kOpenReadWrite, h)) return e;
    note(DosSetFileTime(h, c.stamp));
    note(DosClose(h));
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
