// Bytes the renderer sends to the terminal: a full first draw of a busy
// screen of mixed colours, a one-cell change, and a 69-cell highlight bar
// moved one row, each beside the naive figure of redrawing the whole screen.
#include <cstdio>
#include <cstring>
#include <string>

#include "vpc/term/render.h"
#include "vpc/term/state.h"

namespace {

using vpc::ShownScreen;
using vpc::term::Frame;

struct Screen {
    uint8_t cells[vpc::kScreenCells * 2];
    Frame frame;
    Screen() { frame.cells = cells; }
    void Put(int row, int col, uint8_t ch, uint8_t attr) {
        cells[(row * 80 + col) * 2] = ch;
        cells[(row * 80 + col) * 2 + 1] = attr;
    }
    void Text(int row, int col, const char* s, uint8_t attr) {
        for (; *s && col < 80; ++s, ++col) Put(row, col, uint8_t(*s), attr);
    }
    void Fill(int row, int col1, int col2, uint8_t ch, uint8_t attr) {
        for (int c = col1; c <= col2; ++c) Put(row, c, ch, attr);
    }
    void Attr(int row, int col1, int col2, uint8_t attr) {
        for (int c = col1; c <= col2; ++c) cells[(row * 80 + c) * 2 + 1] = attr;
    }
    void Box(int r1, int c1, int r2, int c2, uint8_t attr) {
        Put(r1, c1, 0xC9, attr);
        Put(r1, c2, 0xBB, attr);
        Put(r2, c1, 0xC8, attr);
        Put(r2, c2, 0xBC, attr);
        Fill(r1, c1 + 1, c2 - 1, 0xCD, attr);
        Fill(r2, c1 + 1, c2 - 1, 0xCD, attr);
        for (int r = r1 + 1; r < r2; ++r) {
            Put(r, c1, 0xBA, attr);
            Put(r, c2, 0xBA, attr);
            Fill(r, c1 + 1, c2 - 1, ' ', attr);
        }
    }
};

// A desktop like the manager's: a shaded background, a framed window of
// configurations with a highlight bar, hotkeys in their own colour, a
// bevelled popup with a shadow and a status line of key names.
void BusyScreen(Screen& s) {
    for (int r = 0; r < 25; ++r) s.Fill(r, 0, 79, 0xB1, 0x19);
    s.Fill(0, 0, 79, ' ', 0x70);
    s.Text(0, 2, "Zorvidan Memory Configurations", 0x74);
    s.Text(0, 60, "Active: PAT", 0x71);
    s.Box(2, 4, 21, 76, 0x1F);
    s.Text(2, 30, " Available Configurations ", 0x1E);
    static const char* const names[] = {
        "Pattern files as installed", "Extended memory only (HIMEM)", "Expanded memory for old games",
        "RAM drive for compilers", "Disk cache for databases", "Clean boot without drivers",
        "Network client and shell", "Windows 3.1 with SMARTDRV", "Minimal for diagnostics",
        "Sound card and CD-ROM", "Upper memory loaded high", "Multimedia authoring",
        "Fax and modem software", "Legacy accounting package", "Development tools",
        "Presentation laptop", "Scanner and OCR", "Backup to tape",
    };
    for (int i = 0; i < 18; ++i) {
        int row = 3 + i;
        char line[80];
        std::snprintf(line, sizeof line, " %c  %-40s %s.%03d ", 'A' + i, names[i], "CONFIG", i);
        s.Text(row, 6, line, 0x1F);
        s.Attr(row, 7, 7, 0x1E);  // the hotkey
        s.Text(row, 60, i % 3 == 0 ? "XMS" : i % 3 == 1 ? "EMS" : "UMB", uint8_t(0x1A + i % 3));
    }
    s.Attr(5, 6, 74, 0x70);  // the highlight bar, 69 cells
    s.Box(8, 44, 14, 72, 0x4F);
    s.Text(8, 52, " Setup ", 0x4E);
    s.Text(10, 46, "Reboot delay ....... 5 s", 0x4F);
    s.Text(11, 46, "Confirm reboot ..... Yes", 0x4F);
    s.Text(12, 46, "Check network ...... No", 0x4F);
    s.Attr(10, 67, 69, 0x2F);
    for (int r = 9; r <= 15; ++r) s.Attr(r, 73, 74, 0x08);
    s.Attr(15, 46, 74, 0x08);
    s.Fill(24, 0, 79, ' ', 0x30);
    s.Text(24, 1, "F1-Help F2-Colors F3-Setup F4-Screen F5-Info F9-Reboot Esc-Exit", 0x30);
    for (int c = 1; c < 64; ++c) {
        uint8_t ch = s.cells[(24 * 80 + c) * 2];
        if (ch == 'F' || ch == 'E' || (ch >= '0' && ch <= '9')) s.Attr(24, c, c, 0x3E);
    }
    s.frame.cursorVisible = false;
    s.frame.blink = false;
}

size_t Render(Screen& s, ShownScreen& shown) {
    std::string out;
    vpc::term::RenderFrame(s.frame, shown, out);
    return out.size();
}

void Print(const char* what, size_t bytes, size_t naive) {
    std::printf("%-40s %7zu bytes   (naive whole-screen redraw %7zu bytes)\n", what, bytes, naive);
}

}  // namespace

int main() {
    Screen s;
    BusyScreen(s);
    ShownScreen shown;
    size_t naive = vpc::term::NaiveFrame(s.frame).size();
    Print("full first draw of a busy screen", Render(s, shown), naive);

    s.Put(12, 67, 'N', 0x4F);
    s.Put(12, 68, 'o', 0x4F);
    Render(s, shown);
    s.Put(0, 70, 'X', 0x71);
    Print("one-cell change", Render(s, shown), vpc::term::NaiveFrame(s.frame).size());

    s.Attr(5, 6, 74, 0x1F);
    s.Attr(5, 7, 7, 0x1E);
    s.Attr(5, 60, 62, 0x1C);
    s.Attr(6, 6, 74, 0x70);
    Print("highlight bar of 69 cells one row down", Render(s, shown), vpc::term::NaiveFrame(s.frame).size());

    Print("no change", Render(s, shown), vpc::term::NaiveFrame(s.frame).size());

    // Far beyond any real screen: every cell a box character in a colour of its own.
    Screen worst;
    for (int i = 0; i < vpc::kScreenCells; ++i) worst.Put(i / 80, i % 80, uint8_t(0xB3 + i % 40), uint8_t(i * 37 + 11));
    ShownScreen fresh;
    Print("worst case: every cell its own colour", Render(worst, fresh), vpc::term::NaiveFrame(worst.frame).size());
    return 0;
}
