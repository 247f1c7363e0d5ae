// The importer's screen: the list of the start-up menu's items, each with
// its mark, number, menu text, the extension and hotkey it gets and what
// importing it does; below the list, what the highlighted item becomes.
//
//   Up, Down, PgUp, PgDn, Home, End  move the bar
//   Space                            marks or unmarks the highlighted item
//   F10, Enter                       import the marked items (the caller asks first)
//   F1                               help
//   Esc                              leave without importing
#pragma once

#include "import/plan.h"

enum class ListResult { Import, Leave };

// Draws the desktop and the list window (left open: the caller's boxes go
// on top of it) and runs the keys until F10, Enter or Esc.
ListResult ChooseItems(ImportPlan& plan, const String255& configPathShown);
