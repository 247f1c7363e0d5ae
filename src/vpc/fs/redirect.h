// Redirection of a process's standard input and output to files, as the
// command interpreter sets it up for one command ("> FILE", ">> FILE",
// "< FILE").
//
// A redirection is kept as the file's DOS path, not as an open handle: the
// file is opened when the process first writes (or reads) through the
// standard handle, and closed again before a program is started, so that
// the program, which opens the same path for itself, finds it complete.
// Output always appends (a "> FILE" redirection empties the file when it is
// set up); input is read from the start. Standard error stays the screen.
//
// A program started by DOS EXEC inherits the redirections of the process
// that started it, as a DOS program inherits its parent's standard handles.
#pragma once

#include <cstdint>
#include <string>

namespace vpc {

// Sets handle 1 to the file at `path`, emptied first unless `append`
// ("> FILE" or ">> FILE"). Returns 0 or the DOS error of creating or
// opening it; nothing changes then.
uint16_t RedirectOutput(const std::string& path, bool append);
// Sets handle 0 to the file at `path`. Returns 0 or the DOS error of
// opening it (2 when it does not exist).
uint16_t RedirectInput(const std::string& path);
// Gives handles 0 and 1 back to the console, closing the files.
void EndRedirection();

// What is redirected, to be set again later (a command that redirects
// inside one that already does).
struct RedirectionState {
    std::string output, input;
    uint32_t inputPosition = 0;
};
RedirectionState CurrentRedirection();
void SetRedirection(const RedirectionState& state);

bool OutputRedirected();
bool InputRedirected();

// Reads from the redirected standard input: what is left of the file, up to
// `count` bytes (0 at its end).
uint16_t ReadRedirectedInput(void* buffer, uint16_t count, uint16_t& done);

// Before a program is started: closes the redirected files of this process
// (they stay redirected); in the child process, just before it becomes the
// program: puts the redirections into its host environment, where
// ImportRedirection finds them once the program is attached to its PC.
void CloseRedirectedFiles();
void ExportRedirection();
void ImportRedirection();

}  // namespace vpc
