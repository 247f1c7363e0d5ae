#include "editor/help_pages.h"

#include "config/variants.h"
#include "ui/help.h"
#include "ui/textfunc.h"

namespace {

// Pieces 3 and 4 of page 11: the files listed, or their defaults.
constexpr int kFirstFilePiece = 2, kSecondFilePiece = 3;
const char kFirstFileDefault[] = "\r\n";
const char kSecondFileDefault[] = "\r\n\r\n";

}  // namespace

// "\xF9" is the bullet of the PC character set.
const HelpPageText editorHelpTexts[kEditorHelpTexts] = {
    {5, 2, " Help (Create Configuration) ",
     {
         "Use this window to create a new memory configuration.\r\n\r\n",
         "Description: describe the configuration in up to 68 characters.  Type a ",
         "forward slash (/) right before the character that is to be its hotkey: ",
         "/Windows makes W the hotkey.  Press Shift-F1 to list the hotkeys that ",
         "are still available.\r\n\r\n",
         "Extension: enter one to three characters for the extension of the new ",
         "variant files CONFIG.xxx and AUTOEXEC.xxx.  Every configuration needs ",
         "an extension of its own.\r\n\r\n",
         "Press [Tab] and Shift-[Tab] to move between the description, the ",
         "extension and the two variant files, and edit the files in their panes.",
     }},
    {6, 1, " Help (Create Configuration) ",
     {
         "The new variant files start as copies, depending on the key you pressed ",
         "in the Memory Configurations window:\r\n\r\n",
         "  F6, [Ins] - the highlighted configuration's variant files\r\n",
         "  Shift-F6  - the *.PAT pattern files created by Install\r\n",
         "  Ctrl-F6   - the working CONFIG.SYS and AUTOEXEC.BAT\r\n",
         "  Alt-F6    - empty files\r\n\r\n",
         "If a requested file is missing, Zorvidan substitutes another one and ",
         "tells you which.\r\n\r\n",
         "Before you press F6, highlight the configuration that comes closest to ",
         "the one you want to create: then you only need to change what differs.\r\n\r\n",
         "When finished, press F10 to save the new configuration or [Esc] to ",
         "discard it.",
     }},
    {7, 1, " Help (Edit Configuration) ",
     {
         "Use this window to change the highlighted memory configuration.\r\n\r\n",
         "Description: up to 68 characters; the character after the forward ",
         "slash (/) is the configuration's hotkey.  Press Shift-F1 to list the ",
         "hotkeys that are still available.\r\n\r\n",
         "Extension: the one to three characters that name the configuration's ",
         "variant files.  A new extension renames both files.\r\n\r\n",
         "The two panes hold the variant files CONFIG.xxx and AUTOEXEC.xxx.  ",
         "Press [Tab] and Shift-[Tab] to move between the description, the ",
         "extension and the panes, and edit the files in their panes.\r\n\r\n",
         "When finished, press F10 to save your changes or [Esc] to discard them.",
     }},
    {11, 2, " Important ",
     {
         "You just created a new memory configuration.  However, you did not ",
         "customize its new variant file(s), listed below:\r\n\r\n",
         kFirstFileDefault,
         kSecondFileDefault,
         "Any uncustomized file exists in one of four incomplete states:\r\n\r\n",
         "\xF9  a copy of a variant file of the configuration highlighted in\r\n",
         "   the Memory Configurations window\r\n",
         "\xF9  a copy of a *.PAT pattern file created by INSTALL.EXE\r\n",
         "\xF9  a copy of an active variant file in the root directory of the\r\n",
         "   boot drive\r\n",
         "\xF9  an empty file\r\n\r\n",
         "An uncustomized variant file cannot generate a unique memory ",
         "configuration until you tailor it to your PC.",
     }},
    {12, 1, " Important ",
     {
         "Uncustomized variant files, especially empty ones, can keep your PC's ",
         "hardware or software from working properly.\r\n\r\n",
         "Before you use the new configuration, check its new CONFIG.xxx and ",
         "AUTOEXEC.xxx files: highlight the configuration in the Memory ",
         "Configurations window and press F7 or [Space] to edit them.\r\n\r\n",
         "If you are not sure what the files should contain, consult your DOS ",
         "manual or a qualified person.",
     }},
};

void ShowUncustomisedNotice(const String255& extension, bool configChanged, bool autoexecChanged) {
    if (configChanged && autoexecChanged) return;
    HelpPage* page = HelpPageAt(kHelpImportant);
    if (!page) return;
    auto listed = [](const ShortString<79>& path, const char* lineEnd) {
        String255 s("  ");
        s.Append(ShortenPath(path, 55));
        s.Append(lineEnd);
        return s;
    };
    if (!configChanged && !autoexecChanged) {
        page->lines[kFirstFilePiece] = listed(ConfigVariantPath(extension), "\r\n");
        page->lines[kSecondFilePiece] = listed(AutoexecVariantPath(extension), "\r\n\r\n");
    } else if (autoexecChanged) {
        page->lines[kFirstFilePiece] = listed(ConfigVariantPath(extension), "\r\n");
    } else {
        page->lines[kFirstFilePiece] = listed(AutoexecVariantPath(extension), "\r\n");
    }
    PushHelpContext(kHelpImportant);
    ShowHelp();
    PopHelpContext();
    page->lines[kFirstFilePiece] = kFirstFileDefault;
    page->lines[kSecondFilePiece] = kSecondFileDefault;
}
