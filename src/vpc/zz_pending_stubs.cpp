// TEMPORARY: link stand-ins for the file layer and the terminal/headless
// modules until they land on main. Deleted before this branch is finished.
#include <string>
#include <vector>

#include "platform/dos.h"
#include "vpc/fs/dosfs.h"
#include "vpc/headless.h"
#include "vpc/init.h"
#include "vpc/terminal.h"
#include "vpc/trace.h"

uint16_t DosCreate(const char*, uint8_t, DosHandle&) { return 5; }
uint16_t DosOpen(const char*, DosOpenMode, DosHandle&) { return 2; }
uint16_t DosClose(DosHandle) { return 6; }
uint16_t DosRead(DosHandle, void*, uint16_t, uint16_t& done) { done = 0; return 6; }
uint16_t DosWrite(DosHandle, const void*, uint16_t, uint16_t& done) { done = 0; return 6; }
uint16_t DosGetAttributes(const char*, uint8_t&) { return 2; }
uint16_t DosChangeDirectory(const char*) { return 3; }
uint16_t DosGetCurrentDirectory(uint8_t, char path[65]) { path[0] = 0; return 0; }
uint8_t DosSelectDisk(uint8_t) { return 26; }
uint8_t DosCurrentDisk() { return 2; }
bool DosGetDiskSpace(uint8_t, DosDiskSpace&) { return false; }
uint16_t DosFindFirst(const char*, uint8_t, DosSearchRec&) { return 18; }
uint16_t DosFindNext(DosSearchRec&) { return 18; }
namespace vpc {
uint16_t ResolvePath(const char*, ResolvedPath&) { return 3; }
void CloseAllFiles() {}
void InitFs() {}
void TraceEvent(const std::string&) {}
bool ParseRunOptions(const std::vector<std::string>&, RunOptions&, std::string&) { return true; }
bool SetupHeadless(const RunOptions&, const std::string&, std::string& e) { e = "headless runs are not built yet"; return false; }
void AttachHeadlessHost() {}
void FinishHeadless() {}
bool SetupTerminal(std::string& e) { e = "terminal not built yet"; return false; }
void AttachTerminalHost() {}
void RestoreTerminal() {}
const char* const kPowerOffKeyName = "Ctrl-]";
}  // namespace vpc
