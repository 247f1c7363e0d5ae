// Fuzz target: CONFIG.SYS as the boot reads it (its blocks, the lines of the
// menu's default entry, the directives and their messages, SHELL=) and loads
// it (DOS=, FILES=, BUFFERS= and the memory drivers' command lines), on an
// in-process PC whose C: holds the drivers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "vpc/dos/placeholders.h"
#include "vpc/machine/boot.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"
#include "vpc/memory/drivers.h"

namespace {

struct Unwound {};
[[noreturn]] void ProgramEnded(uint8_t) { throw Unwound{}; }
[[noreturn]] void PcUnwound(vpc::PowerRequest) { throw Unwound{}; }

bool DosFileExists(const std::string& path) {
    uint8_t attributes = 0;
    return DosGetAttributes(path.c_str(), attributes) == 0 && !(attributes & kAttrDirectory);
}

vpc::MachineConfig MakePc() {
    std::string dir = (std::filesystem::temp_directory_path() / "zv-fuzz-config-sys").string();
    std::filesystem::create_directories(dir + "/DOS");
    for (const char* name : {"HIMEM.SYS", "EMM386.EXE", "RAMDRIVE.SYS", "SMARTDRV.EXE"})
        std::ofstream(dir + "/DOS/" + name, std::ios::binary) << vpc::PlaceholderContent(name, "driver");
    std::ofstream(dir + "/OTHER.SYS", std::ios::binary) << "not a driver the PC knows";
    vpc::MachineConfig m;
    vpc::DriveConfig& c = m.drives[2];
    c.kind = vpc::DriveKind::Hard;
    c.letter = 'C';
    std::snprintf(c.hostDir, sizeof c.hostDir, "%s", dir.c_str());
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const vpc::MachineConfig machine = [] {
        vpc::AttachInProcess(vpc::InProcessEnds{ProgramEnded, PcUnwound});
        return MakePc();
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    vpc::P().machine = machine;
    vpc::P().machine.dosMajor = size > 0 && (data[0] & 1) ? 4 : 6;  // DOS= and DEVICEHIGH= from DOS 5 on
    try {
        vpc::InitBios();
        vpc::InitFs();
        vpc::InitDos();
        vpc::StartupFile file = vpc::ParseStartupFile(text, vpc::P().machine.dosMajor >= 6);
        std::string chosen;
        vpc::StartupMenu menu;
        if (vpc::FindMenu(file, "MENU", menu)) chosen = menu.entries.at(menu.defaultEntry).block;
        std::vector<int> errorLines;
        vpc::ConfigSys config = vpc::ProcessConfigLines(vpc::BootLines(file, chosen, errorLines), 'C', DosFileExists);
        if (config.shell.path.size() < 2 || config.shell.path[1] != ':') std::abort();
        if (config.shell.envBytes < 160 || config.shell.envBytes > 32768 || config.shell.envBytes % 16) std::abort();
        std::vector<std::string> messages;
        vpc::LoadConfigSys(config.lines, messages);
    } catch (const Unwound&) {
    }
    return 0;
}
