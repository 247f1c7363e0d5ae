#include "config/variants.h"

#include "config/help_pages.h"
#include "config/runstate.h"
#include "config/settings.h"
#include "errors/checkedfile.h"
#include "errors/ioerror.h"
#include "ui/boxes.h"
#include "ui/help.h"

namespace {

ShortString<79> Under(const char* subPath, const String255& extension) {
    ShortString<79> s(programDir);
    s.Append(subPath);
    s.Append(extension);
    return s;
}

ShortString<79> OnBootDrive(const char* rootName) {
    ShortString<79> s;
    s.Append(bootDrive);
    s.Append(rootName);
    return s;
}

// The stamp of an existing file opened as a file of bytes; 0 when missing.
uint32_t CurrentStamp(const ShortString<79>& path) {
    if (CheckedFileExists(path) == 2) return 0;
    RecordFile f;
    AssignFile(f, path);
    CheckedResetFile(f, 1);
    uint32_t stamp = 0;
    CheckedGetFTime(f, stamp);
    CheckedCloseFile(f);
    return stamp;
}

// Whether an existing file's stamp (read through a text file) differs from
// the recorded one; a missing file is not modified.
bool Modified(const ShortString<79>& path, uint32_t recorded) {
    if (CheckedFileExists(path) == 2) return false;
    TextFile f;
    AssignText(f, path);
    CheckedReset(f);
    uint32_t stamp = 0;
    CheckedGetFTime(f, stamp);
    CheckedCloseText(f);
    return stamp != recorded;
}

}  // namespace

ShortString<79> ConfigVariantPath(const ShortString<3>& extension) { return Under("CONFIG\\CONFIG.", extension); }
ShortString<79> AutoexecVariantPath(const ShortString<3>& extension) {
    return Under("AUTOEXEC\\AUTOEXEC.", extension);
}
ShortString<79> ConfigPatternPath() { return Under("CONFIG\\CONFIG", ".PAT"); }
ShortString<79> AutoexecPatternPath() { return Under("AUTOEXEC\\AUTOEXEC", ".PAT"); }
ShortString<79> WorkingConfigSys() { return OnBootDrive(":\\CONFIG.SYS"); }
ShortString<79> WorkingAutoexecBat() { return OnBootDrive(":\\AUTOEXEC.BAT"); }

VariantSet VariantSetOf(const ConfigEntry& entry) {
    return {ConfigVariantPath(entry.extension), AutoexecVariantPath(entry.extension)};
}

void CopyTextFile(const String255& source, const String255& target) {
    PushHelpContext(0);
    TextFile in, out;
    AssignText(in, source);
    AssignText(out, target);
    CheckedReset(in);
    CheckedRewrite(out);
    String255 line;
    while (IoStatus == 0 && !TextEof(in)) {
        CheckedReadLn(in, line);
        CheckedWriteLn(out, line);
    }
    CheckedCloseText(in);
    CheckedCloseText(out);
    PopHelpContext();
}

void InstallVariantSet(const ConfigEntry& entry) {
    VariantSet set = VariantSetOf(entry);
    CopyTextFile(set.configVariant, WorkingConfigSys());
    CopyTextFile(set.autoexecVariant, WorkingAutoexecBat());
    RecordTimeStamps();
    WriteConfigFile(&entry);
}

void RecordTimeStamps() {
    timeStampBlock.setConfigSysStamp(CurrentStamp(WorkingConfigSys()));
    timeStampBlock.setAutoexecStamp(CurrentStamp(WorkingAutoexecBat()));
    WriteBlockToExecutable(timeStampBlock.Ref());
}

void CheckTimeStamps() {
    configSysModified = Modified(WorkingConfigSys(), timeStampBlock.configSysStamp());
    autoexecModified = Modified(WorkingAutoexecBat(), timeStampBlock.autoexecStamp());
    if (!configSysModified && !autoexecModified) return;
    ShortString<79> first;
    first.Append(bootDrive);
    if (configSysModified && autoexecModified) {
        first.Append(":\\CONFIG.SYS and ");
        first.Append(bootDrive);
        first.Append(":\\AUTOEXEC.BAT were ");
    } else if (configSysModified) {
        first.Append(":\\CONFIG.SYS was ");
    } else {
        first.Append(":\\AUTOEXEC.BAT was ");
    }
    SetModifiedFilesFirstPiece(first);
}

void ShowChangedOnDisk() {
    SetChangedOnDiskPieces();
    PushHelpContext(kHelpChangedOnDisk);
    ShowHelp();
    PopHelpContext();
}

void CopyVariantSetCommand(const ConfigEntry& highlighted) {
    InstallVariantSet(highlighted);
    ShowChangedOnDisk();
}

void RecordTimeStampsCommand() {
    RecordTimeStamps();
    String255 s;
    s.Append(bootDrive);
    s.Append(":\\CONFIG.SYS and ");
    s.Append(bootDrive);
    s.Append(":\\AUTOEXEC.BAT time stamps recorded.");
    CenteredPrompt(11, "", s, " [Enter]-Continue ", "\r\x44\x1B");
}
