#include "vpc/machine/template.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

#include "vpc/dos/placeholders.h"
#include "vpc/machine/hostfile.h"

namespace vpc {

namespace {

const char kMachineIni[] =
    "# The hardware and DOS of this virtual PC (every key: docs/machine-ini.md).\n"
    "[machine]\n"
    "cpu = 386\n"
    "dos = 6.20\n"
    "oem = MSDOS5.0\n"
    "boot = C\n"
    "conventional = 640\n"
    "extended = 8192\n"
    "video = 3\n"
    "adapter = vga\n"
    "config-table = yes\n"
    "kbd-intercept = yes\n"
    "store-key = yes\n"
    "keyb = no\n"
    "network = none\n"
    "swallow-ctrl-alt-del = no\n"
    "heap = 64K\n"
    "\n"
    "# Drive A: holds the distribution diskette; a blank one and the tools diskette\n"
    "# (ZVIMPORT.EXE, docs/zvimport.md) lie beside it.\n"
    "[drive A]\n"
    "kind = diskette\n"
    "diskette = DIST\n"
    "\n"
    "[diskette DIST]\n"
    "folder = drives/A\n"
    "size = 1440K\n"
    "write-protected = no\n"
    "\n"
    "[diskette BLANK]\n"
    "folder = diskettes/BLANK\n"
    "size = 1440K\n"
    "write-protected = no\n"
    "\n"    "[diskette TOOLS]\n"
    "folder = diskettes/TOOLS\n"
    "size = 1440K\n"
    "write-protected = no\n"
    "\n"
    "[drive C]\n"
    "kind = hard\n"
    "folder = drives/C\n"
    "size = 120M\n"
    "free = 80M\n";

struct TemplateFile {
    const char* path;  // relative to the PC folder
    std::string content;
};

std::string Lines(const std::vector<const char*>& lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\r\n";
    return out;
}

const char* const kHimem = "DEVICE=C:\\DOS\\HIMEM.SYS";
const char* const kEmm386 = "DEVICE=C:\\DOS\\EMM386.EXE NOEMS";
const char* const kDosHigh = "DOS=HIGH,UMB";
const char* const kFiles = "FILES=30";
const char* const kShell = "SHELL=C:\\COMMAND.COM C:\\ /E:512 /P";
const char* const kPrompt = "PROMPT $P$G";
const char* const kSmartdrv = "C:\\DOS\\SMARTDRV.EXE";
const char* const kPath = "PATH C:\\DOS";

// The device lines INSTALL builds on this PC (8,192 KB of XMS, all four
// drivers in C:\DOS).
const char* const kDevice1 = "DEVICE=C:\\DOS\\EMM386.EXE 7808";
const char* const kDevice2 = "DEVICE=C:\\DOS\\RAMDRIVE.SYS 4096 /E";
const char* const kDevice3 = "C:\\DOS\\SMARTDRV.EXE 8192";

std::vector<TemplateFile> BaseFiles() {
    return {
        {"drives/C/CONFIG.SYS", Lines({kHimem, kEmm386, kDosHigh, kFiles, kShell})},
        {"drives/C/AUTOEXEC.BAT", Lines({kPrompt, kSmartdrv, kPath})},
        {"drives/C/COMMAND.COM", PlaceholderContent("COMMAND.COM", "MS-DOS command interpreter")},
        {"drives/C/DOS/HIMEM.SYS", PlaceholderContent("HIMEM.SYS", "Extended memory manager")},
        {"drives/C/DOS/EMM386.EXE", PlaceholderContent("EMM386.EXE", "Expanded memory manager")},
        {"drives/C/DOS/RAMDRIVE.SYS", PlaceholderContent("RAMDRIVE.SYS", "RAM drive")},
        {"drives/C/DOS/SMARTDRV.EXE", PlaceholderContent("SMARTDRV.EXE", "Disk cache")},
        {"drives/C/DOS/KEYB.COM", PlaceholderContent("KEYB.COM", "Keyboard layout driver")},
    };
}

// What INSTALL leaves on this PC: the pattern files are the working
// files, and each example configuration keeps every line but the driver
// lines its kind of memory use drops or replaces.
std::vector<TemplateFile> InstalledFiles() {
    return {
        {"drives/C/ZORV/ZORV.CFG",
         Lines({"\"/Original Configuration (pre-installation memory usage)\" PAT *",
                "\"Ex/tended Memory (all XMS available)\" XMS",
                "\"Ex/panded Memory (maximum emulated EMS available)\" EMS",
                "\"/RAM Disk (maximum memory available as a RAM disk)\" RAM",
                "\"/Disk Cache (maximum memory available as a disk cache)\" DSK",
                "\"/Clean (no *.SYS, *.EXE, or *.COM device drivers)\" CLN"})},
        {"drives/C/ZORV/CONFIG/CONFIG.PAT", Lines({kHimem, kEmm386, kDosHigh, kFiles, kShell})},
        {"drives/C/ZORV/AUTOEXEC/AUTOEXEC.PAT", Lines({kPrompt, kSmartdrv, kPath})},
        {"drives/C/ZORV/CONFIG/CONFIG.XMS", Lines({kHimem, kDosHigh, kFiles, kShell})},
        {"drives/C/ZORV/AUTOEXEC/AUTOEXEC.XMS", Lines({kPrompt, kPath})},
        {"drives/C/ZORV/CONFIG/CONFIG.EMS", Lines({kHimem, kDevice1, kDosHigh, kFiles, kShell})},
        {"drives/C/ZORV/AUTOEXEC/AUTOEXEC.EMS", Lines({kPrompt, kPath})},
        {"drives/C/ZORV/CONFIG/CONFIG.RAM", Lines({kHimem, kDevice2, kDosHigh, kFiles, kShell})},
        {"drives/C/ZORV/AUTOEXEC/AUTOEXEC.RAM", Lines({kPrompt, kPath})},
        {"drives/C/ZORV/CONFIG/CONFIG.DSK", Lines({kHimem, kDosHigh, kFiles, kShell})},
        {"drives/C/ZORV/AUTOEXEC/AUTOEXEC.DSK", Lines({kPrompt, kDevice3, kPath})},
        {"drives/C/ZORV/CONFIG/CONFIG.CLN", Lines({kDosHigh, kFiles})},
        {"drives/C/ZORV/AUTOEXEC/AUTOEXEC.CLN", Lines({kPrompt, kPath})},
        {"drives/C/ZORV.BAT", Lines({"@ECHO OFF", "C:", "CD \\ZORV", "ZORV %1 %2 %3 %4 %5 %6 %7 %8 %9"})},
    };
}

time_t TemplateTime() {
    struct tm t {};
    t.tm_year = kTemplateYear - 1900;
    t.tm_mon = kTemplateMonth - 1;
    t.tm_mday = kTemplateDay;
    t.tm_hour = kTemplateHour;
    return timegm(&t);
}

bool MakeDirs(const std::string& path, std::string& error) {
    std::string sofar;
    size_t i = 0;
    while (i <= path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        sofar = path.substr(0, end);
        if (!sofar.empty() && mkdir(sofar.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot make " + sofar + ": " + std::strerror(errno);
            return false;
        }
        i = end + 1;
    }
    return true;
}

bool SetTime(const std::string& path, std::string& error) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = TemplateTime();
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        error = "cannot set the time of " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool WriteFile(const std::string& path, const std::string& content, mode_t mode, std::string& error) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && !MakeDirs(path.substr(0, slash), error)) return false;
    if (!WriteHostFile(path, content, mode)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    if (chmod(path.c_str(), mode) != 0) {
        error = "cannot set the permissions of " + path + ": " + std::strerror(errno);
        return false;
    }
    return SetTime(path, error);
}

bool CopyExecutable(const std::string& from, const std::string& to, std::string& error) {
    std::string data;
    if (!ReadHostFile(from, data)) {
        error = "cannot read " + from + " (build ZORV.EXE, INSTALL.EXE, ZVIMPORT.EXE and MEM.EXE beside zorvpc first)";
        return false;
    }
    return WriteFile(to, data, 0755, error);
}

bool IsEmptyOrMissing(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return errno == ENOENT;
    bool empty = true;
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) empty = false;
    closedir(d);
    return empty;
}

}  // namespace

