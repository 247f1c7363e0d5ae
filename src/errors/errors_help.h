// ZORV's help page 10, " Help (Errors) ": F1 in any error box, and the
// desktop while configuration information is unavailable. Start-up puts the
// record into the program's page table at number 10.
#pragma once

#include "ui/help.h"

constexpr uint8_t kHelpErrors = 10;

extern const HelpPage helpPageErrors;
