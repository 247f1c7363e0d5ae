// The BIOS keyboard: host keystrokes through the INT 09h chain into the
// BIOS buffer, and the INT 16h services that read it.
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "vpc/bios/rom.h"
#include "vpc/machine/hostio.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/power.h"
#include "vpc/term/keynames.h"

namespace vpc {

namespace {

// The keystroke the BIOS handler is processing (the host's translation of
// the key press, used when the handler stores it).
HostKey current;

bool BufferPut(uint16_t word) {
    uint16_t start = PeekWord(kBiosDataSeg, kBdaKbdStart);
    uint16_t end = PeekWord(kBiosDataSeg, kBdaKbdEnd);
    uint16_t head = PeekWord(kBiosDataSeg, kBdaKbdHead);
    uint16_t tail = PeekWord(kBiosDataSeg, kBdaKbdTail);
    uint16_t next = uint16_t(tail + 2);
    if (next >= end) next = start;
    if (next == head) return false;  // full
    PokeWord(kBiosDataSeg, tail, word);
    PokeWord(kBiosDataSeg, kBdaKbdTail, next);
    return true;
}

bool BufferPeek(uint16_t& word) {
    uint16_t head = PeekWord(kBiosDataSeg, kBdaKbdHead);
    if (head == PeekWord(kBiosDataSeg, kBdaKbdTail)) return false;
    word = PeekWord(kBiosDataSeg, head);
    return true;
}

bool BufferGet(uint16_t& word) {
    if (!BufferPeek(word)) return false;
    uint16_t head = uint16_t(PeekWord(kBiosDataSeg, kBdaKbdHead) + 2);
    if (head >= PeekWord(kBiosDataSeg, kBdaKbdEnd)) head = PeekWord(kBiosDataSeg, kBdaKbdStart);
    PokeWord(kBiosDataSeg, kBdaKbdHead, head);
    return true;
}

void FlushBuffer() { PokeWord(kBiosDataSeg, kBdaKbdHead, PeekWord(kBiosDataSeg, kBdaKbdTail)); }

// INT 09h of the BIOS.
void BiosKeyboardInterrupt(Regs&) {
    uint8_t scan = P().bios.port60;
    if (P().machine.configTable && P().machine.kbdInterceptBit) {
        Regs r;
        r.ax = uint16_t(0x4F00 | scan);
        r.SetCarry(true);
        ChainInterrupt(DosGetVector(0x15), r);
        if (!r.Carry()) return;  // a resident program swallowed the keystroke
        scan = r.al();
    }
    uint8_t flags = PeekByte(kBiosDataSeg, kBdaShiftFlags);
    bool ctrl = flags & kShiftCtrl, alt = flags & kShiftAlt;
    if (scan == 0x53 && ctrl && alt) {
        PokeWord(kBiosDataSeg, kBdaResetFlag, 0x1234);
        RequestRestart();
    }
    if (scan == 0x46 && ctrl) {  // Ctrl-Break
        FlushBuffer();
        BufferPut(0x0000);
        Regs r;
        ChainInterrupt(DosGetVector(0x1B), r);
        return;
    }
    uint16_t word = BufferWord(current);
    if (scan == 0x53 && (current.shift & kShiftCtrl) && (current.shift & kShiftAlt)) {
        word = 0x5300;  // the Ctrl and Alt bits were taken away: a plain Del
    }
    if (scan == 0 && current.ch == 0) return;
    BufferPut(word);
    if (current.ch == 0x03 && ctrl) {  // Ctrl-C: DOS's break check
        Regs r;
        ChainInterrupt(DosGetVector(0x23), r);
    }
}

// The resident program of machine.ini that swallows Ctrl-Alt-Del on the
// keyboard intercept, then the BIOS's own INT 15h.
void ResidentSwallower(Regs& regs);

void BiosSystemServices(Regs& regs) {
    if (regs.ah() == 0x4F) return;  // keyboard intercept: keep the scan code and the carry
    if (regs.ah() == 0xC0) {
        SystemConfigResult r = BiosGetSystemConfig();
        regs.SetCarry(r.carry);
        regs.SetAh(r.ah);
        regs.es = r.table.seg;
        regs.bx = r.table.off;
        return;
    }
    regs.SetCarry(true);
    regs.SetAh(0x86);
}

void ResidentSwallower(Regs& regs) {
    if (regs.ah() == 0x4F && regs.al() == 0x53) {
        uint8_t flags = PeekByte(kBiosDataSeg, kBdaShiftFlags);
        if ((flags & kShiftCtrl) && (flags & kShiftAlt)) {
            regs.SetCarry(false);
            return;
        }
    }
    BiosSystemServices(regs);
}

// Waits for a host keystroke and delivers it; powers the PC off when none
// will ever come.
void WaitAndDeliver() {
    HostKey key;
    if (Host().refresh) Host().refresh();
    if (!Host().nextKey || !Host().nextKey(HostWait::Block, key)) RequestPowerOff(nullptr);
    DeliverHostKey(key);
}

bool PollAndDeliver() {
    if (P().bios.interruptsDisabled || !Host().nextKey) return false;
    HostKey key;
    if (!Host().nextKey(HostWait::Poll, key)) return false;
    DeliverHostKey(key);
    return true;
}

}  // namespace

void DeliverHostKey(const HostKey& key) {
    BiosState& b = P().bios;
    current = key;
    // The lock states (bits 4 to 7: Scroll, Num, Caps Lock, Insert) stay as they are.
    uint8_t base = uint8_t((b.heldShift & 0x0F) | (PeekByte(kBiosDataSeg, kBdaShiftFlags) & 0xF0));
    PokeByte(kBiosDataSeg, kBdaShiftFlags, uint8_t(base | key.shift));
    b.port60 = key.scan;
    Regs regs;
    ChainInterrupt(DosGetVector(0x09), regs);
    PokeByte(kBiosDataSeg, kBdaShiftFlags, base);
    b.port60 = uint8_t(key.scan | 0x80);  // the release code follows
}

bool CallBuiltinHandler(FarPtr handler, Regs& regs) {
    if (handler == kRomKeyboard) {
        BiosKeyboardInterrupt(regs);
    } else if (handler == kRomSystem) {
        BiosSystemServices(regs);
    } else if (handler == kResidentSwallower) {
        ResidentSwallower(regs);
    } else if (handler == kRomIret || handler == kRomTimer || handler == kRomVideo || handler == kRomMemSize ||
               handler == kRomDisk || handler == kRomKbdServices) {
        // Services the programs reach through their own functions, not the vector.
    } else {
        return false;
    }
    return true;
}

}  // namespace vpc