const TemplateProgram kTemplatePrograms[kTemplateProgramCount] = {
    {"ZORV.EXE", "drives/A/ZORV.EXE", "A:\\ZORV.EXE", false, "DIST"},
    {"INSTALL.EXE", "drives/A/INSTALL.EXE", "A:\\INSTALL.EXE", false, "DIST"},
    {"MEM.EXE", "drives/C/DOS/MEM.EXE", "C:\\DOS\\MEM.EXE", false, nullptr},
    {"ZORV.EXE", "drives/C/ZORV/ZORV.EXE", "C:\\ZORV\\ZORV.EXE", true, nullptr},
    {"INSTALL.EXE", "drives/C/ZORV/INSTALL.EXE", "C:\\ZORV\\INSTALL.EXE", true, nullptr},
    {"ZVIMPORT.EXE", "drives/C/ZORV/ZVIMPORT.EXE", "C:\\ZORV\\ZVIMPORT.EXE", true, nullptr},
    {"ZVIMPORT.EXE", "diskettes/TOOLS/ZVIMPORT.EXE", "A:\\ZVIMPORT.EXE", false, "TOOLS"},
};

const char* TemplateMachineIni() { return kMachineIni; }

std::vector<std::string> TemplateSummary(bool installed) {
    std::vector<std::string> lines = {
        "MS-DOS 6.20 on a 386 with 640 KB of conventional and 8,192 KB of extended memory, VGA colour",
        "A:  1.44 MB diskette: the Zorvidan distribution diskette (INSTALL.EXE, ZORV.EXE); a blank one,"
        " BLANK, and the tools diskette TOOLS (ZVIMPORT.EXE) beside it",
        "C:  120 MB hard disk: CONFIG.SYS with HIMEM, EMM386 and DOS=HIGH,UMB; AUTOEXEC.BAT with SMARTDRV;"
        " DOS's programs in C:\\DOS"};
    if (installed)
        lines.push_back("    Zorvidan installed in C:\\ZORV with six example configurations (type ZORV at the prompt)");
    else
        lines.push_back("    Zorvidan not installed (type A:\\INSTALL at the prompt)");
    return lines;
}

