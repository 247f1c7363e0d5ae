// Shared state of the terminal and of headless runs: what the terminal shows,
// host keystrokes not yet delivered, the key script and where dumps and the
// trace go. Every process of a PC renders and reads keys itself, so all of it
// lives here, in the RAM image: a child continues where its parent left off.
#pragma once

#include <cstdint>

namespace vpc {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenCells = kScreenColumns * kScreenRows;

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
    Wait = 1,      // let `arg` hundredths of a virtual second pass
    Dump = 2,      // dump the screen (name at pool[arg])
    Hold = 3,      // hold shift bits `arg`
    Release = 4,   // release shift bits `arg`
    Insert = 5,    // media into drive `arg` (0 = A)
    Eject = 6,
    Protect = 7,
    Unprotect = 8,
    Prompt = 9,    // parsing only: where the command line is typed (never stored in RAM)
    Drive = 10,    // drive `drive`: `setting` becomes `arg`
};

// What a `drive` token of a key script changes.
enum class DriveSetting : uint8_t { NotReady = 0, WriteProtected = 1, ReadError = 2, WriteError = 3, Free = 4 };
constexpr uint32_t kHostFree = 0xFFFFFFFFu;  // Free: the host's figure again

struct ScriptEvent {
    ScriptOp op = ScriptOp::Key;
    HostKey key;
    uint8_t drive = 0;  // Drive: 0 = A
    DriveSetting setting = DriveSetting::NotReady;
    uint32_t arg = 0;
    uint32_t line = 0;  // line of the key script, for messages (0: the command line)
};

constexpr int kMaxScriptEvents = 16384;
constexpr int kScriptPoolSize = 65536;
constexpr int kMaxPendingKeys = 64;
constexpr int kDecoderBufferSize = 32;

// How the terminal shows colours: the PC's palette as 24-bit colour, the
// nearest entries of the 256-colour palette, the 16 ANSI colours, or none
// (bold, underline and reverse video only).
enum class ColourMode : uint8_t { Mono = 0, Ansi16 = 1, Palette256 = 2, Direct = 3 };

// One capability of the terminal as it is sent (parameters filled in,
// padding removed); length 0: the terminal lacks it.
constexpr int kCapTextSize = 32;
struct CapText {
    uint8_t length = 0;
    char text[kCapTextSize - 1] = {};
};

// What the user's terminal can do, read from terminfo (and the terminal's
// own answers) by the process that set the terminal up; every process of
// the PC draws with it. Parametrised capabilities are kept for every value
// an 80x25 screen needs.
struct TermCaps {
    uint8_t loaded = 0;
    ColourMode colours = ColourMode::Ansi16;
    uint8_t sgrEcma48 = 0;      // attributes combine in one ECMA-48 SGR sequence (ESC [ ... m)
    uint8_t eraseColours = 0;   // bce: erasing paints the current background
    CapText cup[kScreenRows][kScreenColumns];  // cursor to row, column
    CapText hpa[kScreenColumns], vpa[kScreenRows];
    CapText cuf[kScreenColumns + 1], cub[kScreenColumns + 1];  // right, left by n
    CapText cud[kScreenRows], cuu[kScreenRows];                // down, up by n
    CapText ech[kScreenColumns + 1];     // erase n characters (the cursor stays)
    CapText repeat[kScreenColumns + 1];  // after a character: n more copies of it
    CapText cr, cud1, cuf1, cub1, cuu1, home, el, ed, clear;
    CapText smcup, rmcup, rmam, smam, rmkx, civis, cnorm;
    CapText cursorUnderline, cursorBlock, cursorReset;  // cursor shapes (Ss 3, Ss 1, Se)
    CapText sgr0, bold, smul, rev, blink;               // attributes where SGR is not ECMA-48
};

// What the user's terminal shows now, as far as the renderer knows: the
// cells it drew, its graphic rendition, where its cursor is.
struct ShownScreen {
    uint8_t cells[kScreenCells * 2] = {};  // character/attribute pairs
    uint8_t valid = 0;          // `cells` are on the terminal (else: redraw all)
    uint8_t mono = 0;           // the attributes were shown as monochrome
    uint8_t blink = 1;          // attribute bit 7 was shown as blink (else bright background)
    ColourMode colours = ColourMode::Ansi16;  // the colour mode they were drawn in
    // Graphic rendition the terminal uses for the next character (colours
    // as the colour mode sends them; kUnknownColour after a reset).
    uint8_t penValid = 0, penBlink = 0, penUnderline = 0, penBold = 0, penReverse = 0;
    uint32_t penFg = 0, penBg = 0;
    // Terminal cursor; posCol 80 means just past the last column.
    uint8_t posValid = 0, posRow = 0, posCol = 0;
    // Cursor visibility and shape as last set.
    uint8_t cursorValid = 0, cursorVisible = 0, cursorShapeValid = 0, cursorTall = 0;
};

// Terminal input bytes that do not make a whole key yet (an escape sequence
// or a UTF-8 character in parts).
struct DecoderState {
    uint8_t bytes[kDecoderBufferSize] = {};
    uint8_t length = 0;
    uint8_t swallowing = 0;  // inside an over-long escape sequence: drop up to its end
};

struct TermState {
    uint8_t headless = 0;          // keys come from the key script, not a terminal
    ShownScreen shown;
    DecoderState decoder;
    // Set by a signal handler of any process of the PC: power off at the next key wait.
    volatile uint8_t powerOffSignal = 0;
    volatile uint8_t resized = 0;  // the terminal changed size: check and redraw
    volatile uint8_t endSignal = 0;  // the host signal that powered the PC off (SIGTERM, SIGHUP ...)
    // The machine menu: a process that read its key but cannot run it asks
    // the power switch (menuServer) and waits until menuRequest is 0 again.
    volatile uint8_t menuRequest = 0;
    int32_t menuServer = 0;
    HostKey menuKeys[kMaxPendingKeys];  // typed after the menu key, for the menu
    uint8_t menuKeyCount = 0;
    TermCaps caps;
    // Decoded host keys not yet delivered to the keyboard controller.
    HostKey pending[kMaxPendingKeys];
    uint8_t pendingHead = 0, pendingCount = 0;
    // Headless key script.
    ScriptEvent script[kMaxScriptEvents];
    uint32_t scriptCount = 0;
    uint32_t scriptPos = 0;
    uint64_t waitUntil = 0;        // end of a running `wait` (virtual hundredths since power-on)
    uint8_t waitActive = 0;
    uint8_t shellPrompt = 0;       // the command interpreter waits at its prompt
    uint8_t shellPromptReported = 0;  // the interpreter reports its prompt (SetShellPrompt)
    uint64_t idleSince = 0;        // virtual time the script ran out while a program polls
    uint8_t idleActive = 0;
    // The start-up (F5/F8, the menu, its questions) reading keys; see
    // SetStartupKeys. Events before `startupKeys` are the first boot's.
    uint8_t startupReading = 0;
    uint8_t promptReached = 0;     // the interpreter has waited at its prompt once
    uint32_t startupKeys = 0;
    char pool[kScriptPoolSize] = {};   // names used by the script
    uint32_t poolUsed = 0;
    char dumpDir[1024] = {};
    char screenPath[1024] = {};
    char tracePath[1024] = {};
};

}  // namespace vpc
