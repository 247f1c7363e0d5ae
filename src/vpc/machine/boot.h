// The boot of the virtual PC in the power-switch process: BIOS and DOS
// initialisation, the boot drive, the DOS 6 start-up (the F5/F8 moment, the
// start-up menu, the questions), CONFIG.SYS and the command interpreter.
#pragma once

#include <string>
#include <vector>

#include "vpc/machine/boot_config.h"
#include "vpc/shell/shell.h"

namespace vpc {

// What the CONFIG.SYS lines a boot carries out give it.
struct ConfigSys {
    std::vector<std::string> lines;        // for LoadConfigSys: every line but those naming a missing driver
    std::vector<std::string> messages;     // what the boot shows ("Bad or missing C:\DOS\X.SYS", ...)
    shell::ShellLine shell;                // SHELL= (the default interpreter when there is none)
    std::vector<std::string> environment;  // SET NAME=value lines, as NAME=value, in order
    int numLock = -1;                      // NUMLOCK=: 0 off, 1 on, -1 unchanged
};

// Checks and sorts the lines a boot carries out. `fileExists` tells whether
// a driver's file is there.
ConfigSys ProcessConfigLines(const std::vector<ConfigLine>& lines, char bootDrive,
                             bool (*fileExists)(const std::string& path));
// The same for the whole of a CONFIG.SYS text read without blocks.
ConfigSys ReadConfigSys(const std::string& text, char bootDrive, bool (*fileExists)(const std::string& path));

// The interpreter the user named at "Enter correct name of Command
// Interpreter": a bare path takes the place of `before`'s, keeping its
// switches; a line with more in it is a SHELL= line of its own.
shell::ShellLine TypedInterpreter(const std::string& typed, const shell::ShellLine& before, char bootDrive);

// Boots the PC whose RAM image this process holds (P().machine set, drives
// initialised). `initBios` is false for the first boot after power-on, whose
// BIOS initialisation the power switch did itself. Never returns: the PC
// runs until it restarts or powers off (vpc::PowerSwitchUnwind).
[[noreturn]] void BootPc(bool initBios);

}  // namespace vpc
