// Checked file operations: each wraps one DOS file operation, hands a
// failure to the I/O error handler (errors/ioerror.h) as path + " - " +
// error text, and repeats the operation until it succeeds or the user
// cancels (IoStatus = -1) or quits. While no handler is installed, or while
// IoStatus is not 0, every operation returns at once without doing anything.
//
// A rewrite (CheckedRewrite, CheckedRewriteFile, CheckedResetFile for
// writing) replaces the file, or for a file that did not exist takes its
// name, only when the close has completed: DOS writes it as a whole and puts
// it in place in one step (platform/dos.h). A cancel or a quit during the
// write gives the rewrite up: the file stays as it was, and a new file
// absent. No file is ever seen half-written.
#pragma once

#include <cstdint>

#include "platform/dos.h"
#include "platform/shortstring.h"

// The run time's file-open mode for record files (0 read-only, 1 write-only,
// 2 read/write); the existence probe switches it to read-only and back.
extern uint8_t fileMode;

enum FileState : uint8_t {
    kFileClosed = 0,
    kFileInput = 1,      // text file open for reading
    kFileOutput = 2,     // text file open for writing
    kFileRecords = 3,    // record file open
    kFileAbandoned = 4,  // a rewrite given up after a cancel; the next close does nothing
};

// What text and record files share: the name given at assignment (the one
// messages show), the DOS handle and whether it rewrites the file.
struct FileVar {
    ShortString<79> name;
    DosHandle handle = 0;
    bool handleOpen = false;
    uint8_t state = kFileClosed;

    bool rewriting = false;          // the handle writes `name`; given up unless closed
    FileVar* nextPending = nullptr;  // list of rewrites not yet closed
    bool pendingListed = false;

    FileVar() = default;
    FileVar(const FileVar&) = delete;
    FileVar& operator=(const FileVar&) = delete;
    ~FileVar();
};

constexpr uint16_t kTextBufferSize = 1024;

// A text file: lines end in CR LF, a lone LF or a lone CR; a Ctrl-Z ends the
// file; a last line without a line end is read like any other. Written lines
// end in CR LF.
struct TextFile : FileVar {
    uint8_t buffer[kTextBufferSize];
    uint16_t bufPos = 0, bufEnd = 0;
    bool crPending = false;  // the last line ended in CR; an LF right after it belongs to it
    bool atEnd = false;      // end of the data or a Ctrl-Z reached
    // A file whose bytes come from memory instead of DOS (AssignTextMemory).
    const uint8_t* memData = nullptr;
    uint32_t memSize = 0, memPos = 0;
};

// A file of records of a size fixed when it is opened (the own executable is
// opened with record size 1).
struct RecordFile : FileVar {
    uint16_t recordSize = 128;
};

// Names a closed file variable (up to 79 characters).
void AssignText(TextFile& f, const String255& name);
void AssignFile(RecordFile& f, const String255& name);
// A text file for reading whose bytes are `data` (kept by the caller); for
// parsing text that does not come from a drive. `name` is what messages show.
void AssignTextMemory(TextFile& f, const String255& name, const uint8_t* data, uint32_t size);

// True when a text file open for reading has no more lines (end of data or
// Ctrl-Z). A read that fails here answers false; the next CheckedReadLn
// reports it.
bool TextEof(TextFile& f);

// ---- The family ------------------------------------------------------------------

void CheckedReset(TextFile& f);    // open for reading
void CheckedRewrite(TextFile& f);  // create or replace, open for writing
// Reads the rest of the current line into chars/length (cut at capacity)
// and skips the line end.
void CheckedReadLn(TextFile& f, uint8_t* chars, uint8_t& length, int capacity);
template <int N>
void CheckedReadLn(TextFile& f, ShortString<N>& s) {
    CheckedReadLn(f, s.Data(), s.length, N);
}
void CheckedWriteLn(TextFile& f, const String255& s);  // s + CR LF
void CheckedCloseText(TextFile& f);                     // flush and close

void CheckedResetFile(RecordFile& f, uint16_t recordSize);    // open existing, mode `fileMode`
void CheckedRewriteFile(RecordFile& f, uint16_t recordSize);  // create or replace
void CheckedSeek(RecordFile& f, int32_t record);
// Exactly `count` records; a short read is error 100, a short write 101.
void CheckedBlockRead(RecordFile& f, void* buffer, uint16_t count);
void CheckedBlockWrite(RecordFile& f, const void* buffer, uint16_t count);
void CheckedCloseFile(RecordFile& f);

void CheckedGetFTime(RecordFile& f, uint32_t& packedDateTime);
void CheckedGetFTime(TextFile& f, uint32_t& packedDateTime);
void CheckedSetFTime(RecordFile& f, uint32_t packedDateTime);

void CheckedErase(const String255& name);
void CheckedRename(const String255& oldName, const String255& newName);
// 0: the file can be opened; 2: it does not exist (IoStatus stays 0, no
// dialogue); -1: the user cancelled. Other errors go through the handler.
// The probe itself, without handler, is FileExists (diskutil/diskutil.h).
int16_t CheckedFileExists(const String255& name);
// Selects the path's drive (when it starts with "X:") and makes the path the
// current directory.
void CheckedChDir(const String255& path);


// ShortenPath(name, 35) + " - " + ErrorText(error).
String255 IoErrorMessage(const String255& name, int16_t error);

// The size of an open record file in bytes.
void CheckedFileSize(RecordFile& f, uint32_t& size);
