// The checked operations that only read what a file holds: INSTALL's, and
// ZORV's check of a settings block's marker before it writes the block.
#include "errors/checked_internal.h"
#include "platform/dos.h"

using namespace checked_detail;

void CheckedBlockRead(RecordFile& f, void* buffer, uint16_t count) {
    // A read that stops short has reached the end of the file.
    MoveRecords(f, count, kDiskReadError, [&](uint32_t offset, uint16_t bytes, uint16_t& done) {
        return DosRead(f.handle, static_cast<uint8_t*>(buffer) + offset, bytes, done);
    });
}

void CheckedChDir(const String255& path) {
    char p[80];
    ToPath(path, p);
    Checked(path, nullptr, [&]() -> uint16_t {
        int rest = 0;
        if (path.Length() >= 2 && path.At(2) == ':') {
            uint8_t letter = path.At(1);
            if (letter >= 'a' && letter <= 'z') letter = uint8_t(letter - 'a' + 'A');
            uint8_t drive0 = uint8_t(letter - 'A');
            DosSelectDisk(drive0);
            if (letter < 'A' || letter > 'Z' || DosCurrentDisk() != drive0) return 15;
            rest = 2;
        }
        if (path.Length() > rest) return DosChangeDirectory(p);
        return 0;
    });
}

void CheckedFileSize(RecordFile& f, uint32_t& size) {
    Checked(f.name, &f, [&]() -> uint16_t {
        if (uint16_t e = RecordState(f)) return e;
        uint32_t here = 0, end = 0;
        if (uint16_t e = DosSeek(f.handle, 0, kSeekCurrent, here)) return e;
        if (uint16_t e = DosSeek(f.handle, 0, kSeekEnd, end)) return e;
        if (uint16_t e = DosSeek(f.handle, int32_t(here), kSeekStart, here)) return e;
        size = end;
        return 0;
    });
}
