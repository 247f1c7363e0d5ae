// Whole host files read and written by the stand-in itself (machine.ini, a
// key script, the template's files), through plain system calls: the C++
// streams would set up their locale machinery at each power-on for it.
#pragma once

#include <sys/types.h>

#include <string>

namespace vpc {

// False with errno set when `path` cannot be read.
bool ReadHostFile(const std::string& path, std::string& text);
// Creates or truncates `path` with `mode` and writes `text`; false with
// errno set.
bool WriteHostFile(const std::string& path, const std::string& text, mode_t mode);

}  // namespace vpc
