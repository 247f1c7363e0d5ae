// The memory survey's cost: a full survey (every figure, the 65,535-call XMS
// handle walk included) beside one walk of the MCB chain, on an in-process
// PC booted with the template's CONFIG.SYS and a RAM drive and cache in XMS.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "memsurvey/memsurvey.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "vpc/dos/memory.h"
#include "vpc/dos/process.h"
#include "vpc/dos/program_end.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"
#include "vpc/memory/drivers.h"
#include "vpc/testing/testpc.h"

namespace {

using Clock = std::chrono::steady_clock;

volatile uint32_t sink = 0;

void Boot(const std::string& dir) {
    vpc::MachineConfig m;
    vpc::DriveConfig& c = m.drives[2];
    c.kind = vpc::DriveKind::Hard;
    c.letter = 'C';
    std::snprintf(c.hostDir, sizeof c.hostDir, "%s", dir.c_str());
    vpc::test::PowerOn(m);
    vpc::InitDos();
    vpc::SetOwnPsp(0);
    std::vector<std::string> messages;
    vpc::LoadConfigSys({"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE RAM 1024", "DOS=HIGH,UMB",
                        "FILES=30", "DEVICEHIGH=C:\\DOS\\RAMDRIVE.SYS 2048 /E"},
                       messages);
    vpc::CreatePrimaryShell("C:\\COMMAND.COM", 512, {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"}, 0);
    uint16_t shell = vpc::OwnPsp();
    uint8_t exitCode = 0;
    vpc::ExecProgram("C:\\DOS\\SMARTDRV.EXE", "", false, exitCode);
    uint16_t psp = 0, env = 0;
    vpc::CreateProgramBlocks("C:\\ZORV\\ZORV.EXE", "", shell, vpc::P().dos.masterEnvSeg, 0x0A00, psp, env);
    vpc::SetOwnPsp(psp);
}

void EveryFigure() {
    InitMemorySurvey(2);
    uint32_t s = ConventionalTotalBytes() + ConventionalUsedBytes() + ConventionalFreeBytes() +
                 ConventionalLargestBytes() + UmbTotalBytes() + UmbUsedBytes() + UmbFreeBytes() +
                 UmbLargestBytes() + HmaTotalBytes() + HmaUsedBytes() + HmaFreeBytes() + XmsTotalKb() +
                 XmsUsedKb() + XmsFreeKb() + XmsLargestKb() + EmsTotalKb() + EmsUsedKb() + EmsFreeKb();
    FarPtr env = FindMasterEnvironment();
    sink = s + env.seg;
}

template <typename Fn>
double MicrosecondsPerCall(Fn fn, int repeats) {
    auto start = Clock::now();
    for (int i = 0; i < repeats; ++i) fn();
    std::chrono::duration<double, std::micro> took = Clock::now() - start;
    return took.count() / repeats;
}

}  // namespace

int main() {
    // The in-process PC's program heap (also makes the static link take the
    // heap before the virtual PC that sets it up).
    HeapInit(65536);
    std::string dir = (std::filesystem::temp_directory_path() / "zvbench-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    std::filesystem::create_directories(dir + "/DOS");
    for (const char* name : vpc::kMemoryPlaceholderNames)
        std::ofstream(dir + "/DOS/" + name) << vpc::kPlaceholderMagic << " " << name << "\r\n";
    Boot(dir);

    InitMemorySurvey(2);
    double walk = MicrosecondsPerCall([] { sink = ConventionalFreeBytes(); }, 2000);
    double withCmos = MicrosecondsPerCall(EveryFigure, 200);
    vpc::P().bios.cmos[0x17] = vpc::P().bios.cmos[0x18] = 0;  // no CMOS figure: the handle walk
    double handleWalk = MicrosecondsPerCall(EveryFigure, 50);

    std::printf("one MCB walk (ConventionalFreeBytes):        %10.1f us\n", walk);
    std::printf("full survey, CMOS figure present:            %10.1f us\n", withCmos);
    std::printf("full survey with the 65,535-handle XMS walk: %10.1f us\n", handleWalk);
    std::printf("figures: XMS used %u KB, conventional free %u bytes, UMB total %u bytes\n", unsigned(XmsUsedKb()),
                unsigned(ConventionalFreeBytes()), unsigned(UmbTotalBytes()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
