#include "zorvpc/machine_menu.h"

#include <algorithm>
#include <cstring>

#include "vpc/fs/diskettes.h"
#include "vpc/machine/machine.h"
#include "vpc/term/screen.h"
#include "vpc/term/terminal.h"

namespace zorvpc {

namespace {

constexpr uint8_t kBoxAttr = 0x70;       // black on light grey
constexpr uint8_t kHotkeyAttr = 0x74;    // red on light grey
constexpr uint8_t kSelectedAttr = 0x1F;  // white on blue
constexpr uint8_t kHotkeySelectedAttr = 0x1E;
constexpr int kMenuWidth = 46;

bool IsDisketteDrive(int d) { return vpc::P().machine.drives[d].kind == vpc::DriveKind::Diskette; }

// What the last choice could not do, shown in the menu until the next one.
std::string lastError;

std::string Label(const vpc::DisketteStatus& s) { return s.name.empty() ? "the diskette" : "diskette " + s.name; }

// The diskette in drive `d`, or none.
const vpc::DisketteStatus* InDrive(const std::vector<vpc::DisketteStatus>& all, int d) {
    for (const vpc::DisketteStatus& s : all)
        if (s.inserted && s.drive == char('A' + d)) return &s;
    return nullptr;
}

bool Selectable(const MenuItem& item) { return item.action != MenuItem::Action::None; }

void Put(uint8_t* cells, int row, int col, uint8_t ch, uint8_t attr) {
    cells[(row * vpc::kScreenColumns + col) * 2] = ch;
    cells[(row * vpc::kScreenColumns + col) * 2 + 1] = attr;
}

void Text(uint8_t* cells, int row, int col, const std::string& s, uint8_t attr) {
    for (size_t i = 0; i < s.size() && col + int(i) < vpc::kScreenColumns; ++i) Put(cells, row, col + int(i), uint8_t(s[i]), attr);
}

// The menu in a double frame in the middle of the PC's screen.
void Draw(const std::vector<MenuItem>& items, int selected) {
    vpc::term::ScreenCopy copy;
    vpc::term::CaptureScreen(copy);
    uint8_t* cells = copy.cells;
    int width = kMenuWidth;
    for (const MenuItem& item : items) width = std::max(width, int(item.text.size()) + 11);
    width = std::min(width, int(vpc::kScreenColumns));
    int height = int(items.size()) + 4;
    int top = (vpc::kScreenRows - height) / 2, left = (vpc::kScreenColumns - width) / 2;
    int right = left + width - 1, bottom = top + height - 1;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) Put(cells, r, c, ' ', kBoxAttr);
    for (int c = left + 1; c < right; ++c) {
        Put(cells, top, c, 0xCD, kBoxAttr);
        Put(cells, bottom, c, 0xCD, kBoxAttr);
    }
    for (int r = top + 1; r < bottom; ++r) {
        Put(cells, r, left, 0xBA, kBoxAttr);
        Put(cells, r, right, 0xBA, kBoxAttr);
    }
    Put(cells, top, left, 0xC9, kBoxAttr);
    Put(cells, top, right, 0xBB, kBoxAttr);
    Put(cells, bottom, left, 0xC8, kBoxAttr);
    Put(cells, bottom, right, 0xBC, kBoxAttr);
    const std::string title = " Machine ";
    Text(cells, top, left + (width - int(title.size())) / 2, title, kBoxAttr);
    for (size_t i = 0; i < items.size(); ++i) {
        int row = top + 2 + int(i);
        bool on = int(i) == selected;
        uint8_t attr = on ? kSelectedAttr : kBoxAttr;
        const MenuItem& item = items[i];
        if (Selectable(item)) {
            for (int c = left + 2; c < right - 1; ++c) Put(cells, row, c, ' ', attr);
            std::string key = item.action == MenuItem::Action::Back ? "Esc" : std::string(1, item.hotkey);
            Text(cells, row, left + 3, key, on ? kHotkeySelectedAttr : kHotkeyAttr);
            Text(cells, row, left + 8, item.text, attr);
        } else {
            Text(cells, row, left + 2, item.text, kBoxAttr);
        }
    }
    const std::string hint = std::string(" ") + vpc::kMenuKeyName + " again: power off ";
    Text(cells, bottom, right - 1 - int(hint.size()), hint, kBoxAttr);
    copy.frame.cursorVisible = false;
    vpc::ShowMenuFrame(copy.frame);
}

// False when the choice could not be done (lastError says why).
bool Apply(const MenuItem& item) {
    char letter = char('A' + item.drive);
    bool ok = true;
    lastError.clear();
    switch (item.action) {
        case MenuItem::Action::PowerOff: vpc::RequestTerminalPowerOff(); break;
        case MenuItem::Action::Insert: ok = vpc::InsertDiskette(letter, item.diskette, lastError); break;
        case MenuItem::Action::Eject: ok = vpc::EjectDiskette(letter, lastError); break;
        case MenuItem::Action::Protect: ok = vpc::ProtectDiskette(letter, true, lastError); break;
        case MenuItem::Action::Unprotect: ok = vpc::ProtectDiskette(letter, false, lastError); break;
        case MenuItem::Action::Back:
        case MenuItem::Action::None: break;
    }
    if (ok) lastError.clear();
    return ok;
}

int Step(const std::vector<MenuItem>& items, int from, int by) {
    int n = int(items.size());
    for (int i = 1; i <= n; ++i) {
        int at = ((from + by * i) % n + n) % n;
        if (Selectable(items[at])) return at;
    }
    return from;
}

char Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c); }

}  // namespace

