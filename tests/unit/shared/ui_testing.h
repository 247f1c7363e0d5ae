// Helpers of the toolkit's screen tests on in-process test PCs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/heap.h"
#include "platform/realmem.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"

namespace uitest {

using vpc::test::AttrAt;
using vpc::test::CharAt;
using vpc::test::Keys;

// A fresh PC with the toolkit started as a program starts it.
inline void StartScreen(const vpc::MachineConfig& machine = vpc::MachineConfig{}) {
    vpc::test::PowerOn(machine);
    SetHeapErrorHandler(nullptr);
    InitScreen();
    ConsoleInit();
    InitHelpContexts();
    RegisterHelpPages(nullptr, 0);
    uiColors = UiColors{};
    selectionBar = SelectionBar{};  // its buffer was in the old heap
    ExtendedKey = false;
    helpInhibit = false;
    PendingScanCode() = -1;
}

inline vpc::MachineConfig Monochrome() {
    vpc::MachineConfig m;
    m.videoMode = 7;
    m.adapter = vpc::AdapterClass::Mda;
    return m;
}

struct Cell {
    uint8_t ch, attr;
    friend bool operator==(Cell a, Cell b) { return a.ch == b.ch && a.attr == b.attr; }
};

// The 80 x 25 cells, row by row.
inline std::vector<Cell> Snapshot() {
    std::vector<Cell> cells;
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) cells.push_back(Cell{CharAt(x, y), AttrAt(x, y)});
    return cells;
}
inline Cell At(const std::vector<Cell>& s, int x, int y) { return s[size_t((y - 1) * 80 + (x - 1))]; }

// Every cell gets its own character and a varied attribute with bright
// foregrounds, so that any change shows.
inline void FillPattern() {
    uint8_t* v = RealPointer(screenInfo.videoSegment, 0, 4000);
    for (int i = 0; i < 2000; ++i) {
        v[2 * i] = uint8_t('!' + i % 90);
        v[2 * i + 1] = uint8_t(((i / 80) % 8) << 4 | (8 + i % 8));
    }
}

// The cells of the screen that differ from `before`, outside the rectangle
// (x1, y1)-(x2, y2); empty when the rest of the screen is untouched.
inline std::string ChangedOutside(const std::vector<Cell>& before, int x1, int y1, int x2, int y2) {
    std::string out;
    int changed = 0;
    std::vector<Cell> now = Snapshot();
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            if (x >= x1 && x <= x2 && y >= y1 && y <= y2) continue;
            if (At(now, x, y) == At(before, x, y)) continue;
            if (++changed <= 8) out += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    if (changed > 8) out += " and " + std::to_string(changed - 8) + " more";
    return out;
}

inline std::string Row(int y, int x1, int x2) { return vpc::test::RectChars(x1, y, x2, y); }

// Takes heap memory until the largest free block is `bytes` (a multiple of 8).
inline void LeaveLargestBlock(uint32_t bytes) {
    uint32_t take = HeapMaxAvail() - bytes;
    ASSERT_NE(HeapGetMem(take), nullptr);
    ASSERT_EQ(HeapMaxAvail(), bytes);
}

// Runs `f`, which must end by waiting for a key that never comes: the screen
// is then as the user sees it while the program waits.
template <typename F>
void RunUntilKeyWait(F f) {
    EXPECT_THROW(f(), vpc::KeysExhausted);
}

inline CursorPos Cursor() {
    CursorPos p = BiosGetCursorPos();
    return CursorPos{uint8_t(p.column + 1), uint8_t(p.row + 1)};
}

}  // namespace uitest
