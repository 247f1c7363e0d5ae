// The desktop keys that open the windows of the configuration editor and
// of the auxiliary windows: one dispatch point for all of them.
#pragma once

#include <cstdint>

enum class DesktopCommand : uint8_t {
    Colors,          // F2
    Setup,           // F3
    Screen,          // F4
    Info,            // F5
    CreateCopy,      // F6, Ins: copies of the highlighted configuration's variants
    CreatePattern,   // Shift-F6: from the pattern files
    CreateWorking,   // Ctrl-F6: from the working CONFIG.SYS and AUTOEXEC.BAT
    CreateEmpty,     // Alt-F6: empty variant files
    Edit,            // F7, Space
    Delete,          // F8, Del
};

// Opens the window of `command` over the desktop and returns when it is
// closed.
void RunDesktopCommand(DesktopCommand command);
