#include "errors/checkedfile.h"

#include <cstring>

#include "errors/errortext.h"
#include "errors/checked_internal.h"
#include "ui/textfunc.h"

uint8_t fileMode = kOpenReadWrite;

using namespace checked_detail;

namespace {

constexpr uint8_t kCtrlZ = 0x1A, kCr = 0x0D, kLf = 0x0A;

// Close steps of a file written through a sibling.
enum : uint8_t { kStepFlush = 0, kStepClose = 1, kStepDeleteOriginal = 2, kStepRename = 3 };

// Rewrites through a sibling that have not been closed yet, newest first.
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

// ---- Rewriting through a sibling ----------------------------------------------------

// A free temporary name in the directory of `path`, or false when there is
// none (a path too long for one). `error` receives a DOS error that stopped
// the search.
bool MakeSiblingName(const ShortString<79>& path, ShortString<79>& sibling, uint16_t& error) {
    static uint32_t counter = 0;
    int dirLength = 0;
    for (int i = 1; i <= path.Length(); ++i)
        if (path.At(i) == '\\' || path.At(i) == ':') dirLength = i;
    if (dirLength + 12 > 79) return false;
    for (int tries = 0; tries < 100; ++tries) {
        counter = (counter + 1) % 1000000;
        char leaf[13] = "ZV000000.$$$";
        uint32_t n = counter;
        for (int i = 7; i >= 2; --i) {
            leaf[i] = char('0' + n % 10);
            n /= 10;
        }
        sibling.Assign(path.Data(), dirLength);
        sibling.Append(leaf);
        char p[80];
        ToPath(sibling, p);
        uint8_t attributes = 0;
        uint16_t e = DosGetAttributes(p, attributes);
        if (e == 2) return true;
        if (e != 0) {
            error = e;
            return false;
        }
    }
    return false;
}

// The DOS work of a rewrite: a sibling that replaces `f.name` at the close
// when it exists as a plain file, or that takes its name when there is no
// such file yet. Read-only, hidden and system files, directories and paths
// that do not exist are created directly, so that DOS refuses them as it
// would.
uint16_t CreateForWriting(FileVar& f) {
    if (f.handleOpen) {
        DosClose(f.handle);
        f.handleOpen = false;
    }
    if (f.viaSibling) Abandon(f);
    f.state = kFileClosed;
    f.closeStep = kStepFlush;

    char original[80];
    ToPath(f.name, original);
    uint8_t attributes = 0;
    uint16_t e = DosGetAttributes(original, attributes);
    const uint8_t special = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrVolume;
    bool throughSibling = (e == 0 && (attributes & special) == 0) || e == 2;
    if (e != 0 && e != 2 && e != 3) return e;  // a device error: report it
    if (throughSibling) {
        uint16_t nameError = 0;
        if (MakeSiblingName(f.name, f.siblingName, nameError)) {
            char sibling[80];
            ToPath(f.siblingName, sibling);
            e = DosCreate(sibling, 0, f.handle);
            if (e != 0) return e;
            f.handleOpen = true;
            f.viaSibling = true;
            ListPending(f);
            return 0;
        }
        if (nameError != 0) return nameError;
    }
    e = DosCreate(original, 0, f.handle);
    if (e == 0) f.handleOpen = true;
    return e;
}

// The close steps after the data is out: close the handle, then (through a
// sibling) delete the original and rename the sibling over it. Resumes at
// the step that failed.
uint16_t FinishClose(FileVar& f) {
    if (f.closeStep <= kStepClose) {
        f.closeStep = kStepClose;
        if (f.handleOpen) {
            uint16_t e = DosClose(f.handle);
            if (e != 0) return e;
            f.handleOpen = false;
        }
        f.closeStep = kStepDeleteOriginal;
    }
    if (f.viaSibling) {
        char original[80], sibling[80];
        ToPath(f.name, original);
        ToPath(f.siblingName, sibling);
        if (f.closeStep == kStepDeleteOriginal) {
            uint16_t e = DosDelete(original);
            if (e != 0 && e != 2) return e;
            f.closeStep = kStepRename;
        }
        uint16_t e = DosRename(sibling, original);
        if (e != 0) return e;
        f.viaSibling = false;
        UnlistPending(f);
    }
    f.closeStep = kStepFlush;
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
    if (f.state == kFileOutput && f.closeStep == kStepFlush) {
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
    if (f.handleOpen) {
        DosClose(f.handle);
        f.handleOpen = false;
    }
    char p[80];
    ToPath(f.name, p);
    uint16_t e = DosOpen(p, kOpenRead, f.handle);
    if (e != 0) return e;
    f.handleOpen = true;
    f.state = kFileInput;
    return 0;
}

}  // namespace

// Once the original has been deleted the sibling is the only copy of the
// data; it is then moved to the original's name if that can still be done.
void checked_detail::Abandon(FileVar& f) {
    if (f.handleOpen) {
        DosClose(f.handle);
        f.handleOpen = false;
    }
    if (f.viaSibling) {
        char sibling[80], original[80];
        ToPath(f.siblingName, sibling);
        ToPath(f.name, original);
        if (f.closeStep < kStepRename) {
            DosDelete(sibling);
        } else {
            DosRename(sibling, original);
        }
        f.viaSibling = false;
    }
    f.state = kFileAbandoned;
    UnlistPending(f);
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
        if (f.handleOpen) {
            DosClose(f.handle);
            f.handleOpen = false;
        }
        char p[80];
        ToPath(f.name, p);
        uint16_t e = DosOpen(p, DosOpenMode(fileMode), f.handle);
        if (e != 0) return e;
        f.handleOpen = true;
        f.recordSize = recordSize == 0 ? 1 : recordSize;
        f.state = kFileRecords;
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

uint8_t ProbeFile(const String255& name) {
    char p[80];
    ToPath(name, p);
    fileMode = kOpenRead;
    DosHandle h = 0;
    uint16_t e = DosOpen(p, DosOpenMode(fileMode), h);
    if (e == 0) e = DosClose(h);
    fileMode = kOpenReadWrite;
    return uint8_t(e);
}

int16_t CheckedFileExists(const String255& name) {
    IoErrorFn handler = GetIoErrorCallback();
    if (!handler || IoStatus != 0) return 0;
    do {
        IoStatus = ProbeFile(name);
        if (IoStatus != 0 && IoStatus != 2) handler(IoErrorMessage(name, IoStatus));
    } while (IoStatus != 0 && IoStatus != 2 && IoStatus != -1);
    int16_t result = IoStatus;
    if (result == 2) IoStatus = 0;
    return result;
}
