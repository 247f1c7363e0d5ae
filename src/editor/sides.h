// The two sides every variant-file operation works on, CONFIG first, with
// the names each side deals with.
#pragma once

#include "config/variants.h"
#include "editor/variantfiles.h"
#include "platform/shortstring.h"

struct VariantSide {
    const char* word;  // "CONFIG" or "AUTOEXEC"
    ShortString<79> (*variant)(const ShortString<3>& extension);
    ShortString<79> (*pattern)();
    ShortString<79> (*working)();
    PaneRect rect;
};
inline const VariantSide kConfigSide = {"CONFIG", ConfigVariantPath, ConfigPatternPath, WorkingConfigSys,
                                        kConfigPane};
inline const VariantSide kAutoexecSide = {"AUTOEXEC", AutoexecVariantPath, AutoexecPatternPath,
                                          WorkingAutoexecBat, kAutoexecPane};
inline const VariantSide* const kSides[2] = {&kConfigSide, &kAutoexecSide};

// An existence test under help context 0; an empty name exists nowhere.
bool VariantFileExists(const String255& name);
