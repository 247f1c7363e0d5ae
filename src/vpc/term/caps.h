// The user's terminal as terminfo describes it (ncurses' tinfo), and the
// colour mode the PC's screen is shown in: decided from NO_COLOR, COLORTERM,
// terminfo and what the terminal itself answers when asked (XTGETTCAP).
#pragma once

#include <string>

#include "vpc/term/state.h"

namespace vpc::term {

// What tells how many colours the terminal shows.
struct ColourClues {
    bool noColour = false;        // NO_COLOR is set and not empty
    bool colortermDirect = false; // COLORTERM is truecolor or 24bit
    bool terminfoDirect = false;  // terminfo's RGB or Tc, or 2^24 colours
    int terminfoColours = -1;     // terminfo's colors (-1: none)
    bool answeredDirect = false;  // the terminal answered the RGB query
    int answeredColours = -1;     // its answer to the colors query (-1: none)
};

ColourMode ChooseColourMode(const ColourClues& clues);

// Whether asking the terminal could give a better colour mode than the
// clues so far.
bool WorthAsking(const ColourClues& clues);

// The clues of the environment (NO_COLOR, COLORTERM).
void ReadColourEnvironment(ColourClues& clues);

// Reads terminal type `term` from terminfo into `caps` and its colour clues
// into `clues` (caps.colours is left for ChooseColourMode). False with a
// message when terminfo does not know the type or the terminal cannot
// address its cursor.
bool LoadTermCaps(const std::string& term, TermCaps& caps, ColourClues& clues, std::string& error);

// LoadTermCaps with the colour mode forced (benchmarks and tests).
bool LoadTermCaps(const std::string& term, ColourMode mode, TermCaps& caps, std::string& error);

// The questions put to the terminal: XTGETTCAP for RGB and colors, a
// 24-bit colour read back with DECRQSS, then a primary device-attributes
// request, which every terminal of this kind answers, as the end mark.
std::string ColourQuery();

// The terminal's answers as far as they have come. Bytes that are no answer
// (keys typed meanwhile) are kept in `other`.
struct QueryAnswers {
    bool complete = false;  // the end mark came
    bool direct = false;
    int colours = -1;
    std::string other;
};
void ParseQueryAnswers(const std::string& bytes, QueryAnswers& answers);

}  // namespace vpc::term
