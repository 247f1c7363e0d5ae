// Cursor movement with the capabilities the terminal declares: the shortest
// of absolute addressing, column and row addressing, relative moves and
// carriage return or line feed combinations.
#pragma once

#include <cstddef>
#include <string>

#include "vpc/term/state.h"

namespace vpc::term {

// Where the terminal's cursor is; column 80 means just past the last column
// (after a character there: relative moves are unreliable).
struct Cursor {
    bool valid = false;
    int row = 0, col = 0;
};

// Up to three capabilities, each sent `times` times.
struct MovePlan {
    const CapText* part[3] = {};
    int times[3] = {};
    size_t cost = 0;
};

MovePlan PlanMove(const TermCaps& caps, const Cursor& from, int toRow, int toCol);
void AppendMove(const MovePlan& plan, std::string& out);

inline size_t MoveCost(const TermCaps& caps, const Cursor& from, int toRow, int toCol) {
    return PlanMove(caps, from, toRow, toCol).cost;
}

}  // namespace vpc::term
