// INSTALL's entry: the modules it shares with ZORV started in ZORV's order,
// then the installation from start-up checks to the completion pages.
#pragma once

// Processor test, console, video, file-error handler cleared, help
// contexts, vector table, memory survey; INSTALL's state, help pages and
// colours.
void InitInstallModules();

// The whole run; every end goes through FatalInstallExit (exit code 0).
[[noreturn]] void RunInstall();
