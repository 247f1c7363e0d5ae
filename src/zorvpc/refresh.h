// Programs that follow the build: at power-on, the copies of ZORV.EXE,
// INSTALL.EXE, ZVIMPORT.EXE and MEM.EXE that the template put on a PC are
// replaced by the program folder's when they are another build of the same
// program, so that a rebuild reaches every PC. A ZORV.EXE keeps its settings blocks
// (colours, setup, recorded stamps, offsets): they are carried into the new
// file. A copy that is not one of these programs (another file under the
// same name) is left alone, and so is every copy of a PC whose machine.ini
// says `pin-programs = yes`.
//
// The files are written through the PC's DOS file layer (the file keeps
// its date, time and attributes), after InitFs and before the boot.
#pragma once

#include <string>
#include <vector>

namespace zorvpc {

struct RefreshResult {
    std::vector<std::string> updated;   // DOS paths of the copies replaced
    std::vector<std::string> problems;  // copies that could not be replaced, with why
};

RefreshResult RefreshPrograms(const std::string& programFolder);

// The line zorvpc shows about it ("" when nothing was replaced or failed).
std::string RefreshNote(const RefreshResult& result, const std::string& buildIdentity);

}  // namespace zorvpc
