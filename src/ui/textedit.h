// Text editor: edits a list of lines in place inside a screen rectangle,
// scrolling vertically and sideways, splitting and joining lines.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// One line of a text held in memory (a file, the environment). A text is a
// list that starts with a head node whose text is empty and never shown;
// head->next is the first line, an empty text is a head and one empty line.
struct LineList {
    String255 text;
    LineList* prev = nullptr;  // the line before; the head for the first line
    LineList* next = nullptr;  // none for the last line
};

// A heap node holding text (null when the heap cannot give one and the
// heap-error handler returns), and its release; every node of a list is
// allocated and freed with this size.
LineList* NewLineNode(const String255& text);
void FreeLineNode(LineList* node);

// EditStatus values.
constexpr uint8_t kEditEndedOnKey = 0;    // an exit key ended the editor
constexpr uint8_t kEditNothingToEdit = 1; // no list or no lines; exitKey is Esc
constexpr uint8_t kEditOutOfMemory = 2;   // a line was to be added with the heap short

// Lines are split only while the largest free heap block exceeds this.
constexpr uint32_t kSplitHeapReserve = 8191;

// Edits the list inside (x1, y1)-(x2, y2), starting with `line` on the top
// row and the cursor at its start; on return `line` is the top line shown.
// Enter, the arrows and the paging keys are the editor's own; the keys of
// exitSet end it. Flags as for the field editors (bit 0 out: changed).
void TextEdit(LineList* head, LineList*& line, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2,
              const String255& allowed, const String255& exitSet, uint8_t& exitKey, uint8_t& status,
              uint8_t& flags);
