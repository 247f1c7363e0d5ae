// Shared state of the terminal and of headless runs: what the terminal shows,
// host keystrokes not yet delivered, the key script and where dumps and the
// trace go.
#pragma once

#include <cstdint>

namespace vpc {

// A host keystroke: what the keyboard controller and the BIOS handler make
// of one key press.
struct HostKey {
    uint8_t scan = 0;       // make code (e.g. 3Bh F1, 53h Del)
    uint8_t ch = 0;         // character for the buffer (0 for extended keys)
    uint8_t bufferScan = 0; // scan code stored in the buffer (e.g. 54h Shift-F1)
    uint8_t shift = 0;      // shift-flag bits held during the key (kShiftCtrl ...)
};

enum class ScriptOp : uint8_t {
    Key = 0,       // deliver `key`
    Wait = 1,      // let `arg` virtual seconds pass
    Dump = 2,      // dump the screen (name at stringPool[arg])
    Hold = 3,      // hold shift bits `arg`
    Release = 4,   // release shift bits `arg`
    Insert = 5,    // media into drive `arg` (0 = A)
    Eject = 6,
    Protect = 7,
    Unprotect = 8,
};

struct ScriptEvent {
    ScriptOp op = ScriptOp::Key;
    HostKey key;
    uint32_t arg = 0;
    uint32_t line = 0;  // line of the key script, for messages
};

constexpr int kMaxScriptEvents = 16384;
constexpr int kScriptPoolSize = 65536;
constexpr int kMaxPendingKeys = 64;

struct TermState {
    uint8_t headless = 0;          // keys come from the key script, not a terminal
    // What the terminal shows now (cells as character/attribute pairs).
    uint8_t shown[25 * 80 * 2] = {};
    uint8_t shownValid = 0;
    uint8_t shownCursorRow = 0, shownCursorCol = 0, shownCursorVisible = 0, shownCursorTall = 0;
    uint8_t shownBlink = 1;
    // Decoded host keys not yet delivered to the keyboard controller.
    HostKey pending[kMaxPendingKeys];
    uint8_t pendingHead = 0, pendingCount = 0;
    // Headless key script.
    ScriptEvent script[kMaxScriptEvents];
    uint32_t scriptCount = 0;
    uint32_t scriptPos = 0;
    uint64_t waitUntilHundredths = 0;  // end of a running `wait`
    uint8_t waitActive = 0;
    char pool[kScriptPoolSize] = {};   // names used by the script
    uint32_t poolUsed = 0;
    char dumpDir[1024] = {};
    char screenPath[1024] = {};
    char tracePath[1024] = {};
};

}  // namespace vpc
