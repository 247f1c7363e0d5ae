// The boot of the virtual PC in the power-switch process: BIOS and DOS
// initialisation, CONFIG.SYS of the boot drive, the command interpreter.
#pragma once

#include <string>
#include <vector>

#include "vpc/shell/shell.h"

namespace vpc {

// What CONFIG.SYS gives the boot.
struct ConfigSys {
    std::vector<std::string> lines;     // for LoadConfigSys: every line but those naming a missing driver
    std::vector<std::string> messages;  // what the boot shows ("Bad or missing C:\DOS\X.SYS", ...)
    shell::ShellLine shell;             // SHELL= (the default interpreter when there is none)
};

// Reads CONFIG.SYS text. `fileExists` tells whether a driver's file is there.
ConfigSys ReadConfigSys(const std::string& text, char bootDrive, bool (*fileExists)(const std::string& path));

// Boots the PC whose RAM image this process holds (P().machine set, drives
// initialised). `initBios` is false for the first boot after power-on, whose
// BIOS initialisation the power switch did itself. Never returns: the PC
// runs until it restarts or powers off (vpc::PowerSwitchUnwind).
[[noreturn]] void BootPc(bool initBios);

}  // namespace vpc
