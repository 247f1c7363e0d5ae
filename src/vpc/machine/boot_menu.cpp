#include "vpc/machine/boot_menu.h"

#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/realmem.h"
#include "platform/runtime.h"
#include "vpc/machine/boot_keys.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/text.h"

namespace vpc {

namespace {

constexpr int kLeft = 4;                      // column of the title and the entries (1-based)
constexpr int kTitleRow = 2, kFirstEntryRow = 5, kStatusRow = 25;
constexpr int kTimeColumn = 58;
constexpr uint16_t kEnter = 0x1C0D, kF5 = 0x3F00, kF8 = 0x4200;
constexpr uint8_t kScanUp = 0x48, kScanDown = 0x50;

uint8_t* Screen() {
    uint16_t seg = BiosGetVideoMode() == 7 ? 0xB000 : 0xB800;
    return RealPointer(seg, 0, 80 * 25 * 2);
}

void FillScreen(uint8_t attribute) {
    if (uint8_t* cells = Screen())
        for (int i = 0; i < 80 * 25; ++i) {
            cells[i * 2] = ' ';
            cells[i * 2 + 1] = attribute;
        }
}

// Writes `text` from 1-based (column, row), cut at the right edge.
void Put(int column, int row, const std::string& text, uint8_t attribute) {
    uint8_t* cells = Screen();
    if (!cells) return;
    for (size_t i = 0; i < text.size() && column + int(i) <= 80; ++i) {
        size_t at = size_t((row - 1) * 80 + column - 1 + int(i)) * 2;
        cells[at] = uint8_t(text[i]);
        cells[at + 1] = attribute;
    }
}

class Menu {
public:
    Menu(const StartupFile& file, const StartupMenu& menu, bool confirmEach, bool functionKeys,
         std::vector<std::string>& chain)
        : file_(file), menu_(menu), keys_(functionKeys), chain_(chain) {
        result_.confirmEach = confirmEach;
        choice_ = menu.defaultEntry;
        uint8_t fg = menu.textColor < 0 ? 7 : uint8_t(menu.textColor);
        uint8_t bg = menu.textColor < 0 ? 0 : uint8_t(menu.backgroundColor);
        normal_ = uint8_t(bg << 4 | fg);
        highlight_ = uint8_t((fg & 0x07) << 4 | bg);
    }

    MenuChoice Run() {
        // A time-out of 0 takes the default without showing the menu, unless
        // F8 asked to confirm the start-up.
        if (menu_.numLock >= 0) {
            uint8_t flags = PeekByte(kBiosDataSeg, kBdaShiftFlags);
            PokeByte(kBiosDataSeg, kBdaShiftFlags, uint8_t(menu_.numLock ? flags | 0x20 : flags & ~0x20));
        }
        if (menu_.timeoutSeconds == 0 && !result_.confirmEach && Take(choice_)) return result_;
        StartupReading reading(false);
        Draw();
        bool counting = menu_.timeoutSeconds > 0 && !result_.confirmEach;
        int remaining = menu_.timeoutSeconds;
        unsigned second = ClockHundredths();
        if (counting) DrawTime(remaining);
        for (;;) {
            uint16_t key = 0;
            if (counting && !BiosKeyAvailable(key)) {
                if (HundredthsSince(second) >= 100) {
                    second = (second + 100) % 8640000;
                    DrawTime(--remaining);
                    if (remaining <= 0) {
                        if (Take(choice_)) return Finish();
                        counting = false;
                    }
                }
                Delay(20);
                continue;
            }
            key = BiosReadKey();
            if (counting) {
                counting = false;
                Put(kTimeColumn, ChoiceRow(), std::string(80 - kTimeColumn + 1, ' '), normal_);
            }
            uint8_t ch = uint8_t(key), scan = uint8_t(key >> 8);
            size_t count = menu_.entries.size();
            if (ch >= '1' && ch < '1' + int(count)) {
                Choose(size_t(ch - '1'));
            } else if (ch == 0 && scan == kScanUp && choice_ > 0) {
                Choose(choice_ - 1);
            } else if (ch == 0 && scan == kScanDown && choice_ + 1 < count) {
                Choose(choice_ + 1);
            } else if (key == kEnter || ch == 0x0D) {
                if (Take(choice_)) return Finish();
            } else if (keys_ && key == kF5) {
                result_.bypass = true;
                return Finish();
            } else if (keys_ && key == kF8) {
                result_.confirmEach = !result_.confirmEach;
                DrawStatus();
            }
        }
    }

private:
    int ChoiceRow() const { return kFirstEntryRow + int(menu_.entries.size()) + 1; }

