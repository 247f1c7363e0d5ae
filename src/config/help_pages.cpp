#include "config/help_pages.h"

#include "config/runstate.h"
#include "config/settings.h"
#include "ui/textfunc.h"

const HelpPage helpPageModifiedFiles = {
    1,
    " Warning (Modified System Configuration Files) ",
    {
        "",
        "modified after the last update by Zorvidan.  You may have used an ",
        "editor to make the changes yourself.  Or perhaps you recently installed ",
        "a new application, and its installation utility made the changes.\r\n\r\n",
        "Whatever the case, the changes are in danger of being overwritten by ",
        "Zorvidan.  In most cases, you should NOT reconfigure your PC's memory ",
        "until you have carefully reviewed the changes.\r\n\r\n",
        "Press Ctrl-F6 at the Memory Configurations window to load copies of ",
        "CONFIG.SYS and AUTOEXEC.BAT into the configuration editor.  Then enter ",
        "a description and extension, and press F10 to save everything in a new ",
        "configuration.  This will safely archive any modifications (you can ",
        "delete the new configuration later if you do not need it).\r\n\r\n",
        "Press Ctrl-F9 at the Memory Configurations window to prevent further ",
        "warnings if you are sure the modifications will NEVER be needed.",
    },
};

const HelpPage helpPageChangedOnDisk = {
    1,
    " Memory Configuration Changed On Disk ",
    {
        "Zorvidan has made all preparations necessary to reconfigure your PC's ",
        "memory.  The following file modifications have occurred:\r\n\r\n",
        "",
        "",
        "",
        "The memory configuration highlighted in the Available window will be ",
        "activated the next time your PC is rebooted.\r\n\r\n",
        "To reconfigure your PC's memory automatically, press the desired ",
        "configuration's hotkey (or highlight the configuration and press ",
        "F9 or [Enter]).",
        "",
        "",
        "",
        "",
    },
};

void SetModifiedFilesFirstPiece(const String255& text) {
    if (HelpPage* page = HelpPageAt(kHelpModifiedFiles)) page->lines[0] = text;
}

void SetChangedOnDiskPieces() {
    HelpPage* page = HelpPageAt(kHelpChangedOnDisk);
    if (!page) return;
    const uint8_t bullet = 0xF9;
    String255 s;
    s.Append(bullet);
    s.Append("  ");
    s.Append(bootDrive);
    s.Append(":\\CONFIG.SYS and ");
    s.Append(bootDrive);
    s.Append(":\\AUTOEXEC.BAT have been updated.\r\n");
    page->lines[2] = s;

    s.Clear();
    s.Append(bullet);
    s.Append("  Their time stamps have been recorded.\r\n");
    page->lines[3] = s;

    s.Clear();
    s.Append(bullet);
    s.Append("  ");
    s.Append(ShortenPath(String255(programDir) + setupBlock.configFileName(), 40));
    s.Append(" has been updated.\r\n\r\n");
    page->lines[4] = s;
}
