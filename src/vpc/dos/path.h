// Pieces of DOS paths, as the command interpreter and the memory drivers
// take them apart.
#pragma once

#include <cstdint>
#include <string>

namespace vpc {

// Directory part up to and including the last "\" or ":" ("" when none).
std::string DosDirPart(const std::string& path);
// Name and extension after the directory part.
std::string DosNamePart(const std::string& path);

}  // namespace vpc