uint32_t TemplatePackedTime() {
    uint32_t date = uint32_t(((kTemplateYear - 1980) << 9) | (kTemplateMonth << 5) | kTemplateDay);
    uint32_t time = uint32_t(kTemplateHour << 11);
    return (date << 16) | time;
}

namespace {
ZorvPreparer zorvPreparer = nullptr;
}

void SetZorvPreparer(ZorvPreparer preparer) { zorvPreparer = preparer; }

bool MakePcFromTemplate(const std::string& dir, bool installed, const std::string& binDir, std::string& error) {
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        error = dir + " exists and is not a folder";
        return false;
    }
    if (!IsEmptyOrMissing(dir)) {
        error = dir + " is not empty (a new PC needs a new or empty folder)";
        return false;
    }
    if (!MakeDirs(dir, error)) return false;
    if (!WriteFile(dir + "/machine.ini", kMachineIni, 0644, error)) return false;
    if (!MakeDirs(dir + "/drives/A", error) || !MakeDirs(dir + "/drives/C", error) ||
        !MakeDirs(dir + "/diskettes/BLANK", error) || !MakeDirs(dir + "/diskettes/TOOLS", error))
        return false;
    for (const TemplateProgram& program : kTemplatePrograms)
        if ((installed || !program.installedOnly) &&
            !CopyExecutable(binDir + "/" + program.file, dir + "/" + program.hostPath, error))
            return false;
    std::vector<TemplateFile> files = BaseFiles();
    if (installed)
        for (TemplateFile& f : InstalledFiles()) files.push_back(std::move(f));
    for (const TemplateFile& f : files)
        if (!WriteFile(dir + "/" + f.path, f.content, 0644, error)) return false;
    if (installed) {
        if (!zorvPreparer) {
            error = "no preparer for the installed ZORV.EXE";
            return false;
        }
        if (!zorvPreparer(dir + "/drives/C/ZORV/ZORV.EXE", TemplatePackedTime(), TemplatePackedTime(), error))
            return false;
    }
    // Folders get the template's time too (their own entries changed above).
    const char* const folders[] = {"drives/C/DOS", "drives/C/ZORV/CONFIG", "drives/C/ZORV/AUTOEXEC", "drives/C/ZORV"};
    for (const char* f : folders) {
        std::string path = dir + "/" + f;
        if (stat(path.c_str(), &st) == 0 && !SetTime(path, error)) return false;
    }
    return true;
}

}  // namespace vpc
