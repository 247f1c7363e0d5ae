// ZVIMPORT's help: the page table of its help viewer (the list's topic and
// the error boxes' page) and the /? screen.
#pragma once

#include <cstdint>

constexpr uint8_t kHelpImportList = 1;
constexpr uint8_t kHelpImportErrors = 10;

// Fills ZVIMPORT's page table and registers it with the viewer.
void RegisterImportHelpPages();

// The /? screen, on the console.
void ShowImportUsage();
