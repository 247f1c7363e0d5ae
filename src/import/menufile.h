// A DOS 6 start-up menu CONFIG.SYS as the importer reads it, through the
// checked text-file operations: the block headers, the menu's items with
// the submenus flattened, and the lines each item's boot processes.
//
// The rules are DOS 6's (docs/startup.md): the lines before the first
// header and every [COMMON] block run on each boot, a chosen item adds the
// blocks of its name in file order among them, INCLUDE= runs another
// block's lines in its place, menu directives and menu blocks never run. A
// menu shows at most nine entries, only those naming a block the file has.
// Names compare in upper case; lines are kept as they stand in the file.
//
// The file is never held in memory: the scan keeps the headers and the
// menu lines, and each item's lines are read again from the file.
#pragma once

#include <cstdint>

#include "errors/checkedfile.h"
#include "platform/shortstring.h"

constexpr int kMaxMenuName = 70;              // block names and menu texts as DOS 6 takes them
constexpr int kMaxMenuEntries = 9;
constexpr int kMaxLinesLookedAt = 4096;      // of block bodies, for one item (inclusions counted again)
constexpr int kMaxImportLineLength = 254;    // longer lines cannot be told from cut ones

struct BlockHeader {
    ShortString<255> name;  // upper case
    uint16_t line = 0;      // the header's line number
    BlockHeader* next = nullptr;
};

// A MENUITEM= or SUBMENU= line of some block.
struct MenuLine {
    uint16_t block = 0;  // number of the block it stands in (1 = the first header's)
    bool submenu = false;
    ShortString<255> target;           // the block it names, as written
    ShortString<kMaxMenuName> text;    // the menu text (the target when it has none)
    MenuLine* next = nullptr;
};

// One item of the flattened menu: a MENUITEM= reached from [MENU].
struct MenuItem {
    ShortString<11> number;            // "2" or "3.1": the digits typed at the menus on the way
    ShortString<kMaxMenuName> block;   // as the MENUITEM= wrote it: what CONFIG is set to
    ShortString<kMaxMenuName> text;    // as the menu shows it
    MenuItem* next = nullptr;
};

// [MENU] and every block a SUBMENU= of a menu block names, upper case.
struct MenuBlockName {
    ShortString<255> name;
    MenuBlockName* next = nullptr;
};

struct MenuFile {
    ShortString<79> path;
    // Bytes that stand for the file instead of the drive (tests, fuzzing).
    const uint8_t* memData = nullptr;
    uint32_t memSize = 0;
    BlockHeader* headers = nullptr;
    MenuLine* menuLines = nullptr;
    MenuBlockName* menuBlocks = nullptr;
    MenuItem* items = nullptr;  // in menu order, each block once
    uint16_t lineCount = 0;
};

// Reads `path` (through the checked operations; IoStatus tells of a
// failure) into `file`: headers, menu lines and the flattened items. False
// when the heap ran short (the list nodes need 12,288 free bytes each) or
// the file has more than 65,535 lines.
bool ScanMenuFile(const String255& path, MenuFile& file);
// The same for CONFIG.SYS bytes in memory (kept by the caller while `file` lives).
bool ScanMenuText(const uint8_t* data, uint32_t size, MenuFile& file);
void FreeMenuFile(MenuFile& file);

// What one item's boot processes, line by line, to `sink`.
struct LineSink {
    void* context = nullptr;
    void (*line)(void* context, const String255& text) = nullptr;
};
struct PathResult {
    uint16_t lines = 0;         // lines given to the sink
    uint8_t longestLine = 0;    // of them
    bool stopped = false;       // the look-at limit was reached: the boot stops reading there
    uint16_t errorLines[8] = {};  // the first INCLUDE= lines the boot reports as errors
    uint8_t errorCount = 0;
};
// Streams the lines `block`'s boot processes (block "" for no item: the
// common lines only).
PathResult ItemLines(const MenuFile& file, const String255& block, const LineSink& sink);

// The upper-case keyword of a CONFIG.SYS line (empty for a blank line or a
// block header) and the text after it and its "=", blanks removed.
ShortString<16> ConfigKeyword(const String255& line, String255* value = nullptr);
