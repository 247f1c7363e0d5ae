// The editor's help pages: " Help (Create Configuration) " (pages 5 and
// 6), " Help (Edit Configuration) " (page 7) and the " Important " notice
// (pages 11 and 12) shown after a configuration was created with files the
// user did not change. Start-up puts them into the program's page table.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"
#include "startup/zorv_help_text.h"

constexpr uint8_t kHelpCreateConfiguration = 5;
constexpr uint8_t kHelpEditConfiguration = 7;
constexpr uint8_t kHelpImportant = 11;

constexpr int kEditorHelpTexts = 5;
extern const HelpPageText editorHelpTexts[kEditorHelpTexts];

// The " Important " notice for a new configuration of `extension`: names
// the variant files whose panes were not changed (nothing is shown when
// both were), then gives page 11 its default pieces back.
void ShowUncustomisedNotice(const String255& extension, bool configChanged, bool autoexecChanged);
