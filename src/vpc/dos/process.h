// DOS processes: program segment prefixes, environment blocks, the process
// table, and the blocks DOS EXEC lays out for a program.
//
// A program block starts with the 256-byte PSP; the handler stubs of the
// program's interrupt handlers follow it (kStubAreaParagraphs, see
// RegisterInterruptHandler), then the program's own image. An environment
// block holds the NAME=value strings, an empty string, the count word 1 and
// the program's full DOS path (a command interpreter's own environment has
// no count word and path).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vpc/dos/state.h"

namespace vpc {

constexpr uint16_t kPspParagraphs = 0x10;
constexpr uint16_t kStubAreaParagraphs = 0x40;  // 64 handler stubs
// A host executable's program block: its DOS image, the 16 KB stack and the
// 64 KB heap. An executable can state another size with a marker
// (vpc/dos/program_size.h).
constexpr uint32_t kDefaultProgramKb = 160;
// The resident part of the command interpreter.
constexpr uint16_t kShellParagraphs = 0x100;
constexpr int kMaxTail = 126;

// ---- The program this process runs ------------------------------------------------

uint16_t OwnPsp();
void SetOwnPsp(uint16_t psp);

// ---- Environment blocks ---------------------------------------------------------------

// The NAME=value strings of an environment block.
std::vector<std::string> EnvStrings(uint16_t envSeg);
// Bytes the strings take, the closing empty string included.
uint32_t EnvStringBytes(uint16_t envSeg);
// The program path behind the strings (empty when the block has none).
std::string EnvProgramPath(uint16_t envSeg);
// Value of `name` (compared exactly); false when absent.
bool EnvGet(uint16_t envSeg, const std::string& name, std::string& value);
// Sets or (with an empty value) removes `name`. False when the block is too
// small ("Out of environment space"); the block is then unchanged.
bool EnvSet(uint16_t envSeg, const std::string& name, const std::string& value);
// Capacity of the block in bytes (from its MCB).
uint32_t EnvCapacity(uint16_t envSeg);
// Writes `strings` into the block at `envSeg`, then the count word and
// `programPath` unless that is empty; the rest of `capacity` bytes is zeroed.
void EnvWrite(uint16_t envSeg, uint32_t capacity, const std::vector<std::string>& strings,
              const std::string& programPath);
// Paragraphs an environment of `strings` plus `programPath` needs.
uint16_t EnvParagraphs(const std::vector<std::string>& strings, const std::string& programPath);

// ---- Program segment prefix -----------------------------------------------------------

// Lays out the PSP at `psp` for a block of `paragraphs` (INT 20h at 0, the
// end of the block at 2, the parent at 16h, the environment at 2Ch, the
// command tail at 80h).
void WritePsp(uint16_t psp, uint16_t paragraphs, uint16_t parentPsp, uint16_t envSeg, const std::string& tail);
// The command tail at PSP:80h.
std::string PspTail(uint16_t psp);
// Parameters of a command tail, split at blanks and tabs.
std::vector<std::string> SplitParameters(const std::string& tail);

// ---- Process table --------------------------------------------------------------------

// Pushes a running program; false when the table is full.
bool PushProcess(const ProcessEntry& entry);
void PopProcess();
ProcessEntry* CurrentProcess();  // top of the table, or null
ProcessEntry* FindProcess(uint16_t psp);

// The blocks DOS EXEC lays out: an environment copied from `parentEnv` with
// `path` behind it, and a program block of `programParagraphs` whose PSP
// holds `tail`. Both blocks belong to the new PSP. Returns 0 or DOS error 8
// (not enough memory; nothing is left allocated then).
uint16_t CreateProgramBlocks(const std::string& path, const std::string& tail, uint16_t parentPsp,
                             uint16_t parentEnv, uint32_t programParagraphs, uint16_t& psp, uint16_t& env);

// The primary command interpreter's blocks: its program block, the master
// environment of `envBytes` behind it (holding `strings`), its PSP and
// entry 0 of the process table, and the INT 2Eh vector pointing into its
// block. Used at boot and by in-process test PCs.
bool CreatePrimaryShell(const std::string& comspec, uint16_t envBytes, const std::vector<std::string>& strings,
                        int32_t hostPid);

// In-process test PCs: the program under test gets a PSP with `tail` and an
// environment copied from a primary command interpreter's (COMSPEC, PATH
// C:\DOS, PROMPT $P$G) holding `path`; it becomes this process's program.
void CreateInProcessProgram(const char* path, const char* tail);

}  // namespace vpc