std::vector<MenuItem> MenuItems() {
    using Action = MenuItem::Action;
    std::vector<vpc::DisketteStatus> all;
    for (int i = 0; i < vpc::DisketteCount(); ++i) all.push_back(vpc::DisketteAt(i));
    std::vector<MenuItem> items;
    bool first = true;
    for (int d = 0; d < 26; ++d) {
        if (!IsDisketteDrive(d)) continue;
        std::string drive = std::string(1, char('A' + d)) + ":";
        // Hotkeys for the first diskette drive; the others by the cursor keys.
        auto key = [&](char c) { return first ? c : char(0); };
        const vpc::DisketteStatus* in = InDrive(all, d);
        if (in) {
            items.push_back({0, "Drive " + drive + " " + Label(*in) + " in" + (in->writeProtected ? ", write-protected" : ""),
                             Action::None, d, ""});
            items.push_back({key('E'), "Eject the diskette from " + drive, Action::Eject, d, ""});
            if (in->writeProtected)
                items.push_back({key('W'), "Write protection of " + drive + " off", Action::Unprotect, d, ""});
            else
                items.push_back({key('W'), "Write protection of " + drive + " on", Action::Protect, d, ""});
        } else {
            items.push_back({0, "Drive " + drive + " empty", Action::None, d, ""});
        }
        // The diskette taken out last goes back with I; every other named
        // diskette by its number (one in another drive comes out of it).
        const vpc::DisketteStatus* current = nullptr;
        for (const vpc::DisketteStatus& s : all)
            if (!in && !s.inserted && s.drive == char('A' + d)) current = &s;
        if (current) items.push_back({key('I'), "Insert " + Label(*current) + " into " + drive, Action::Insert, d, ""});
        char digit = '1';
        for (const vpc::DisketteStatus& s : all) {
            if (&s == in || &s == current || s.name.empty()) continue;
            std::string where = s.inserted ? std::string(" (from ") + s.drive + ":)" : "";
            items.push_back({key(digit <= '9' ? digit : char(0)), "Insert " + Label(s) + " into " + drive + where,
                             Action::Insert, d, s.name});
            ++digit;
        }
        first = false;
    }
    items.push_back({'P', "Power off", Action::PowerOff, 0, ""});
    items.push_back({0, "Back to the PC", Action::Back, 0, ""});
    if (!lastError.empty()) items.push_back({0, lastError.substr(0, size_t(vpc::kScreenColumns - 14)), Action::None, 0, ""});
    return items;
}

void RunMachineMenu() {
    int selected = -1;
    for (;;) {
        std::vector<MenuItem> items = MenuItems();
        if (selected < 0 || selected >= int(items.size()) || !Selectable(items[size_t(selected)]))
            selected = Step(items, -1, 1);
        Draw(items, selected);
        vpc::HostKey key;
        if (!vpc::ReadMenuKey(key, 250)) {
            if (vpc::P().term.powerOffSignal) return;
            continue;  // drawn again: the window may have changed
        }
        const MenuItem* chosen = nullptr;
        if (key.ch == 0x1D) {  // the menu key again
            vpc::RequestTerminalPowerOff();
            return;
        }
        if (key.ch == 0x1B) return;
        if (key.ch == 0 && key.scan == 0x48) selected = Step(items, selected, -1);
        if (key.ch == 0 && key.scan == 0x50) selected = Step(items, selected, 1);
        if (key.ch == 0x0D) chosen = &items[size_t(selected)];
        for (const MenuItem& item : items)
            if (item.hotkey && Upper(key.ch) == item.hotkey) chosen = &item;
        if (!chosen) continue;
        if (Apply(*chosen)) return;
        // Drawn again with what went wrong.
    }
}

}  // namespace zorvpc
