// Pieces of DOS paths and command text, as the command interpreter, the
// boot and machine.ini take them apart.
#pragma once

#include <cstdint>
#include <string>

namespace vpc {

// Directory part up to and including the last "\" or ":" ("" when none).
std::string DosDirPart(const std::string& path);
// Name and extension after the directory part.
std::string DosNamePart(const std::string& path);

std::string UpperAscii(std::string s);
// Without leading and trailing blanks, tabs and carriage returns.
std::string TrimBlanks(const std::string& s);

}  // namespace vpc
