// ASCII text helpers every layer of the stand-in uses on the DOS text it
// takes apart (command lines, CONFIG.SYS, machine.ini).
#pragma once

#include <string>

namespace vpc {

std::string UpperAscii(std::string s);
// Without leading and trailing blanks, tabs and carriage returns.
std::string TrimBlanks(const std::string& s);

}  // namespace vpc
