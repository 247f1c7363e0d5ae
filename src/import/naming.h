// What an imported item is called in ZORV.CFG: its extension, hotkey and
// description, derived from its block name and menu text.
//
// Extension: the first three characters of the block name that may stand in
// a file name (letters, digits and the other DOS file-name characters, but
// no "?", "*" or "."), upper case, or "CFG" when it has none. When that one
// is taken: its first two and a digit 1 to 9, then its first and a number
// 01 to 99.
//
// Hotkey: the first letter or digit of the block name, then of the menu
// text, then 1 to 9 and A to Z, that no configuration has yet (compared in
// upper case).
//
// Description: the menu text (at most 68 characters, double quotes turned
// into single ones, blanks at both ends removed) with "/" before the
// hotkey, in either case: where it first begins a word, else where it first
// stands; when the text lacks it, " (/K)" follows the text, cut to make
// room. ZORV takes the first "/" for the marker, so the key is looked for
// before the text's own first slash first, and the text's slashes that
// would still stand before the marker become hyphens.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// Answers whether a candidate is taken.
struct TakenTest {
    void* context = nullptr;
    bool (*extension)(void* context, const ShortString<3>& extension) = nullptr;
    bool (*hotkey)(void* context, uint8_t upperKey) = nullptr;
};

// False when every candidate is taken.
bool DeriveExtension(const String255& blockName, const TakenTest& taken, ShortString<3>& extension);
bool DeriveHotkey(const String255& blockName, const String255& menuText, const TakenTest& taken, uint8_t& hotkey);
ShortString<69> DeriveDescription(const String255& menuText, uint8_t hotkey);
