// The system-file stamps step: the time stamps of the boot drive's
// CONFIG.SYS and AUTOEXEC.BAT written into the time-stamp block of the
// ZORV.EXE beside INSTALL, so that ZORV takes the files as it found them.
#include "config/prepare/exeprep.h"
#include "errors/checkedfile.h"
#include "install/state.h"
#include "install/steps.h"
#include "ui/help.h"

namespace {

// 0 for a file that does not exist.
uint32_t StampOf(const String255& path) {
    if (CheckedFileExists(path) != 0) return 0;
    RecordFile f;
    AssignFile(f, path);
    CheckedResetFile(f, 1);
    uint32_t stamp = 0;
    CheckedGetFTime(f, stamp);
    CheckedCloseFile(f);
    return stamp;
}

String255 RootFile(const char* name) {
    String255 path;
    path.Append(bootDrive).Append(":\\").Append(name);
    return path;
}

}  // namespace

void WriteSystemStamps(const String255& path) {
    PushHelpContext(0);
    imageTimeStampBlock.setConfigSysStamp(StampOf(RootFile("CONFIG.SYS")));
    imageTimeStampBlock.setAutoexecStamp(StampOf(RootFile("AUTOEXEC.BAT")));
    RecordFile f;
    AssignFile(f, path);
    CheckedResetFile(f, 1);
    uint32_t stamp = 0;
    CheckedGetFTime(f, stamp);
    CheckedSeek(f, imageTimeStampBlock.blockOffset());
    CheckedBlockWrite(f, imageTimeStampBlock.bytes, TimeStampBlock::kSize);
    CheckedSetFTime(f, stamp);
    CheckedCloseFile(f);
    PopHelpContext();
}

void RecordSystemStamps() { WriteSystemStamps(installSourceDir + "ZORV.EXE"); }
