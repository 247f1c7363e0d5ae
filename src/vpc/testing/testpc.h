// In-process test PCs: a virtual PC inside the test process, for unit and
// screen tests of program code. Program ends and restarts unwind to the
// test as the exceptions of vpc/testing/inprocess.h; a key read with no key queued
// throws KeysExhausted.
#pragma once

#include <cstdint>
#include <string>

#include "vpc/machine/state.h"
#include "vpc/term/state.h"

namespace vpc::test {

// Powers on a fresh in-process PC: BIOS, file layer (drives as in `config`),
// DOS with a program of its own (PSP, environment holding `programPath`),
// and a heap of config.heapLimit bytes.
void PowerOn(const MachineConfig& config = MachineConfig{}, const char* programPath = "C:\\ZORV\\ZORV.EXE");

// Queues keystrokes for the program. Key names as in key scripts: "F1",
// "Shift-F6", "Enter", "Esc", "Ctrl-Alt-Del", single characters; text in
// double quotes types each character.
void Keys(const std::string& script);
void QueueKey(const HostKey& key);
int QueuedKeys();

// The screen: 25 lines of 80 characters (code page 437 shown as UTF-8).
std::string ScreenText();
std::string ScreenLine(int row);            // 1-based row, 80 characters as UTF-8
uint8_t CharAt(int column, int row);        // 1-based
uint8_t AttrAt(int column, int row);        // 1-based
// Characters of a rectangle as raw code page 437 bytes, rows joined by '\n'.
std::string RectChars(int x1, int y1, int x2, int y2);

}  // namespace vpc::test
