// Video services of the BIOS (INT 10h) and the DOS console on top of them.
#include <cstring>

#include "platform/bios.h"
#include "platform/dos.h"
#include "vpc/bios/console.h"
#include "vpc/machine/machine.h"

namespace {

uint16_t VideoSeg() { return PeekByte(kBiosDataSeg, kBdaVideoMode) == 7 ? 0xB000 : 0xB800; }
uint8_t Columns() { return PeekByte(kBiosDataSeg, kBdaColumns); }
uint8_t Rows() { return uint8_t(PeekByte(kBiosDataSeg, kBdaRows) + 1); }
bool TextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

uint8_t* Cell(uint8_t col, uint8_t row) {
    return RealPointer(VideoSeg(), uint16_t((row * Columns() + col) * 2), 2);
}

void ScrollUp(uint8_t attr) {
    uint8_t cols = Columns(), rows = Rows();
    uint8_t* base = RealPointer(VideoSeg(), 0, uint32_t(cols) * rows * 2);
    std::memmove(base, base + cols * 2, size_t(cols) * (rows - 1) * 2);
    uint8_t* last = base + size_t(cols) * (rows - 1) * 2;
    for (int i = 0; i < cols; ++i) {
        last[i * 2] = ' ';
        last[i * 2 + 1] = attr;
    }
}

}  // namespace

uint8_t BiosGetVideoMode() { return PeekByte(kBiosDataSeg, kBdaVideoMode); }
uint8_t BiosGetColumns() { return Columns(); }

void BiosSetVideoMode(uint8_t mode) {
    mode &= 0x7F;
    uint8_t cols = (mode == 0 || mode == 1) ? 40 : 80;
    PokeByte(kBiosDataSeg, kBdaVideoMode, mode);
    PokeWord(kBiosDataSeg, kBdaColumns, cols);
    PokeByte(kBiosDataSeg, kBdaRows, 24);
    PokeWord(kBiosDataSeg, 0x4C, uint16_t(cols * 25 * 2));  // page size
    PokeWord(kBiosDataSeg, 0x4E, 0);                          // page offset
    PokeByte(kBiosDataSeg, 0x62, 0);                          // active page
    for (int page = 0; page < 8; ++page) PokeWord(kBiosDataSeg, uint16_t(kBdaCursorPos + page * 2), 0);
    bool mono = mode == 7;
    PokeWord(kBiosDataSeg, kBdaCrtcPort, mono ? 0x3B4 : 0x3D4);
    PokeByte(kBiosDataSeg, kBdaModeControl, mono ? 0x29 : 0x29);
    BiosSetCursorShape(mono ? CursorShape{11, 12} : CursorShape{6, 7});
    vpc::P().bios.blinkEnabled = 1;
    if (TextMode(mode)) {
        uint8_t* base = RealPointer(mono ? 0xB000 : 0xB800, 0, uint32_t(cols) * 25 * 2);
        for (int i = 0; i < cols * 25; ++i) {
            base[i * 2] = ' ';
            base[i * 2 + 1] = 0x07;
        }
    }
}

CursorShape BiosGetCursorShape() {
    return CursorShape{PeekByte(kBiosDataSeg, kBdaCursorShape + 1), PeekByte(kBiosDataSeg, kBdaCursorShape)};
}

void BiosSetCursorShape(CursorShape shape) {
    PokeByte(kBiosDataSeg, kBdaCursorShape, shape.end);
    PokeByte(kBiosDataSeg, kBdaCursorShape + 1, shape.start);
    vpc::P().bios.crtcRegs[0x0A] = shape.start;
    vpc::P().bios.crtcRegs[0x0B] = shape.end;
}

CursorPos BiosGetCursorPos() {
    return CursorPos{PeekByte(kBiosDataSeg, kBdaCursorPos), PeekByte(kBiosDataSeg, kBdaCursorPos + 1)};
}

void BiosSetCursorPos(CursorPos pos) {
    PokeByte(kBiosDataSeg, kBdaCursorPos, pos.column);
    PokeByte(kBiosDataSeg, kBdaCursorPos + 1, pos.row);
}

uint8_t BiosDisplayCombination() {
    return vpc::P().machine.adapter == vpc::AdapterClass::Vga ? 0x1A : 0x00;
}

uint8_t BiosEgaInfo() {
    vpc::AdapterClass a = vpc::P().machine.adapter;
    if (a == vpc::AdapterClass::Vga || a == vpc::AdapterClass::Ega) return 0x03;  // 256 KB of video memory
    return 0x10;  // no EGA BIOS: BL unchanged
}

void BiosSetBlink(bool blink) {
    vpc::AdapterClass a = vpc::P().machine.adapter;
    if (a != vpc::AdapterClass::Vga && a != vpc::AdapterClass::Ega) return;  // no such function
    vpc::P().bios.blinkEnabled = blink ? 1 : 0;
    uint8_t mc = PeekByte(kBiosDataSeg, kBdaModeControl);
    PokeByte(kBiosDataSeg, kBdaModeControl, blink ? uint8_t(mc | 0x20) : uint8_t(mc & ~0x20));
}

void BiosWriteTeletype(uint8_t ch) {
    if (!TextMode(BiosGetVideoMode())) return;
    CursorPos pos = BiosGetCursorPos();
    uint8_t cols = Columns(), rows = Rows();
    switch (ch) {
        case 0x07:
            return;
        case 0x08:
            if (pos.column > 0) --pos.column;
            break;
        case 0x0D:
            pos.column = 0;
            break;
        case 0x0A:
            if (pos.row + 1 >= rows) {
                ScrollUp(Cell(pos.column, pos.row)[1]);
            } else {
                ++pos.row;
            }
            break;
        default:
            Cell(pos.column, pos.row)[0] = ch;
            if (++pos.column >= cols) {
                pos.column = 0;
                if (pos.row + 1 >= rows) {
                    ScrollUp(Cell(0, pos.row)[1]);
                } else {
                    ++pos.row;
                }
            }
            break;
    }
    BiosSetCursorPos(pos);
}

void vpc::WriteToScreen(const char* text, uint16_t length) {
    for (uint16_t i = 0; i < length; ++i) {
        uint8_t ch = static_cast<uint8_t>(text[i]);
        if (ch == 0x09) {
            do {
                BiosWriteTeletype(' ');
            } while (BiosGetCursorPos().column % 8 != 0);
        } else {
            BiosWriteTeletype(ch);
        }
    }
}
