// Shared state of the DOS stand-in: the chain of running processes and the
// current drive and directories.
#pragma once

#include <cstdint>

namespace vpc {

constexpr int kMaxProcesses = 16;

enum class ProcessKind : uint8_t {
    Program = 0,      // a host executable started by DOS EXEC
    Shell = 1,        // a command interpreter (primary or secondary)
    Placeholder = 2,  // a simulated program while it runs
};

// One running program. The table is a stack: processes[processCount - 1]
// is the program that runs now; every entry below it waits in DOS EXEC.
struct ProcessEntry {
    int32_t hostPid = 0;
    uint16_t psp = 0;          // segment of the program segment prefix
    uint16_t environment = 0;  // segment of its environment block
    char path[80] = {};        // its DOS path
    uint16_t parentPsp = 0;
    ProcessKind kind = ProcessKind::Program;
};

struct DosState {
    ProcessEntry processes[kMaxProcesses];
    uint8_t processCount = 0;      // processes[0] is the primary command interpreter
    uint8_t currentDrive = 2;      // 0 = A
    char currentDir[26][65] = {};  // per drive, without drive and leading backslash
    uint16_t firstMcb = 0;         // segment of the first memory control block
    uint16_t listOfListsSeg = 0, listOfListsOff = 0;
    uint16_t masterEnvSeg = 0;     // primary command interpreter's environment
    uint16_t int2EOwnerPsp = 0;
    char comspec[80] = {};         // the command interpreter CONFIG.SYS named (SHELL=)
};

}  // namespace vpc
