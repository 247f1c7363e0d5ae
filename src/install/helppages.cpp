#include "install/helppages.h"

// "\xAC" is the one-quarter sign of the PC character set.
const InstallPageText installPageTexts[kInstallHelpPageCount] = {
    // 1
    {1, " Help (Errors) ",
     {
         "An error occurred during the installation.\r\n\r\n",
         "If you can correct the problem, do so and then press [R] to retry ",
         "the current operation.\r\n\r\n",
         "If you cannot correct the problem, do one of the following:\r\n\r\n",
         "Cancel - Press [C] to cancel the current operation and continue\r\n",
         "         with the next part of the installation.  Cancellation\r\n",
         "         is possible only if it will not prevent the correct\r\n",
         "         installation of Zorvidan.\r\n\r\n",
         "Quit   - Press [Q] to quit the installation.  This may be\r\n",
         "         required if the current operation is critical to the\r\n",
         "         successful installation of Zorvidan.  Restart Install\r\n",
         "         after correcting the problem.",
     }},
    // 2, 3
    {2, " Help (Memory) ",
     {
         "Press F10 to accept the memory amounts that Install found, or enter ",
         "other amounts.  Install uses one of these figures (XMS, EMS or ",
         "conventional memory) when it creates the device driver calls of the ",
         "variant files.\r\n\r\n",
         "Enter the amounts in kilobytes (Kb).  Each must lie in its range:\r\n\r\n",
         "  Conventional Memory (DOS): 256-1,024  (\xAC-1 Mb)\r\n",
         "      Extended Memory (XMS): 0-131,072  (0-128 Mb)\r\n",
         "      Expanded Memory (EMS): 0-32,768   (0-32 Mb)\r\n\r\n",
         "A driver that can take its memory from more than one kind of memory ",
         "uses only one of them, in this order: 1) XMS, 2) EMS, and 3) ",
         "conventional memory.  Setting the XMS or EMS amount to zero overrides ",
         "this order.",
     }},
    {1, " Help (Memory) ",
     {
         "Entering unrealistic figures does not create memory: the drivers can ",
         "only use the memory your PC has.  Very small figures, on the other ",
         "hand, make the drivers slow or useless.\r\n\r\n",
         "An extended memory (XMS) amount of zero while expanded memory (EMS) is ",
         "present normally means that your PC has EMS hardware, an expanded ",
         "memory board.  In that case check the EMS driver calls in the variant ",
         "files after the installation.",
     }},
    // 4: no page
    {0, "", {}},
    // 5
    {1, " Help (Boot Drive) ",
     {
         "Press F10 to accept the boot drive that Install detected, or type the ",
         "letter of another drive.  That drive becomes the default installation ",
         "drive; it should be reachable while your PC boots.\r\n\r\n",
         "Install uses the CONFIG.SYS and AUTOEXEC.BAT files in the root ",
         "directory of the boot drive as patterns for the variant files.  When ",
         "they are missing, the variant files are very basic.",
     }},
    // 6, 7
    {2, " Help (Device Drivers) ",
     {
         "Install builds the example memory configurations from up to four ",
         "device drivers already on your hard drive: an extended memory (XMS) ",
         "manager, an expanded memory (EMS) manager, a RAM drive and a disk ",
         "cache.  It first searches for the standard drivers of the installed ",
         "DOS brand and version, and then shows the full path of each driver ",
         "it found, or one of these:\r\n\r\n",
         "(N/A)       - No standard device driver exists for the\r\n",
         "              installed DOS.\r\n",
         "(NO MEMORY) - The required memory is not available in\r\n",
         "              your PC.\r\n",
         "(NO DRIVER) - No device driver was found.",
     }},
    {1, " Help (Device Drivers) ",
     {
         "The search may take several seconds: when necessary, Install ",
         "searches every directory of every hard drive.\r\n\r\n",
         "Press F10 to accept the drivers found (also when you are not sure).\r\n\r\n",
         "You can type the names of other makers' drivers (memory managers, ",
         "disk caches) to replace the DOS drivers; wildcards are allowed.  ",
         "Install then searches again.  No configuration is made for a driver ",
         "that is not found.",
     }},
    // 8
    {1, " Help (Backups) ",
     {
         "Backup copies of your PC's working CONFIG.SYS and AUTOEXEC.BAT files ",
         "are very important.  Insert a formatted (preferably bootable) ",
         "diskette in drive A: or B: and type the drive's letter.\r\n\r\n",
         "Install copies both system files to the root directory of the ",
         "diskette when no files of the same names are there, and then into new ",
         "\\CONFIG and \\AUTOEXEC directories, with extensions from 000 to 999 ",
         "and the read-only flag set.\r\n\r\n",
         "The installation cannot go on until this step is complete.",
     }},
    // 9
    {1, " Help (Installation Directories) ",
     {
         "Type the drive and path of the directory for the Zorvidan program ",
         "files, or press F10 to accept the default.  Drives A: and B: are not ",
         "allowed.\r\n\r\n",
         "The \\CONFIG and \\AUTOEXEC subdirectories, which hold the CONFIG.xxx ",
         "and AUTOEXEC.xxx variant files, always sit under the main program ",
         "directory; their names and places are fixed.\r\n\r\n",
         "Install tells you when a directory already exists.  You may then halt ",
         "the installation and check the directory for valuable files.",
     }},
    // 10
    {1, " Help (Duplicate File) ",
     {
         "A file that Install needs to create already exists.  Either Zorvidan ",
         "is being installed over an older copy of itself, or the installation ",
         "directory holds an unrelated file with a name that Zorvidan uses.\r\n\r\n",
         "In the first case, make sure that the old file is no longer needed.  ",
         "In the second case, the file must be given another name, moved or ",
         "overwritten.  Before you allow the overwrite, press Esc to halt the ",
         "installation, check the file, and then restart Install.",
     }},
    // 11
    {1, " Help (Quitting Install) ",
     {
         "You are about to halt the installation of Zorvidan.\r\n\r\n",
         "THE INSTALLATION PROCESS IS NOT COMPLETE.  If you stop now, you may ",
         "not be able to use Zorvidan until you re-run Install and allow it to ",
         "finish.\r\n\r\n",
         "Press [Y] to halt the installation.\r\n\r\n",
         "Press [N] to continue the installation.",
     }},
    // 12 to 15
    {4, " Welcome! ",
     {
         "Install sets up Zorvidan on this PC.  It analyses your PC's memory and ",
         "system configuration files, locates the standard memory drivers of ",
         "the installed DOS, creates the directories and files that Zorvidan ",
         "needs, enables Zorvidan's interactive and automatic modes, and ",
         "generates a set of example memory configurations.\r\n\r\n",
         "Press F1 for context-sensitive help during the installation.\r\n\r\n",
         "Press F10 to complete a step and move on to the next one.",
     }},
    {3, " Welcome! ",
     {
         "Install shows the amounts of memory and the device drivers that it ",
         "finds.  You may adjust them, but in most cases the defaults are what ",
         "you want: simply press F10 to accept them.",
     }},
    {2, " Welcome! ",
     {
         "INSTALL WILL NOT MODIFY YOUR PC'S SYSTEM CONFIGURATION FILES.\r\n\r\n",
         "Install copies your working CONFIG.SYS and AUTOEXEC.BAT into the ",
         "pattern files CONFIG.PAT and AUTOEXEC.PAT, which keep your PC's ",
         "original configuration.  From them it creates the variant files ",
         "CONFIG.xxx and AUTOEXEC.xxx of the example memory configurations.  ",
         "Zorvidan copies a pair of variant files over your working files only ",
         "when you choose a memory configuration.",
     }},
    {1, " Welcome! ",
     {
         "Before you install, prepare a bootable diskette: insert a blank ",
         "diskette in drive A: and enter FORMAT A: /S at the DOS prompt.  ",
         "During the installation, Install asks for a diskette and keeps backup ",
         "copies of your system configuration files on it.  Keep the diskette ",
         "in a safe place.\r\n\r\n",
         "Press [Esc] or [Enter] to begin the installation.",
     }},
    // 16 to 18
    {3, " Installation Complete ",
     {
         "Zorvidan is installed.  It works in two modes:\r\n\r\n",
         "Interactive mode: enter ZORV at the DOS prompt.  The Memory ",
         "Configurations window lists the available configurations; choose one ",
         "to reconfigure your PC's memory.\r\n\r\n",
         "Automatic mode and configuration binding: enter ZORV /H-[hotkey] at ",
         "the DOS prompt or in a batch file, where [hotkey] is the highlighted ",
         "letter of a configuration.  Zorvidan then activates that ",
         "configuration without menus, so that a batch file can give an ",
         "application the memory configuration it needs.",
     }},
    {2, " Installation Complete ",
     {
         "Check the example variant files before you use them: highlight a ",
         "configuration at the Memory Configurations screen and press F7 or ",
         "[Space] to edit it.\r\n\r\n",
         "To create custom memory configurations of your own, press F6 or ",
         "[Ins] at the Memory Configurations screen.",
     }},
    {1, " Installation Complete ",
     {
         "For a summary of Zorvidan's command-line switches, enter ZORV /? at ",
         "the DOS prompt.\r\n\r\n",
         "Press [Esc] or [Enter] to end Install.",
     }},
    // 19
    {1, " Warning (Ctrl-Alt-Del Broadcast Not Supported) ",
     {
         "Your PC's BIOS cannot broadcast Ctrl-Alt-Del reboot warnings to ",
         "resident programs.  When Zorvidan reconfigures your PC's memory, you ",
         "will therefore have to reboot your PC yourself.\r\n\r\n",
         "Installing KEYB.COM (DOS 5.0 and later) in each memory configuration ",
         "provides the support.",
     }},
};

namespace {

HelpPage installHelpPages[kInstallHelpPageCount];

}  // namespace

void RegisterInstallHelpPages() {
    for (int i = 0; i < kInstallHelpPageCount; ++i) {
        const InstallPageText& text = installPageTexts[i];
        HelpPage& page = installHelpPages[i];
        page = HelpPage{};
        page.remaining = text.remaining;
        page.title = text.title;
        for (int k = 0; k < kHelpPieces; ++k) page.lines[k] = text.pieces[k] ? text.pieces[k] : "";
    }
    RegisterHelpPages(installHelpPages, kInstallHelpPageCount);
}
