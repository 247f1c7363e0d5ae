// The machine menu of a PC shown in a terminal, opened with Ctrl-]: power
// off, the diskettes of the diskette drives (insert, eject, write
// protection), back to the PC. Drawn over the PC's screen by the host side
// (video memory stays as the programs left it); Ctrl-] in the menu powers
// off.
#pragma once

#include <string>
#include <vector>

namespace zorvpc {

// Runs the menu until it is left or the PC is to be powered off (the
// terminal's menu hook, see vpc::SetMachineMenu).
void RunMachineMenu();

// One line of the menu: its hotkey (0: none), its text, and what choosing
// it does (nothing for a line that only tells).
struct MenuItem {
    char hotkey = 0;
    std::string text;
    enum class Action { None, PowerOff, Insert, Eject, Protect, Unprotect, Back } action = Action::None;
    int drive = 0;         // 0 = A:
    std::string diskette;  // for Insert: the diskette's name
};

// The menu's lines for the PC's present state: every diskette drive with
// the diskette in it, what can be done with it, power off and back.
std::vector<MenuItem> MenuItems();

}  // namespace zorvpc
