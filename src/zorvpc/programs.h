// The DOS programs zorvpc puts on PCs (ZORV.EXE, INSTALL.EXE, ZVIMPORT.EXE,
// MEM.EXE): the folder they are in, and which build and which program a
// file is.
//
// A build tree has them beside zorvpc (build/default/bin); an installed
// zorvpc finds them in PREFIX/lib/zorvidan, relative to its own location.
//
// A program file is known by two marks of its own: the linker's build ID
// (a hash of the linked file, in its ELF note, which changes with every
// change to the program and stays when its settings blocks are written)
// and its name ("ZVPC-PROGRAM-NAME=ZORV.EXE;", put in by the build).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zorvpc {

// The folder zorvpc runs from.
std::string ExecutableDir();

// The folder of the DOS programs; empty with a message in `error` when
// neither place holds them.
std::string ProgramFolder(std::string& error);

// The build ID of an ELF executable as lower-case hex; empty when the data
// is no ELF file or has none.
std::string BuildIdOf(const std::vector<uint8_t>& file);
// The program name the build put into the file; empty when it has none.
std::string ProgramNameOf(const std::vector<uint8_t>& file);

// The identity of the build of the programs in `folder`: 12 hex digits
// made from the build IDs of the programs (kProgramFiles), each
// program's ID beside it in `parts` ("ZORV.EXE 3f2a..."). Empty with a
// message when a program cannot be read.
std::string BuildIdentity(const std::string& folder, std::vector<std::string>& parts, std::string& error);

// `zorvpc --version`: the product version, the build identity with each
// program's build ID, and the program folder. 0, or 2 when the programs
// cannot be read.
int PrintVersion();

// A host file, whole or its first `limit` bytes; false when it cannot be read.
bool ReadHostFile(const std::string& path, std::vector<uint8_t>& data, size_t limit = SIZE_MAX);

// The part of a program file that holds its build ID (its ELF headers and
// the note behind them, at the start of the file).
constexpr size_t kBuildIdHead = 8192;

}  // namespace zorvpc
