// The start-up menu on the screen, as DOS 6 shows it:
//
//    MS-DOS 6 Startup Menu
//    ═════════════════════
//
//    1. Normal
//    2. Games
//
//    Enter a choice: 1                                Time remaining: 30
//
//  F5=Bypass startup files F8=Confirm each line of CONFIG.SYS and AUTOEXEC.BAT [N]
//
// (the bottom line of MS-DOS 6.2; 6.0 and 6.1 show "F5=Bypass startup files
// F8=Confirm each CONFIG.SYS line [N]", with two blanks before F8).
//
// The highlighted entry is the choice; a digit or Up and Down move it,
// Enter takes it, any key stops the countdown of MENUDEFAULT, which takes
// the default when it runs out. A SUBMENU= entry shows its own menu.
#pragma once

#include <string>

#include "vpc/machine/boot_config.h"

namespace vpc {

struct MenuChoice {
    bool bypass = false;       // F5: no CONFIG.SYS, no AUTOEXEC.BAT
    bool confirmEach = false;  // F8 toggled on (or already on when the menu came)
    std::string block;         // the chosen MENUITEM's block, as written
};

// Runs `menu` of `file` until an entry is chosen. `confirmEach`: F8 was
// pressed before (the menu then shows even with a time-out of 0 and does not
// count down). `functionKeys`: F5 and F8 work (SWITCHES=/N turns them off).
MenuChoice RunStartupMenu(const StartupFile& file, const StartupMenu& menu, bool confirmEach, bool functionKeys);

}  // namespace vpc
