// Placeholder programs: files on a virtual drive that stand for DOS
// programs the stand-in simulates. Such a file starts with
// kPlaceholderMagic, a blank and the program's file name
// ("ZVPC-PLACEHOLDER KEYB.COM"), then a line end and any description.
//
//   COMMAND.COM   the command interpreter (a secondary one when run)
//   KEYB.COM      goes resident; KEYB's installation check then answers
//   NETX.EXE      a NetWare-compatible shell: goes resident, not logged in
//   HIMEM.SYS, EMM386.EXE, RAMDRIVE.SYS, SMARTDRV.EXE and other names:
//                 the memory drivers' simulation (RunMemoryPlaceholder);
//                 a name it does not know loads and ends with exit code 0
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vpc {

// The program name a placeholder file's first bytes give, upper case;
// empty when the bytes are no placeholder.
std::string PlaceholderName(const char* head, size_t length);
// The content of a placeholder file for `name`.
std::string PlaceholderContent(const std::string& name, const std::string& description);

// Paragraphs of the program block a simulated program gets (what stays
// resident when it goes resident).
uint16_t PlaceholderParagraphs(const std::string& name);

// Runs simulated program `name` (not the command interpreter) whose PSP is
// `psp`; `resident` tells whether its program block stays. Returns its exit
// code.
uint8_t RunSimulatedProgram(const std::string& name, const std::string& tail, bool high, bool& resident);

}  // namespace vpc
