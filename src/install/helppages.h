// INSTALL's help pages: the page table the viewer shows (its own, in the
// layout of ZORV's) and the help-context ids of its topics.
#pragma once

#include <cstdint>

#include "ui/help.h"

constexpr uint8_t kHelpInstallErrors = 1;
constexpr uint8_t kHelpMemory = 2;           // 2 pages
constexpr uint8_t kHelpBootDrive = 5;
constexpr uint8_t kHelpDeviceDrivers = 6;    // 2 pages
constexpr uint8_t kHelpBackups = 8;
constexpr uint8_t kHelpInstallDirectories = 9;
constexpr uint8_t kHelpDuplicateFile = 10;
constexpr uint8_t kHelpQuitting = 11;
constexpr uint8_t kHelpWelcome = 12;         // 4 pages
constexpr uint8_t kHelpComplete = 16;        // 3 pages
constexpr uint8_t kHelpNoBroadcast = 19;

constexpr int kInstallHelpPageCount = 19;

// A page as compiled in: its pieces are written one after the other (see
// ui/help.h); each holds at most 79 characters.
struct InstallPageText {
    uint8_t remaining;  // pages from this one to the topic's last, this one included (0: no page)
    const char* title;
    const char* pieces[kHelpPieces];  // null: empty
};
extern const InstallPageText installPageTexts[kInstallHelpPageCount];  // [0] is page 1

// Fills the table from the texts and registers it with the viewer.
void RegisterInstallHelpPages();
