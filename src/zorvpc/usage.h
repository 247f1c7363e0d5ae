// zorvpc's usage: the one text behind `zorvpc --help` and the manual page
// zorvpc(1) (which adds docs/key-scripts.md), kept as parts so that each
// can be laid out in its own way.
#pragma once

#include <string>

namespace zorvpc {

struct UsageEntry {
    const char* term;  // "zorvpc new DIR [--installed]", "--keys FILE"
    const char* text;  // what it does, one sentence or a few
};

// One line of what zorvpc is, for the manual page's NAME.
extern const char* const kUsagePurpose;
extern const UsageEntry kUsageCommands[];
extern const int kUsageCommandCount;
// Paragraphs after the commands.
extern const char* const kUsageNotes[];
extern const int kUsageNoteCount;
extern const UsageEntry kUsageRunOptions[];
extern const int kUsageRunOptionCount;
// Paragraphs after the options: what run writes, the exit status.
extern const char* const kUsageEnd[];
extern const int kUsageEndCount;

// The whole text as --help prints it.
std::string UsageText();

}  // namespace zorvpc
