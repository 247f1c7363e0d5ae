// How a program process of the PC ends, and how a parent runs one.
#pragma once

#include <cstdint>
#include <string>

namespace vpc {

// Ends this program process (not the power switch): its open files are
// closed as DOS closes them, then the host process exits with `exitCode`.
[[noreturn]] void EndProgramProcess(uint8_t exitCode);

// DOS EXEC: runs the program at DOS path `path` with command tail `tail`.
// `high` is LOADHIGH's request (simulated programs only). Returns 0 and the
// child's exit code, or a DOS error number: 2/3 not found, 5 access
// denied, 8 not enough memory, 11 neither a host executable nor a
// simulated program, or a critical error of the drive.
uint16_t ExecProgram(const std::string& path, const std::string& tail, bool high, uint8_t& exitCode);

// The host I/O of a process started inside the PC (terminal or headless,
// as the PC runs).
void AttachProgramHost();

}  // namespace vpc
