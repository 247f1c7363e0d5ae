// The master environment in the Information window: loaded into a list of
// lines, edited in the window's pane, checked against the size of its
// memory block and written back in place.
#pragma once

#include <cstdint>

#include "platform/realmem.h"
#include "platform/shortstring.h"
#include "ui/textedit.h"

struct EnvironmentEdit {
    FarPtr environment;        // the master environment block
    uint16_t capacity = 0;     // bytes of its memory block
    LineList* lines = nullptr; // head node; one line per string, without its zero byte
    LineList* top = nullptr;   // the line on the pane's top row
    ShortString<79> programPath;  // the path behind the strings; empty when there is none
    uint32_t used = 0;         // bytes the edited contents need
    bool changed = false;      // the text was modified in the window
};

// Reads the strings of `e.environment` into `e.lines` (a string longer than
// 255 characters keeps its first 255) and the program path behind them.
// With too little heap it says so ("Insufficient memory to display
// environment."), waits, releases what it loaded and returns false.
bool LoadEnvironment(EnvironmentEdit& e);
void ReleaseEnvironmentLines(EnvironmentEdit& e);

// Every string with its zero byte, the closing zero, and the count word
// and the path with its zero when there is a program path (else one more
// zero).
uint32_t EnvironmentBytesUsed(const EnvironmentEdit& e);

// Takes the empty lines out of the list; the pane's top line stays a line
// of the list (the next one left, else the one before).
void RemoveEmptyLines(EnvironmentEdit& e);

// Overwrites the block from its first byte with the lines and the program
// path; the bytes behind the new contents stay as they were. The caller has
// checked that they fit.
void WriteEnvironment(const EnvironmentEdit& e);

// The editing loop of the window, from the loaded lines until the user
// leaves; writes the block back when the user saves.
void EditEnvironment(EnvironmentEdit& e);

// The environment part of the Information window: finds the master
// environment (" DOS Shell Detected " when there is none), loads, edits and
// releases it.
void MasterEnvironmentPart();
