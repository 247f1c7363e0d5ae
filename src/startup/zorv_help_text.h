// The texts of ZORV's help pages, by page number: the desktop topic (pages
// 1 to 4) and the reconfiguration pages (13, 14, 15, 22). Pages 9 and 23
// (their pieces partly filled at run time) come from the configuration
// store, page 10 from the error module; the other numbers belong to the
// windows that show them.
#pragma once

#include <cstdint>

constexpr int kZorvHelpPageCount = 23;
constexpr int kHelpPiecesPerPage = 14;

// Help-context ids of ZORV's topics.
constexpr uint8_t kHelpDesktop = 1;
constexpr uint8_t kHelpNetwork = 13;
constexpr uint8_t kHelpDosShell = 14;
constexpr uint8_t kHelpBroadcast = 15;
constexpr uint8_t kHelpReconfigure = 22;

struct HelpPageText {
    uint8_t number;     // page number (= help-context id on a topic's first page)
    uint8_t remaining;  // pages from this one to the topic's last, this one included
    const char* title;
    const char* pieces[kHelpPiecesPerPage];  // null: empty
};

constexpr int kZorvHelpTexts = 8;
extern const HelpPageText zorvHelpTexts[kZorvHelpTexts];
