// Starting a host program as a child process of the PC, as DOS EXEC needs
// it: the child shares this process's memory until the program is loaded
// (nothing of this large process is copied for a child that replaces itself
// at once), keeps one descriptor of ours open (the RAM image's) and gets the
// signal handling a fresh program expects.
#pragma once

#include <sys/types.h>

namespace vpc {

// A handler for `sig` is installed in this process (SIG_IGN and SIG_DFL are
// none): a child resets it to the default before it loads its program.
void NoteSignalHandler(int sig);

// Starts `path` with `argv` and `envp`, descriptor `keepFd` open in it under
// its number (-1: none); the child's pid, or -1 with the error number in
// `error` (the program could not be loaded, or no process was made).
pid_t SpawnProgram(const char* path, char* const argv[], char* const envp[], int keepFd, int& error);

}  // namespace vpc