    std::string EntryText(size_t i) const { return std::to_string(i + 1) + ". " + menu_.entries[i].text; }

    void Draw() {
        FillScreen(normal_);
        std::string title = std::string(DosBrand()) + " 6 Startup Menu";
        Put(kLeft, kTitleRow, title, normal_);
        Put(kLeft, kTitleRow + 1, std::string(title.size(), '\xCD'), normal_);
        for (size_t i = 0; i < menu_.entries.size(); ++i) DrawEntry(i);
        DrawChoice();
        DrawStatus();
    }

    void DrawEntry(size_t i) {
        Put(kLeft, kFirstEntryRow + int(i), EntryText(i), i == choice_ ? highlight_ : normal_);
    }

    void DrawChoice() {
        std::string prompt = "Enter a choice: " + std::to_string(choice_ + 1);
        Put(kLeft, ChoiceRow(), prompt, normal_);
        BiosSetCursorPos(CursorPos{uint8_t(kLeft - 1 + int(prompt.size())), uint8_t(ChoiceRow() - 1)});
    }

    void DrawTime(int seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "Time remaining: %02d", seconds < 0 ? 0 : seconds % 100);
        Put(kTimeColumn, ChoiceRow(), text, normal_);
    }

    void DrawStatus() {
        if (!keys_) return;
        // MS-DOS 6.2 names AUTOEXEC.BAT on the line too; 6.0 and 6.1 name CONFIG.SYS only.
        const MachineConfig& m = P().machine;
        std::string status = m.dosMajor > 6 || m.dosMinor >= 20
                                 ? "F5=Bypass startup files F8=Confirm each line of CONFIG.SYS and AUTOEXEC.BAT ["
                                 : "F5=Bypass startup files  F8=Confirm each CONFIG.SYS line [";
        status += result_.confirmEach ? "Y]" : "N]";
        Put(1, kStatusRow, std::string(80, ' '), normal_);
        Put(1, kStatusRow, status, normal_);
    }

    void Choose(size_t i) {
        size_t before = choice_;
        choice_ = i;
        DrawEntry(before);
        DrawEntry(choice_);
        DrawChoice();
    }

    // Takes entry `i`: a MENUITEM= ends the menu, a SUBMENU= runs its own
    // menu (one already open on the way here, or one with nothing to show,
    // cannot be taken).
    bool Take(size_t i) {
        const MenuEntry& entry = menu_.entries[i];
        if (!entry.submenu) {
            result_.block = entry.block;
            return true;
        }
        StartupMenu sub;
        std::string name = UpperAscii(entry.block);
        for (const std::string& open : chain_)
            if (open == name) return false;
        if (!FindMenu(file_, name, sub)) return false;
        chain_.push_back(name);
        Menu inner(file_, sub, result_.confirmEach, keys_, chain_);
        result_ = inner.Run();
        chain_.pop_back();
        return true;
    }

    // The menu leaves a clear screen in the normal colours behind.
    MenuChoice Finish() {
        FillScreen(0x07);
        BiosSetCursorPos(CursorPos{0, 0});
        return result_;
    }

    const StartupFile& file_;
    const StartupMenu& menu_;
    bool keys_;
    std::vector<std::string>& chain_;
    MenuChoice result_;
    size_t choice_ = 0;
    uint8_t normal_ = 0x07, highlight_ = 0x70;
};

}  // namespace

MenuChoice RunStartupMenu(const StartupFile& file, const StartupMenu& menu, bool confirmEach, bool functionKeys) {
    std::vector<std::string> chain = {menu.block};
    Menu shown(file, menu, confirmEach, functionKeys, chain);
    return shown.Run();
}

}  // namespace vpc
