#include "errors/checkedfile.h"

#include <cstring>

#include "diskutil/diskutil.h"
#include "errors/checked_internal.h"
#include "errors/errortext.h"
#include "ui/textfunc.h"

uint8_t fileMode = kOpenReadWrite;

using namespace checked_detail;

namespace {

constexpr uint8_t kCtrlZ = 0x1A, kCr = 0x0D, kLf = 0x0A;

// Rewrites that have not been closed yet, newest first.
FileVar* pendingHead = nullptr;

void ListPending(FileVar& f) {
    if (f.pendingListed) return;
    f.nextPending = pendingHead;
    pendingHead = &f;
    f.pendingListed = true;
}

void UnlistPending(FileVar& f) {
    if (!f.pendingListed) return;
    for (FileVar** p = &pendingHead; *p; p = &(*p)->nextPending) {
        if (*p == &f) {
            *p = f.nextPending;
            break;
        }
    }
    f.nextPending = nullptr;
    f.pendingListed = false;
}

// ---- Rewriting -------------------------------------------------------------------------

// Gives up what the file variable's handle holds (a rewrite the program
// does not finish: the file stays as it was) and closes it.
void DropHandle(FileVar& f) {
    if (f.handleOpen) {
        DosAbandon(f.handle);
        f.handleOpen = false;
    }
    f.rewriting = false;
    UnlistPending(f);
}

// The DOS work of a rewrite: create or replace `f.name`. DOS keeps the old
// file (or no file, for a new one) until the close puts the new one in its
// place.
uint16_t CreateForWriting(FileVar& f) {
    DropHandle(f);
    f.state = kFileClosed;
    char original[80];
    ToPath(f.name, original);
    uint16_t e = DosCreate(original, 0, f.handle);
    if (e != 0) return e;
    f.handleOpen = true;
    f.rewriting = true;
    ListPending(f);
    return 0;
}

// The close after the data is out: DOS puts a rewrite in place. A failed
// close keeps the handle, so that a retry closes it again.
uint16_t FinishClose(FileVar& f) {
    if (f.handleOpen) {
        uint16_t e = DosClose(f.handle);
        if (e != 0) return e;
        f.handleOpen = false;
    }
    f.rewriting = false;
    UnlistPending(f);
    f.state = kFileClosed;
    return 0;
}

// ---- Text files ----------------------------------------------------------------------

uint16_t Fill(TextFile& f) {
    f.bufPos = 0;
    f.bufEnd = 0;
    if (f.memData) {
        uint32_t n = f.memSize - f.memPos;
        if (n > kTextBufferSize) n = kTextBufferSize;
        std::memcpy(f.buffer, f.memData + f.memPos, n);
        f.memPos += n;
        f.bufEnd = uint16_t(n);
    } else {
        uint16_t done = 0;
        uint16_t e = DosRead(f.handle, f.buffer, kTextBufferSize, done);
        if (e != 0) return e;
        f.bufEnd = done;
    }
    if (f.bufEnd == 0) f.atEnd = true;
    return 0;
}

// The next character without taking it: -1 at the end of the file (or at a
// Ctrl-Z, which ends it).
int Peek(TextFile& f, uint16_t& error) {
    error = 0;
    if (f.atEnd) return -1;
    if (f.bufPos == f.bufEnd) {
        error = Fill(f);
        if (error != 0 || f.atEnd) return -1;
    }
    uint8_t c = f.buffer[f.bufPos];
    if (c == kCtrlZ) {
        f.atEnd = true;
        return -1;
    }
    return c;
}

// An LF right after a line that ended in CR belongs to that line end.
uint16_t SkipPendingLf(TextFile& f) {
    if (!f.crPending) return 0;
    uint16_t e = 0;
    int c = Peek(f, e);
    if (e != 0) return e;
    if (c == kLf) ++f.bufPos;
    f.crPending = false;
    return 0;
}

uint16_t ReadLine(TextFile& f, uint8_t* chars, uint8_t& length, int capacity) {
    if (f.state != kFileInput) return f.state == kFileOutput ? kNotOpenForInput : kFileNotOpen;
    uint16_t e = SkipPendingLf(f);
    if (e != 0) return e;
    for (;;) {
        int c = Peek(f, e);
        if (e != 0) return e;  // the characters so far stay; a retry goes on from here
        if (c < 0) return 0;
        ++f.bufPos;
        if (c == kCr) {
            f.crPending = true;
            return 0;
        }
        if (c == kLf) return 0;
        if (length < capacity) chars[length++] = uint8_t(c);
    }
}

uint16_t Flush(TextFile& f) {
    while (f.bufEnd > 0) {
        uint16_t done = 0;
        uint16_t e = DosWrite(f.handle, f.buffer, f.bufEnd, done);
        if (done > f.bufEnd) done = f.bufEnd;
        std::memmove(f.buffer, f.buffer + done, size_t(f.bufEnd - done));
        f.bufEnd = uint16_t(f.bufEnd - done);
        if (e != 0) return e;
        if (f.bufEnd > 0) return kDiskWriteError;  // the disk is full
    }
    return 0;
}

uint16_t WriteLine(TextFile& f, const String255& s) {
    if (f.state != kFileOutput) return f.state == kFileInput ? kNotOpenForOutput : kFileNotOpen;
    int need = s.Length() + 2;
    if (f.bufEnd + need > kTextBufferSize) {
        uint16_t e = Flush(f);
        if (e != 0) return e;
    }
    std::memcpy(f.buffer + f.bufEnd, s.Data(), size_t(s.Length()));
    f.bufEnd = uint16_t(f.bufEnd + s.Length());
    f.buffer[f.bufEnd++] = kCr;
    f.buffer[f.bufEnd++] = kLf;
    return 0;
}

uint16_t CloseText(TextFile& f) {
    if (f.state == kFileAbandoned) {
        f.state = kFileClosed;
        return 0;
    }
    if (f.state == kFileClosed) return kFileNotOpen;
    if (f.state == kFileOutput) {
        uint16_t e = Flush(f);
        if (e != 0) return e;
    }
    if (f.memData) {
        f.state = kFileClosed;
        return 0;
    }
    return FinishClose(f);
}

uint16_t OpenTextForReading(TextFile& f) {
    f.bufPos = f.bufEnd = 0;
    f.crPending = false;
    f.atEnd = false;
    if (f.memData) {
        f.memPos = 0;
        f.state = kFileInput;
        return 0;
    }
    DropHandle(f);
    char p[80];
    ToPath(f.name, p);
    uint16_t e = DosOpen(p, kOpenRead, f.handle);
    if (e != 0) return e;
    f.handleOpen = true;
    f.state = kFileInput;
    return 0;
}

}  // namespace

