// Writing a pattern line list to a text file, after asking before an
// existing file is replaced.
#pragma once

#include "install/patternlines.h"
#include "platform/shortstring.h"

// When `path` exists: "<path> exists.  Overwrite (Y/N)?" at row 18 (Esc
// asks to quit). When it did not exist or the answer is Y: every line of
// the list after its head that is not empty, each ending in CR LF. On N
// nothing is written.
void WriteLinesFile(const String255& path, const PatternLine* head);

// Writes the lines of a list that `keep` lets through (for each line, the
// text to write; empty: the line is left out) to `path`.
using LineFilter = String255 (*)(const PatternLine& line, const void* context);
void WriteFilteredLines(const String255& path, const PatternLine* head, LineFilter keep, const void* context);
