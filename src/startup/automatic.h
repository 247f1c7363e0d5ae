// Automatic mode (/H-): activating a configuration by hotkey without menus.
#pragma once

// Either Shift key is held (BIOS shift flags bits 0 and 1).
bool ShiftKeyHeld();

// The automatic run after the configuration file was read: ends at once
// when the requested configuration is active, else reconfigures. Returns
// only when the reset was blocked; a stopped sequence ends with code 1.
void RunAutomatic();
