#include "import/help.h"

#include "ui/console.h"
#include "ui/help.h"

namespace {

constexpr int kPages = 10;
HelpPage importHelpPages[kPages];

struct PageText {
    uint8_t number;
    uint8_t remaining;
    const char* title;
    const char* pieces[kHelpPieces];
};

const PageText kTexts[] = {
    {kHelpImportList, 2, " Help (Importing a Start-up Menu) ",
     {
         "ZVIMPORT turns the items of the DOS 6 start-up menu in your CONFIG.SYS ",
         "into Zorvidan configurations: a CONFIG and an AUTOEXEC variant each, and ",
         "a line in the configuration file.\r\n\r\n",
         "  Up, Down - Highlight an item (also PgUp, PgDn, Home, End)\r\n",
         "  Space    - Marks or unmarks the highlighted item\r\n",
         "  F10      - Imports the marked items; you are asked first\r\n",
         "  Esc      - Leaves without changing anything\r\n\r\n",
         "An item's CONFIG variant holds the lines its start-up carries out: the ",
         "[COMMON] blocks and its own block in file order, each INCLUDE= replaced ",
         "by the block it names, the menu lines left out.  Its AUTOEXEC variant ",
         "starts with SET CONFIG= and the item's block name, followed by your ",
         "AUTOEXEC.BAT, so that GOTO %CONFIG% keeps working.",
     }},
    {2, 1, " Help (Importing a Start-up Menu) ",
     {
         "A new configuration's extension is the first three letters of the ",
         "item's block name (with a digit when they are taken), its hotkey the ",
         "first free letter of the name, and its description the menu text.\r\n\r\n",
         "An item marked \"replace\" was imported before: its variant files are ",
         "written again (you are asked first) and its line in the configuration ",
         "file stays as it is, with your description and hotkey.\r\n\r\n",
         "An item marked \"cannot\" says why below the list.\r\n\r\n",
         "The configuration of the item this PC started with (the CONFIG ",
         "variable) becomes the active one.",
     }},
    {kHelpImportErrors, 1, " Help (Errors) ",
     {
         "An error box names what went wrong.  For a file or disk error it shows ",
         "the file and the cause, for example \"Drive not ready.\"\r\n\r\n",
         "  R - Retry: first remove the cause, then press R and ZVIMPORT repeats ",
         "the operation.\r\n",
         "  Q - Quit: ends ZVIMPORT once you answer Y.  The files written so far ",
         "are complete, and the configuration file, written last, lists only ",
         "configurations whose files are complete.\r\n\r\n",
         "A damaged configuration file or CONFIG.SYS cannot be retried: correct ",
         "it and run ZVIMPORT again.",
     }},
};

const char* const kUsage[] = {
    "ZVIMPORT makes Zorvidan configurations of the items of a DOS 6 start-up menu.",
    "",
    "ZVIMPORT [/F-file]",
    "",
    "  /F-file  Writes to this configuration file in ZVIMPORT's directory",
    "           instead of ZORV.CFG",
    "  /?       Shows this help",
    "",
    "ZVIMPORT reads the boot drive's CONFIG.SYS and AUTOEXEC.BAT and lists the",
    "start-up menu's items.  For each item you mark it writes CONFIG\\CONFIG.ext and",
    "AUTOEXEC\\AUTOEXEC.ext and adds a line to the configuration file; ZORV then",
    "switches between them (ZORV /H-hotkey).  Nothing is written until you confirm.",
};

}  // namespace

void RegisterImportHelpPages() {
    for (HelpPage& page : importHelpPages) page = HelpPage{};
    for (const PageText& text : kTexts) {
        HelpPage& page = importHelpPages[text.number - 1];
        page.remaining = text.remaining;
        page.title = text.title;
        for (int i = 0; i < kHelpPieces; ++i) page.lines[i] = text.pieces[i] ? text.pieces[i] : "";
    }
    RegisterHelpPages(importHelpPages, kPages);
}

void ShowImportUsage() {
    ConsoleWindow(1, 1, 80, 25);
    ConsoleClrScr();
    for (const char* line : kUsage) ConsoleWriteLn(line);
}
