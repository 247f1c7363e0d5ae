// What `zorvpc run` writes to standard output: the PC's final screen as
// text.
#pragma once

#include <string>

namespace zorvpc {

// The screen dump text with every line's trailing blanks and the trailing
// empty lines removed; each remaining line ends in a line feed.
std::string TrimmedScreenText(const std::string& dumpText);

// The current screen of the attached PC, trimmed, on standard output.
void PrintFinalScreen();

}  // namespace zorvpc
