// Inside the checked file operations: the common retry pattern, shared by
// the members of the family that live in different files.
#pragma once

#include <cstdint>

#include "errors/checkedfile.h"
#include "errors/ioerror.h"

namespace checked_detail {

inline void ToPath(const String255& s, char out[80]) { s.ToCString(out, 80); }

// Gives up a rewrite (after a cancel or at a quit): the file stays as it was.
void Abandon(FileVar& f);

constexpr uint16_t kDiskReadError = 100, kDiskWriteError = 101, kFileNotOpen = 103,
                   kNotOpenForInput = 104, kNotOpenForOutput = 105;

inline uint16_t RecordState(const RecordFile& f) {
    return f.state == kFileRecords && f.handleOpen ? 0 : kFileNotOpen;
}

// The common pattern: skip while no handler is installed or IoStatus is
// set; run the DOS work; report a failure and repeat until it succeeds or
// the user cancels. A cancelled rewrite is given up.
template <typename Work>
void Checked(const String255& name, FileVar* f, Work&& work) {
    IoErrorFn handler = GetIoErrorCallback();
    if (!handler || IoStatus != 0) return;
    do {
        IoStatus = int16_t(work());
        if (IoStatus != 0) handler(IoErrorMessage(name, IoStatus));
    } while (IoStatus != 0 && IoStatus != -1);
    if (IoStatus == -1 && f && f->rewriting) Abandon(*f);
}

// Moves `count` records through `move(offset, bytes, done)` (a DOS read or
// write of `bytes` at `offset` into the caller's buffer); the bytes already
// moved are kept across retries, so a retry moves the rest. A short move is
// `shortError`.
template <typename Move>
void MoveRecords(RecordFile& f, uint16_t count, uint16_t shortError, Move&& move) {
    uint32_t total = uint32_t(count) * f.recordSize;
    if (total > 0xFFFF) total = 0xFFFF;
    uint32_t moved = 0;
    Checked(f.name, &f, [&]() -> uint16_t {
        if (uint16_t e = RecordState(f)) return e;
        uint16_t done = 0;
        uint16_t e = move(moved, uint16_t(total - moved), done);
        moved += done;
        if (e != 0) return e;
        return moved < total ? shortError : 0;
    });
}

}  // namespace checked_detail

// Gives up every rewrite that is still open (the end of the program): the
// files stay as they were.
void AbandonPendingReplacements();