void checked_detail::Abandon(FileVar& f) {
    DropHandle(f);
    f.state = kFileAbandoned;
}

// ---- Assignment ------------------------------------------------------------------------

FileVar::~FileVar() { UnlistPending(*this); }

void AssignText(TextFile& f, const String255& name) {
    f.name = name;
    f.state = kFileClosed;
    f.memData = nullptr;
    f.memSize = f.memPos = 0;
}

void AssignFile(RecordFile& f, const String255& name) {
    f.name = name;
    f.state = kFileClosed;
}

void AssignTextMemory(TextFile& f, const String255& name, const uint8_t* data, uint32_t size) {
    f.name = name;
    f.state = kFileClosed;
    f.memData = data;
    f.memSize = size;
    f.memPos = 0;
}

bool TextEof(TextFile& f) {
    if (f.state != kFileInput) return true;
    if (SkipPendingLf(f) != 0) return false;
    uint16_t e = 0;
    int c = Peek(f, e);
    return e == 0 && c < 0;
}

String255 IoErrorMessage(const String255& name, int16_t error) {
    String255 s = ShortenPath(name, 35);
    s.Append(" - ");
    s.Append(ErrorText(error));
    return s;
}

void AbandonPendingReplacements() {
    while (pendingHead) Abandon(*pendingHead);
}

// ---- Text files -------------------------------------------------------------------------

void CheckedReset(TextFile& f) {
    Checked(f.name, &f, [&] { return OpenTextForReading(f); });
}

void CheckedRewrite(TextFile& f) {
    Checked(f.name, &f, [&]() -> uint16_t {
        f.memData = nullptr;
        uint16_t e = CreateForWriting(f);
        if (e != 0) return e;
        f.bufPos = f.bufEnd = 0;
        f.state = kFileOutput;
        return 0;
    });
}

