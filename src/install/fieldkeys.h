// The keys of INSTALL's field loops (memory amounts, driver rows, the
// installation directory) and how they move between fields.
#pragma once

#include <cstdint>

constexpr uint8_t kKeyTab = 0x09, kKeyEnter = 0x0D, kKeyEsc = 0x1B;
// Extended keys, by scan code.
constexpr uint8_t kKeyShiftTab = 0x0F, kKeyF10 = 0x44, kKeyUp = 0x48, kKeyPgUp = 0x49, kKeyDown = 0x50,
                  kKeyPgDn = 0x51;

// Enter, Tab, Shift-Tab, Up, PgUp, Down, PgDn, F10 and Esc.
constexpr const char* kFieldExitKeys = "\r\t\x0F\x48\x49\x50\x51\x44\x1B";

// Moves `field` (0 to count - 1) for the key that left it: Tab, Down and
// PgDn to the next field (the last one stays), Shift-Tab, Up and PgUp to
// the previous one (the first one stays), Enter to the next one. True when
// the loop ends: F10 on any field, Enter on the last.
bool MoveBetweenFields(uint8_t key, int& field, int count);
