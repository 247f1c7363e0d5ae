// The pattern files, the example variant files and the first ZORV.CFG:
// what INSTALL makes of the pattern lines and the driver roles.
#pragma once

#include "install/patternlines.h"
#include "platform/shortstring.h"

// The kinds of example configuration, in the order they are made.
enum class ExampleKind : uint8_t { Xms = 0, Ems = 1, Ram = 2, Dsk = 3, Cln = 4 };

// Whether the configuration of `kind` is made: XMS when its manager was
// located and there is XMS to use (or the manager is another maker's), EMS,
// RAM and DSK when their driver was located, CLN always.
bool ExampleMade(ExampleKind kind);

// The text the variant file of `kind` has for a pattern line; empty: the
// line is left out.
String255 VariantLine(const PatternLine& line, ExampleKind kind);

// The lines of ZORV.CFG gathered so far (its head carries none).
struct EntryLine {
    ShortString<127> text;
    EntryLine* next = nullptr;
};
extern EntryLine* configEntries;
void AppendConfigEntry(const String255& text);
void FreeConfigEntries();
