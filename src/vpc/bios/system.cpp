// System services: restart, memory size, ports, the processor's flags,
// DOS version and boot drive, KEYB and network shell queries.
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/power.h"

void BiosJumpToRestart() { vpc::RequestRestart(); }

uint16_t BiosConventionalMemoryKb() { return vpc::P().machine.conventionalKb; }

uint8_t PortIn(uint16_t port) {
    vpc::BiosState& b = vpc::P().bios;
    uint16_t crtc = PeekWord(kBiosDataSeg, kBdaCrtcPort);
    switch (port) {
        case 0x60:
            return b.port60;
        case 0x71:
            return b.cmos[b.cmosIndex & 0x7F];
        case 0x3D5:
        case 0x3B5:
            if (port != crtc + 1) return 0xFF;
            // A VGA's CRT controller reads back its registers; so does a
            // CGA's cursor-location pair (what the snow probe tests). The
            // virtual EGA gives nothing back at its data port: a program
            // finds no CGA there and switches blinking through the BIOS.
            if (vpc::P().machine.adapter == vpc::AdapterClass::Ega) return 0xFF;
            return b.crtcRegs[b.crtcIndex & 0x1F];
        case 0x3DA:
        case 0x3BA: {
            // Status: the horizontal-retrace bit changes on every read, so
            // a wait for retrace always ends.
            static uint8_t phase = 0;
            phase ^= 1;
            return uint8_t(0x08 | phase);
        }
        default:
            return 0xFF;
    }
}

void PortOut(uint16_t port, uint8_t value) {
    vpc::BiosState& b = vpc::P().bios;
    switch (port) {
        case 0x70:
            b.cmosIndex = uint8_t(value & 0x7F);
            break;
        case 0x71:
            b.cmos[b.cmosIndex & 0x7F] = value;
            break;
        case 0x3D4:
        case 0x3B4:
            b.crtcIndex = value;
            break;
        case 0x3D5:
        case 0x3B5:
            b.crtcRegs[b.crtcIndex & 0x1F] = value;
            break;
        case 0x3D8:
            if (vpc::P().machine.adapter == vpc::AdapterClass::Cga) b.blinkEnabled = (value & 0x20) ? 1 : 0;
            break;
        default:
            break;
    }
}

uint16_t WriteReadFlags(uint16_t value) {
    switch (vpc::P().machine.cpu) {
        case vpc::CpuClass::I8086:
            return uint16_t(value | 0xF000);  // bits 12-15 always read as ones
        case vpc::CpuClass::I80286:
            return uint16_t(value & 0x0FFF);  // in real mode they always read as zero
        case vpc::CpuClass::I80386:
        default:
            return uint16_t((value & 0x7FFF) | 0x0002);
    }
}

DosVersionInfo DosGetVersion() { return DosVersionInfo{vpc::P().machine.dosMajor, vpc::P().machine.dosMinor}; }

uint8_t DosGetBootDrive(uint8_t undefinedValue) {
    const vpc::MachineConfig& m = vpc::P().machine;
    if (m.dosMajor < 4) return undefinedValue;
    char c = m.bootDrive;
    if (c >= 'a' && c <= 'z') c = char(c - 32);
    return (c >= 'A' && c <= 'Z') ? uint8_t(c - 'A' + 1) : undefinedValue;
}

uint16_t KeybInstallCheck() {
    const vpc::PrivateArea& p = vpc::P();
    return (p.bios.keybResident || p.machine.keyb) ? 0xFFFF : 0xAD80;
}

uint8_t NetwarePrimaryConnection() {
    const vpc::MachineConfig& m = vpc::P().machine;
    return (m.netShell || m.netLoggedIn) && m.netLoggedIn ? 1 : 0;
}

uint8_t NetwareLocalDrives() {
    const vpc::MachineConfig& m = vpc::P().machine;
    return (m.netShell || m.netLoggedIn) ? m.netLocalDrives : 0;
}
