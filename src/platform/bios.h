// PC BIOS services and hardware ports, by role.
#pragma once

#include <cstdint>

#include "platform/realmem.h"

// ---- BIOS data area (segment 0040h) --------------------------------------------

constexpr uint16_t kBiosDataSeg = 0x0040;
constexpr uint16_t kBdaShiftFlags = 0x17;    // bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt
constexpr uint16_t kBdaKbdHead = 0x1A;
constexpr uint16_t kBdaKbdTail = 0x1C;
constexpr uint16_t kBdaKbdBuffer = 0x1E;     // standard buffer 001Eh..003Dh
constexpr uint16_t kBdaVideoMode = 0x49;
constexpr uint16_t kBdaColumns = 0x4A;
constexpr uint16_t kBdaCursorPos = 0x50;     // page 0: column, row (0-based)
constexpr uint16_t kBdaCursorShape = 0x60;   // end line, start line
constexpr uint16_t kBdaCrtcPort = 0x63;
constexpr uint16_t kBdaModeControl = 0x65;   // CGA mode-control byte; bit 5 blink enable
constexpr uint16_t kBdaTicks = 0x6C;         // dword, 18.2 per second since midnight
constexpr uint16_t kBdaMidnight = 0x70;
constexpr uint16_t kBdaResetFlag = 0x72;     // 1234h warm boot
constexpr uint16_t kBdaKbdStart = 0x80;
constexpr uint16_t kBdaKbdEnd = 0x82;
constexpr uint16_t kBdaRows = 0x84;          // rows minus one

constexpr uint8_t kShiftRight = 0x01, kShiftLeft = 0x02, kShiftCtrl = 0x04, kShiftAlt = 0x08;

// ---- Video (INT 10h) ------------------------------------------------------------------

uint8_t BiosGetVideoMode();                 // AH=0Fh: AL
uint8_t BiosGetColumns();                   // AH=0Fh: AH
void BiosSetVideoMode(uint8_t mode);        // AH=00h
struct CursorShape {
    uint8_t start = 6, end = 7;             // bit 5 of start hides the cursor
};
CursorShape BiosGetCursorShape();           // AH=03h, page 0: CH, CL
void BiosSetCursorShape(CursorShape shape); // AH=01h
struct CursorPos {
    uint8_t column = 0, row = 0;            // 0-based
};
CursorPos BiosGetCursorPos();               // AH=03h, page 0: DL, DH
void BiosSetCursorPos(CursorPos pos);       // AH=02h, page 0
uint8_t BiosDisplayCombination();           // AX=1A00h: AL (1Ah when supported)
uint8_t BiosEgaInfo();                      // AH=12h BL=10h: BL after the call (10h when no EGA answers)
void BiosSetBlink(bool blink);              // AX=1003h: BL 1 blink, 0 bright backgrounds

// Teletype output at the cursor (AH=0Eh), as DOS console output does: CR, LF,
// BS and BEL are acted on, the screen scrolls at the bottom.
void BiosWriteTeletype(uint8_t ch);

// ---- Keyboard (INT 16h) --------------------------------------------------------------

// A keystroke is the scan code in the high byte and the character in the low
// byte; an extended key has character 0 (or E0h for AH=10h reads).
uint16_t BiosReadKey();           // AH=00h: waits
bool BiosKeyAvailable(uint16_t& key);  // AH=01h: false when no key is waiting
uint16_t BiosReadExtendedKey();   // AH=10h: waits
uint8_t BiosStoreKey(uint16_t key);  // AH=05h: AL, 0 when stored, 1 when the buffer is full

// ---- System services (INT 15h) ----------------------------------------------------------

// AH=C0h. Returns the table address through `table` when the BIOS has one;
// `regs`-style results: carry set and AH = 80h or 86h when it has none.
struct SystemConfigResult {
    bool carry = true;
    uint8_t ah = 0x86;
    FarPtr table;
};
SystemConfigResult BiosGetSystemConfig();

// AH=4Fh keyboard intercept with AL = scan code and carry set on entry.
// Returns the carry flag after the call (still set = nobody swallowed it).
bool BiosKeyboardIntercept(uint8_t scanCode);

// ---- Restart ---------------------------------------------------------------------------------

// Far jump to FFFF:0000: the PC restarts, warm or cold as the reset flag at
// 0040:0072 says. Does not return.
[[noreturn]] void BiosJumpToRestart();

// ---- Memory size (INT 12h) ----------------------------------------------------------------

uint16_t BiosConventionalMemoryKb();

// ---- Disks (INT 13h) -------------------------------------------------------------------------

// AH=15h for BIOS drive number `drive` (80h and up for hard disks).
struct DiskTypeResult {
    bool carry = true;
    uint8_t type = 0;  // 0 no such drive, 1/2 diskette, 3 fixed disk
};
DiskTypeResult BiosGetDiskType(uint8_t drive);

// ---- Hardware ports --------------------------------------------------------------------------

// The ports the programs use: 60h keyboard data, 70h/71h CMOS index and data,
// 3D4h/3D5h CRT controller, 3DAh status, 3D8h CGA mode control. Other ports
// read FFh and ignore writes.
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);
