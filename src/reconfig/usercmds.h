// The user's commands run before a reboot (up to three, from the Setup
// window), and the program search they use.
#pragma once

#include "platform/shortstring.h"

// Reconfiguration step 7: runs the non-empty commands one after another on
// a plain screen, shows their exit codes or DOS errors, and lets the user
// cancel with Esc between them (goAhead := false).
void RunUserCommands();

// The program a command names: name without extension tries .COM, then
// .EXE; with .COM or .EXE only that. Looks in the current directory, then
// in the name's own directory (when it has one), then along PATH. The full
// name of the first file found, or empty.
ShortString<79> FindExecutable(const String255& name);
// The same search with `pathList` in place of the PATH variable.
ShortString<79> FindExecutableOnPath(const String255& name, const String255& pathList);

// Splits an upper-cased command into the program name (the longest prefix
// of file-name characters, ".", ":" and "\") and the command tail (the
// rest, from the first other character on).
void SplitCommand(const String255& command, String255& name, String255& tail);