uint16_t BiosReadKey() {
    uint16_t word;
    while (!vpc::BufferGet(word)) vpc::WaitAndDeliver();
    // Keys of the enhanced keyboard come back in the conventional form.
    if ((word & 0xFF) == 0xE0) word &= 0xFF00;
    return word;
}

uint16_t BiosReadExtendedKey() {
    uint16_t word;
    while (!vpc::BufferGet(word)) vpc::WaitAndDeliver();
    return word;
}

bool BiosKeyAvailable(uint16_t& key) {
    if (vpc::BufferPeek(key)) return true;
    if (vpc::PollAndDeliver() && vpc::BufferPeek(key)) return true;
    return false;
}

uint8_t BiosStoreKey(uint16_t key) {
    if (!vpc::P().machine.biosStoreKey) return 0x05;  // no such service: AL stays as the caller's AH
    return vpc::BufferPut(key) ? 0 : 1;
}

SystemConfigResult BiosGetSystemConfig() {
    SystemConfigResult r;
    if (!vpc::P().machine.configTable) {
        r.carry = true;
        r.ah = 0x86;
        return r;
    }
    r.carry = false;
    r.ah = 0;
    r.table = vpc::kRomConfigTable;
    return r;
}

bool BiosKeyboardIntercept(uint8_t scanCode) {
    Regs r;
    r.ax = uint16_t(0x4F00 | scanCode);
    r.SetCarry(true);
    ChainInterrupt(DosGetVector(0x15), r);
    return r.Carry();
}
