// ZORV's page table for the help viewer.
#pragma once

#include "startup/zorv_help_text.h"
#include "ui/help.h"

extern HelpPage zorvHelpPages[kZorvHelpPageCount];

// Fills the table (ZORV's own texts, the auxiliary windows' pages, the
// store's pages 9 and 23, the error module's page 10) and registers it with
// the viewer.
void RegisterZorvHelpPages();
