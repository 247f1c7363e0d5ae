// Power-on initialisation of the BIOS: vector table, BIOS data area, ROM
// contents, CMOS, video.
#include <cstring>

#include "platform/bios.h"
#include "platform/dos.h"
#include "vpc/bios/clock.h"
#include "vpc/bios/rom.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"

namespace vpc {

namespace {

void WriteRom() {
    // Handler entry points: a non-IRET byte each; the default vector target
    // is a bare IRET.
    const FarPtr entries[] = {kRomKeyboard, kRomVideo, kRomMemSize, kRomDisk, kRomSystem, kRomKbdServices, kRomTimer};
    for (FarPtr e : entries) *Real(e.Linear()) = 0xFB;
    *Real(kRomIret.Linear()) = 0xCF;
    *Real(kResidentSwallower.Linear()) = 0xFB;

    // System configuration table (INT 15h C0h): length word, model,
    // submodel, revision, feature bytes 1 to 5.
    const MachineConfig& m = P().machine;
    uint8_t* t = Real(kRomConfigTable.Linear());
    t[0] = 8;
    t[1] = 0;
    t[2] = 0xFC;
    t[3] = 0x01;
    t[4] = 0x00;
    t[5] = uint8_t(0x60 | (m.kbdInterceptBit ? 0x10 : 0x00));  // cascaded IRQ, RTC; bit 4: INT 09h calls INT 15h 4Fh
    t[6] = 0x40;                                                  // extended keyboard functions
    t[7] = t[8] = t[9] = 0;

    // Restart entry: far jump to the POST.
    uint8_t* r = Real(0xFFFF0);
    const uint8_t jump[] = {0xEA, 0x5B, 0xE0, 0x00, 0xF0};
    std::memcpy(r, jump, sizeof jump);
}

void WriteVectors() {
    for (int v = 0; v < 256; ++v) DosSetVector(uint8_t(v), kRomIret);
    DosSetVector(0x08, kRomTimer);
    DosSetVector(0x09, kRomKeyboard);
    DosSetVector(0x10, kRomVideo);
    DosSetVector(0x12, kRomMemSize);
    DosSetVector(0x13, kRomDisk);
    DosSetVector(0x15, P().machine.swallowCtrlAltDel ? kResidentSwallower : kRomSystem);
    DosSetVector(0x16, kRomKbdServices);
}

void WriteBiosData() {
    const MachineConfig& m = P().machine;
    PokeWord(kBiosDataSeg, 0x10, 0x0021 | (m.videoMode == 7 ? 0x30 : 0x20));  // equipment: diskette, video
    PokeWord(kBiosDataSeg, 0x13, m.conventionalKb);
    PokeByte(kBiosDataSeg, kBdaShiftFlags, 0);
    PokeWord(kBiosDataSeg, kBdaKbdHead, kBdaKbdBuffer);
    PokeWord(kBiosDataSeg, kBdaKbdTail, kBdaKbdBuffer);
    PokeWord(kBiosDataSeg, kBdaKbdStart, kBdaKbdBuffer);
    PokeWord(kBiosDataSeg, kBdaKbdEnd, kBdaKbdBuffer + 32);
    PokeWord(kBiosDataSeg, kBdaResetFlag, 0);
}

void WriteCmos() {
    BiosState& b = P().bios;
    std::memset(b.cmos, 0, sizeof b.cmos);
    uint16_t ext = P().machine.cpu == CpuClass::I8086 ? 0 : P().machine.extendedKb;
    b.cmos[0x17] = uint8_t(ext);
    b.cmos[0x18] = uint8_t(ext >> 8);
    b.cmos[0x30] = uint8_t(ext);
    b.cmos[0x31] = uint8_t(ext >> 8);
    b.cmos[0x15] = uint8_t(P().machine.conventionalKb);
    b.cmos[0x16] = uint8_t(P().machine.conventionalKb >> 8);
}

}  // namespace

void AttachBiosHandlers() { SetBuiltinHandlers(CallBuiltinHandler); }

void InitBios() {
    PrivateArea& p = P();
    std::memset(Real(0), 0, kRealMemorySize);
    BiosState& b = p.bios;
    b.port60 = 0;
    b.cmosIndex = 0;
    b.crtcIndex = 0;
    std::memset(b.crtcRegs, 0, sizeof b.crtcRegs);
    b.interruptsDisabled = 0;
    b.keybResident = p.machine.keyb;
    ForgetInterruptHandlers();
    AttachBiosHandlers();
    WriteRom();
    WriteVectors();
    WriteBiosData();
    WriteCmos();
    uint8_t mode = p.machine.videoMode;
    BiosSetVideoMode(mode);
    if (b.dayNumber == 0 && b.virtualHundredths == 0)  // the clock keeps running across restarts
        SetVirtualClock(kDefaultYear, kDefaultMonth, kDefaultDay, kDefaultHour, 0, 0);
    SyncBiosTicks();
}

}  // namespace vpc
