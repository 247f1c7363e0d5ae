// The help pages of the auxiliary windows: 8 " Help (Colors) ", 16 and 17
// " Help (Active Configuration Information) ", 18 to 21 " Help (Setup) ".
// Start-up puts them into ZORV's page table at their numbers.
#pragma once

#include <cstdint>

#include "startup/zorv_help_text.h"

constexpr uint8_t kHelpColors = 8;
constexpr uint8_t kHelpInformation = 16;
constexpr uint8_t kHelpSetup = 18;

constexpr int kWindowsHelpTexts = 7;
extern const HelpPageText windowsHelpTexts[kWindowsHelpTexts];
