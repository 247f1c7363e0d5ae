// What the command interpreter's modules share: its output, DOS's messages
// for failed file operations, questions to the user, and the internal
// commands that live outside shell.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vpc::shell {

// ---- Output (standard output: the screen or a redirected file) -------------------------

void Out(const std::string& s);
void OutLine(const std::string& s);

// ---- Messages ---------------------------------------------------------------------------

// MS-DOS's own message for a drive letter it does not know.
extern const char* const kInvalidDriveMessage;

// "Not ready reading drive A" for critical errors 150 to 162.
std::string DriveErrorText(uint16_t error, char drive, bool writing);
// The drive a path names: its letter, else the current drive.
char DriveOf(const std::string& path);
// The message for a critical error or an invalid drive, "" for the other
// errors (whose wording depends on the command).
std::string DeviceErrorText(uint16_t error, const std::string& path, bool writing);

// ---- Questions ----------------------------------------------------------------------------

// Shows `question` and reads an answer from the keyboard (or the redirected
// standard input): the first of `answers` (upper-case letters) typed, which
// is echoed with the line end. Ctrl-C, and the end of a redirected input,
// give `otherwise`.
char Ask(const std::string& question, const std::string& answers, char otherwise);

// ---- Internal commands of their own modules ---------------------------------------------------

struct CommandContext {
    bool inBatch = false;  // run from a batch file (COPY then does not ask before overwriting)
};

void DirCommand(const CommandContext& context, const std::string& rest);
void CopyCommand(const CommandContext& context, const std::string& rest);
void DeleteCommand(const CommandContext& context, const std::string& rest);
void RenameCommand(const CommandContext& context, const std::string& rest);
void MakeDirCommand(const CommandContext& context, const std::string& rest);
void RemoveDirCommand(const CommandContext& context, const std::string& rest);

}  // namespace vpc::shell
