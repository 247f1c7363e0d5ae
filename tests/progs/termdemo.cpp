// TERMDEMO.EXE: a screen for the real-terminal tests. Draws a double frame
// with a title, the 16 colours, the PC's arrows, bullet and shading, then
// shows the BIOS word of every key pressed until q ends it (exit code 0)
// or x (exit code 7).
#include "platform/bios.h"
#include "platform/realmem.h"
#include "platform/runtime.h"

namespace {

uint16_t VideoSeg() { return BiosGetVideoMode() == 7 ? 0xB000 : 0xB800; }

void Put(int col, int row, uint8_t ch, uint8_t attr) {
    uint16_t off = uint16_t(((row - 1) * 80 + (col - 1)) * 2);
    PokeByte(VideoSeg(), off, ch);
    PokeByte(VideoSeg(), uint16_t(off + 1), attr);
}

void Text(int col, int row, const char* s, uint8_t attr) {
    for (; *s; ++s, ++col) Put(col, row, uint8_t(*s), attr);
}

void Frame(int x1, int y1, int x2, int y2, uint8_t attr) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            uint8_t ch = ' ';
            if (y == y1 || y == y2) ch = 0xCD;
            if (x == x1 || x == x2) ch = 0xBA;
            if (y == y1 && x == x1) ch = 0xC9;
            if (y == y1 && x == x2) ch = 0xBB;
            if (y == y2 && x == x1) ch = 0xC8;
            if (y == y2 && x == x2) ch = 0xBC;
            Put(x, y, ch, attr);
        }
    }
}

void Hex4(uint16_t w, char* out) {
    static const char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < 4; ++i) out[i] = kHex[(w >> (12 - 4 * i)) & 15];
    out[4] = 0;
}

}  // namespace

int ProgramMain() {
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) Put(x, y, ' ', 0x07);
    BiosSetBlink(false);
    Frame(10, 4, 70, 16, 0x1F);
    Text(32, 4, " Terminal Test ", 0x1E);
    for (int c = 0; c < 16; ++c) {
        Put(14 + c * 2, 6, uint8_t(c < 10 ? '0' + c : 'A' + c - 10), uint8_t(c == 0 ? 0x70 : c));
        Put(15 + c * 2, 6, ' ', 0x00);
    }
    Text(14, 8, "Arrows \x18\x19\x1E\x1F  bullet \xF9  shade \xB0\xB1\xB2\xDB", 0x1F);
    Text(14, 9, "Bright background", 0xCE);
    Text(14, 11, "Key:", 0x1F);
    Text(14, 14, "Press keys; q ends.", 0x1B);
    BiosSetCursorPos(CursorPos{0, 25});  // off the screen: no cursor
    int count = 0;
    int exitCode = 0;
    for (;;) {
        uint16_t word = BiosReadKey();
        char hex[5];
        Hex4(word, hex);
        Text(19, 11, hex, 0x1A);
        ++count;
        char n[8] = {char('0' + count / 100 % 10), char('0' + count / 10 % 10), char('0' + count % 10), 0};
        Text(24, 11, "#", 0x1F);
        Text(25, 11, n, 0x1F);
        if ((word & 0xFF) == 'q') break;
        if ((word & 0xFF) == 'x') {
            exitCode = 7;
            break;
        }
    }
    BiosSetBlink(true);
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) Put(x, y, ' ', 0x07);
    BiosSetCursorPos(CursorPos{0, 0});
    return exitCode;
}
