// The texts of ZORV's help pages, by page number: the desktop topic (pages
// 1 to 4), the modified-files warning (9), the reconfiguration pages (13,
// 14, 15, 22) and the changed-on-disk report (23). Pieces left empty here
// are filled at run time (page 9 piece 1, page 23 pieces 3 to 5). Page 10
// comes from the error module; the other numbers belong to the windows that
// show them.
#pragma once

#include <cstdint>

constexpr int kZorvHelpPageCount = 23;
constexpr int kHelpPiecesPerPage = 14;

// Help-context ids of ZORV's topics.
constexpr uint8_t kHelpDesktop = 1;
constexpr uint8_t kHelpModifiedFiles = 9;
constexpr uint8_t kHelpNetwork = 13;
constexpr uint8_t kHelpDosShell = 14;
constexpr uint8_t kHelpBroadcast = 15;
constexpr uint8_t kHelpReconfigure = 22;
constexpr uint8_t kHelpChangedOnDisk = 23;

struct HelpPageText {
    uint8_t number;     // page number (= help-context id on a topic's first page)
    uint8_t remaining;  // pages from this one to the topic's last, this one included
    const char* title;
    const char* pieces[kHelpPiecesPerPage];  // null: empty
};

constexpr int kZorvHelpTexts = 10;
extern const HelpPageText zorvHelpTexts[kZorvHelpTexts];
