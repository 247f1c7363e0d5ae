// CONFIG.SYS as the DOS 6 start-up takes it apart: block headers ([NAME]),
// the start-up menu of the [MENU] block and the blocks its SUBMENU= lines
// name, and the lines one boot processes. The lines before the first block
// header and every [COMMON] block run on each boot; a menu choice adds its
// own block, in file order among them; INCLUDE= carries out another block in
// its place. Before DOS 6, or in a file without block headers, every line is
// an ordinary line.
//
// Lines end in CR LF, a lone LF or a lone CR; a Ctrl-Z ends the file. A
// line's keyword is its first word (up to a blank, a tab or "="); "KEYWORD?="
// asks before the line runs. Block and keyword names are compared in upper
// case; the texts themselves stay as written.
#pragma once

#include <string>
#include <vector>

namespace vpc {

struct ConfigLine {
    std::string text;  // as in the file, without its line end
    int number = 0;    // 1-based line number in the file
};

struct ConfigBlock {
    std::string name;               // upper case; "" for the lines before the first header
    int headerLine = 0;             // 0 for the lines before the first header
    std::vector<ConfigLine> lines;  // every line of the block, blank ones too
};

struct StartupFile {
    bool multiConfig = false;         // DOS 6 and at least one block header
    std::vector<ConfigBlock> blocks;  // blocks[0] holds the lines before the first header
};

// Reads CONFIG.SYS text; `dos6` when the PC's DOS knows blocks and menus.
StartupFile ParseStartupFile(const std::string& text, bool dos6);

// The directives that only build menus: never carried out as lines.
bool IsMenuDirective(const std::string& keyword);

// The upper-case keyword of a line ("" for a blank line or a block header)
// and whether it asks before running ("DEVICE?=..."). `value` receives the
// text after the keyword and its "=" (blanks around it removed).
std::string LineKeyword(const std::string& line, bool* asks = nullptr, std::string* value = nullptr);

struct MenuEntry {
    bool submenu = false;  // SUBMENU=: shows the block's menu; MENUITEM=: boots the block
    std::string block;     // the block it names, as written
    std::string text;      // what the menu shows: the text after the comma, else the block name
};

// Widths of the menu's texts as DOS 6 takes them.
constexpr size_t kMaxMenuText = 70;
constexpr size_t kMaxMenuEntries = 9;
constexpr int kMaxMenuTimeout = 90;

struct StartupMenu {
    std::string block;               // the menu's own block, upper case
    std::vector<MenuEntry> entries;  // the first nine whose block the file has
    size_t defaultEntry = 0;         // MENUDEFAULT's entry (the first one without it)
    int timeoutSeconds = -1;         // MENUDEFAULT's seconds, 0 to 90; -1: wait for Enter
    int textColor = -1;              // MENUCOLOR=text[,background], 0 to 15; -1 none
    int backgroundColor = 0;
    int numLock = -1;                // NUMLOCK= of the menu block: 0 off, 1 on, -1 unchanged
};

// The menu that block `name` defines (its MENUITEM=, SUBMENU=, MENUDEFAULT=,
// MENUCOLOR= and NUMLOCK= lines; the last of each setting counts). False
// when it has no entry to show: then there is no menu.
bool FindMenu(const StartupFile& file, const std::string& name, StartupMenu& menu);

// The most lines of block bodies one boot looks at, INCLUDE= repeats
// counted: a file whose inclusions would go on beyond stops there.
constexpr int kMaxLinesLookedAt = 4096;

// The lines one boot processes, in order: the lines before the first
// header, the [COMMON] blocks and every block named `chosen` (none for ""),
// in file order, with INCLUDE= replaced by the blocks it names and the menu
// directives, blank lines and menu blocks left out. An INCLUDE= that names
// no block, a menu block or a block it is already inside, and the line where
// the look-at limit is reached, are errors: their numbers go to
// `errorLines` and the boot goes on without them.
std::vector<ConfigLine> BootLines(const StartupFile& file, const std::string& chosen, std::vector<int>& errorLines);

// The values of every SWITCHES= line of the file (the start-up reads them
// before the menu: /F skips the two-second moment, /N the F5 and F8 keys).
std::vector<std::string> SwitchesValues(const StartupFile& file);

}  // namespace vpc
