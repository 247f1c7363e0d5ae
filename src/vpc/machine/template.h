// The built-in PC template of `zorvpc new`: a DOS 6.20 386 with 640 KB of
// conventional and 8 MB of extended memory, VGA colour, the distribution
// diskette in A: (a blank one and the tools diskette beside it) and DOS
// with its memory drivers on C:. `installed` adds what a finished
// installation of Zorvidan leaves on C:.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vpc {

// Makes a PC in `dir` (which must not exist yet or be empty). `binDir`
// holds the programs of kProgramFiles. False with a message on failure.
bool MakePcFromTemplate(const std::string& dir, bool installed, const std::string& binDir, std::string& error);

// The programs the template copies from the program folder onto a PC: ZORV
// and INSTALL on the distribution diskette, ZVIMPORT on the tools diskette
// (the distribution diskette has no room for it in every build) and, on a
// PC made with Zorvidan installed, all three in C:\ZORV; MEM in C:\DOS. A
// power-on brings these copies up to date (src/zorvpc/refresh.cpp), a
// diskette's wherever the diskette lies.
struct TemplateProgram {
    const char* file;      // in the program folder
    const char* hostPath;  // the copy, relative to the PC folder
    const char* dosPath;   // the copy as DOS names it (a diskette's: in drive A:)
    bool installedOnly;    // only on a PC made with Zorvidan installed
    const char* diskette;  // the [diskette NAME] that holds the copy; nullptr for a hard disk's
};
constexpr int kTemplateProgramCount = 7;
extern const TemplateProgram kTemplatePrograms[kTemplateProgramCount];
// The program files of the program folder, each once.
constexpr const char* kProgramFiles[] = {"ZORV.EXE", "INSTALL.EXE", "ZVIMPORT.EXE", "MEM.EXE"};

// The machine.ini the template writes.
const char* TemplateMachineIni();

// What a PC made from the template holds, for people: one line per drive,
// and one about its machine, without line ends.
std::vector<std::string> TemplateSummary(bool installed);

// The date and time the template gives its files (DOS local time, as the
// drives store it), and its DOS packed form (date high, time low).
constexpr int kTemplateYear = 1995, kTemplateMonth = 6, kTemplateDay = 1, kTemplateHour = 9;
uint32_t TemplatePackedTime();

// Writes the settings blocks of an installed ZORV.EXE: the time stamps of
// CONFIG.SYS and AUTOEXEC.BAT and the blocks' own offsets. The template
// calls the preparer the zorvpc tool registers (the writer lives with the
// configuration store, outside the virtual PC).
using ZorvPreparer = bool (*)(const std::string& zorvExeHostPath, uint32_t configSysStamp, uint32_t autoexecStamp,
                              std::string& error);
void SetZorvPreparer(ZorvPreparer preparer);
bool PrepareZorvOnHost(const std::string& zorvExeHostPath, uint32_t configSysStamp, uint32_t autoexecStamp,
                       std::string& error);

}  // namespace vpc