void CheckedReadLn(TextFile& f, uint8_t* chars, uint8_t& length, int capacity) {
    if (!GetIoErrorCallback() || IoStatus != 0) return;
    length = 0;
    Checked(f.name, &f, [&] { return ReadLine(f, chars, length, capacity); });
}

void CheckedWriteLn(TextFile& f, const String255& s) {
    Checked(f.name, &f, [&] { return WriteLine(f, s); });
}

void CheckedCloseText(TextFile& f) {
    Checked(f.name, &f, [&] { return CloseText(f); });
}

// ---- Record files ----------------------------------------------------------------------

void CheckedResetFile(RecordFile& f, uint16_t recordSize) {
    Checked(f.name, &f, [&]() -> uint16_t {
        DropHandle(f);
        char p[80];
        ToPath(f.name, p);
        uint16_t e = DosOpen(p, DosOpenMode(fileMode), f.handle);
        if (e != 0) return e;
        f.handleOpen = true;
        f.recordSize = recordSize == 0 ? 1 : recordSize;
        f.state = kFileRecords;
        if (fileMode != kOpenRead) {
            // Opened for writing: DOS rewrites the file as a whole at the close.
            f.rewriting = true;
            ListPending(f);
        }
        return 0;
    });
}

void CheckedRewriteFile(RecordFile& f, uint16_t recordSize) {
    Checked(f.name, &f, [&]() -> uint16_t {
        uint16_t e = CreateForWriting(f);
        if (e != 0) return e;
        f.recordSize = recordSize == 0 ? 1 : recordSize;
        f.state = kFileRecords;
        return 0;
    });
}

void CheckedSeek(RecordFile& f, int32_t record) {
    Checked(f.name, &f, [&]() -> uint16_t {
        if (uint16_t e = RecordState(f)) return e;
        uint32_t position = 0;
        return DosSeek(f.handle, record * int32_t(f.recordSize), kSeekStart, position);
    });
}

void CheckedBlockWrite(RecordFile& f, const void* buffer, uint16_t count) {
    MoveRecords(f, count, kDiskWriteError, [&](uint32_t offset, uint16_t bytes, uint16_t& done) {
        return DosWrite(f.handle, static_cast<const uint8_t*>(buffer) + offset, bytes, done);
    });
}

void CheckedCloseFile(RecordFile& f) {
    Checked(f.name, &f, [&]() -> uint16_t {
        if (f.state == kFileAbandoned) {
            f.state = kFileClosed;
            return 0;
        }
        if (uint16_t e = RecordState(f)) return e;
        return FinishClose(f);
    });
}

void CheckedGetFTime(RecordFile& f, uint32_t& packedDateTime) {
    Checked(f.name, &f, [&]() -> uint16_t {
        if (uint16_t e = RecordState(f)) return e;
        return DosGetFileTime(f.handle, packedDateTime);
    });
}

void CheckedGetFTime(TextFile& f, uint32_t& packedDateTime) {
    Checked(f.name, &f, [&]() -> uint16_t {
        if (f.state != kFileInput && f.state != kFileOutput) return kFileNotOpen;
        if (f.memData) {
            packedDateTime = 0;
            return 0;
        }
        return DosGetFileTime(f.handle, packedDateTime);
    });
}

void CheckedSetFTime(RecordFile& f, uint32_t packedDateTime) {
    Checked(f.name, &f, [&]() -> uint16_t {
        if (uint16_t e = RecordState(f)) return e;
        return DosSetFileTime(f.handle, packedDateTime);
    });
}

// ---- Names ------------------------------------------------------------------------------

void CheckedErase(const String255& name) {
    char p[80];
    ToPath(name, p);
    Checked(name, nullptr, [&] { return DosDelete(p); });
}

void CheckedRename(const String255& oldName, const String255& newName) {
    char from[80], to[80];
    ToPath(oldName, from);
    ToPath(newName, to);
    Checked(oldName, nullptr, [&] { return DosRename(from, to); });
}

int16_t CheckedFileExists(const String255& name) {
    IoErrorFn handler = GetIoErrorCallback();
    if (!handler || IoStatus != 0) return 0;
    do {
        IoStatus = int16_t(FileExists(name));
        if (IoStatus != 0 && IoStatus != 2) handler(IoErrorMessage(name, IoStatus));
    } while (IoStatus != 0 && IoStatus != 2 && IoStatus != -1);
    int16_t result = IoStatus;
    if (result == 2) IoStatus = 0;
    return result;
}
