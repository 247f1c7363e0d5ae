// Fully qualified DOS paths, as DOS EXEC stores them and the command
// interpreter shows them.
#pragma once

#include <cstdint>
#include <string>

namespace vpc {

// "dos\\x.exe" on C: in \ZORV gives "C:\ZORV\DOS\X.EXE": upper case, with
// drive, from the root, without "." and "..". Returns 0, 15 for a drive the
// PC lacks, or 3 for a ".." above the root or an empty name part.
uint16_t FullDosPath(const std::string& path, std::string& full);

// Directory part up to and including the last "\" or ":" ("" when none).
std::string DosDirPart(const std::string& path);
// Name and extension after the directory part.
std::string DosNamePart(const std::string& path);

std::string UpperAscii(std::string s);

}  // namespace vpc
