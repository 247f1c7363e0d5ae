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

// The NAMEs of the simulated memory drivers and programs, by role. A driver
// is recognised by the part of NAME before the dot, so "HIMEM" and
// "HIMEM.SYS" are the same driver; a driver file without the placeholder
// mark is recognised by its own file name.
//   XMS driver:     HIMEM.SYS, XMAEM.SYS
//   EMS driver:     EMM386.EXE, CEMM.EXE (both also provide UMBs with RAM
//                   or NOEMS), XMA2EMS.SYS
//   RAM drive:      RAMDRIVE.SYS, VDISK.SYS          (CONFIG.SYS)
//   disk cache:     SMARTDRV.EXE, SMARTDRV.SYS, CACHE.EXE (CONFIG.SYS or
//                   AUTOEXEC.BAT, whichever file)
// Any other driver file loads as a device driver of its file size, at
// least 1 KB.
constexpr const char* kMemoryPlaceholderNames[] = {
    "HIMEM.SYS", "XMAEM.SYS",    "EMM386.EXE",   "CEMM.EXE",  "XMA2EMS.SYS", "RAMDRIVE.SYS",
    "VDISK.SYS", "SMARTDRV.EXE", "SMARTDRV.SYS", "CACHE.EXE",
};

// The boot, after the BIOS, file layer and DOS are initialised: builds the
// memory layout from the boot drive's CONFIG.SYS lines (DOS=, FILES=,
// BUFFERS=, DEVICE=, DEVICEHIGH=; SHELL= is the boot's). `messages`
// receives the lines the boot shows (e.g. "Bad or missing C:\DOS\X.SYS").
// Called also when there is no CONFIG.SYS (no lines): DOS itself still
// takes its memory.
void LoadConfigSys(const std::vector<std::string>& lines, std::vector<std::string>& messages);

// Runs placeholder program NAME (from its file) with the command tail, as
// started by the command interpreter or by DOS EXEC (LOADHIGH sets `high`),
// while it is the running program (OwnPsp). Returns true when NAME is a
// memory program handled here (the disk caches, and the EMS drivers, which
// then only report); `exitCode` then holds its result. A program that goes
// resident in conventional memory keeps the program block DOS EXEC gave it,
// resized, and sets `resident` (DOS then frees only its environment); one
// that goes into upper memory (when `high` or, for SMARTDRV without /L,
// whenever a UMB is large enough) moves into a block of its own there,
// owned by itself and without an environment, and leaves `resident` false.
// A program that cannot install says why on the console and ends with exit
// code 0 all the same.
bool RunMemoryPlaceholder(const std::string& name, const std::string& tail, bool high, uint8_t& exitCode,
                          bool& resident);

}  // namespace vpc
