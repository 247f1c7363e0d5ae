// Help viewer: the stack of help contexts that decides which topic F1
// shows, the page layout, and the viewer.
//
// Each program registers its own page table (pages numbered from 1). A topic
// is a run of consecutive pages whose help-context id is the number of its
// first page; context 0 means no help. The pieces of a page are written one
// after the other with WrapText, so words flow from piece to piece; an empty
// piece ends the page. Pieces are writable: windows fill some at run time.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

constexpr int kHelpPieces = 14;

struct HelpPage {
    uint8_t remaining = 0;  // pages from this one to the topic's last, this one included
    ShortString<67> title;
    ShortString<79> lines[kHelpPieces];
};

// The program's page table: pages[0] is page 1.
void RegisterHelpPages(HelpPage* pages, uint8_t count);
HelpPage* HelpPageAt(uint8_t number);  // null outside the table

// True while the viewer (or a full-page notice help must not cover) is on
// the screen.
extern bool helpInhibit;

void InitHelpContexts();  // the bottom node, id 0
void PushHelpContext(uint8_t id);
void PopHelpContext();    // the bottom node is never popped
void SetHelpContext(uint8_t id);
void FreeHelpContexts();
uint8_t CurrentHelpContext();  // 0 when there is no stack

// Shows the topic of the current help context until the user closes it.
void ShowHelp();

// For the programs' keyboard-interrupt hooks, once they have decided that a
// press of F1 opens help: takes the F1 keystroke the BIOS handler has just
// stored out of the buffer, so that the interrupted code never sees it (not
// even when the window cannot be opened), and shows help, leaving the
// interrupted code's key-reading state as it was.
void ShowHelpFromKeyboard();
