// Pieces the field editors and the text editor share (toolkit-internal).
#pragma once

#include <cstdint>

#include "platform/shortstring.h"
#include "ui/boxes.h"
#include "ui/fields.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace edit {

constexpr uint8_t kBackspace = 0x08, kEnter = 0x0D, kEsc = 0x1B;
constexpr uint8_t kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B, kScanRight = 0x4D,
                  kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51, kScanIns = 0x52, kScanDel = 0x53;

// Characters of the allowed and exit sets that count.
inline String255 CutSet(const String255& set) { return SubString(set, 1, 80); }

// The cursor set-up every editor shares: height 7 or 2 from the flags,
// insert mode unless overwrite is asked for; Finish gives the height back.
struct EditCursor {
    uint8_t savedHeight;
    uint8_t height;
    bool insert;

    explicit EditCursor(uint8_t flags)
        : savedHeight(CursorHeight()), height((flags & kEditTallCursor) ? 7 : 2), insert(!(flags & kEditOverwrite)) {
        SetCursorHeight(height);
    }
    void ToggleInsert() {
        height = uint8_t(height ^ 5);
        SetCursorHeight(height);
        insert = !insert;
    }
    void Finish() const { SetCursorHeight(savedHeight); }
};

// A typed character after upper-casing (when the flags ask for it) and the
// allowed-set test; false when it is to be ignored.
inline bool AcceptTyped(uint8_t& c, uint8_t flags, const String255& allowed) {
    if (flags & kEditUpperCase) c = UpCaseChar(c);
    return allowed.Empty() || KeyInSet(allowed, c);
}

inline void SetModifiedFlag(uint8_t& flags, bool modified) {
    flags = modified ? uint8_t(flags | kEditModified) : uint8_t(flags & ~kEditModified);
}

}  // namespace edit
