// The memory drivers and memory-using programs of the virtual PC, simulated
// by the stand-in: what loading HIMEM, EMM386, RAMDRIVE, SMARTDRV and the
// like does to the PC's memory, and how DOS itself takes memory at boot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vpc {

// Placeholder programs: a file on a virtual drive whose content starts with
// kPlaceholderMagic + " " + NAME stands for a DOS program or driver that the
// stand-in simulates (HIMEM.SYS, EMM386.EXE, SMARTDRV.EXE, KEYB.COM ...).
constexpr const char* kPlaceholderMagic = "ZVPC-PLACEHOLDER";

// The boot, after the BIOS, file layer and DOS are initialised: builds the
// memory layout from the boot drive's CONFIG.SYS lines (DOS=, FILES=,
// BUFFERS=, DEVICE=, DEVICEHIGH=; SHELL= is the boot's). `messages`
// receives the lines the boot shows (e.g. "Bad or missing C:\DOS\X.SYS").
void LoadConfigSys(const std::vector<std::string>& lines, std::vector<std::string>& messages);

// Runs placeholder program NAME (from its file) with the command tail, as
// started by the command interpreter or by DOS EXEC (LOADHIGH sets `high`).
// Returns true when NAME is a memory program handled here; `exitCode` then
// holds its result.
bool RunMemoryPlaceholder(const std::string& name, const std::string& tail, bool high, uint8_t& exitCode);

}  // namespace vpc
