// Start-up code of a DOS program: attaches the process to the PC it was
// started in (DOS EXEC passes the RAM image's descriptor and the program's
// PSP in the host environment), installs the host I/O and the heap, runs
// ProgramMain and ends the program with its result.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "vpc/bios/rom.h"
#include "vpc/dos/process.h"
#include "vpc/fs/redirect.h"
#include "vpc/dos/program_end.h"
#include "vpc/machine/machine.h"

int main() {
    const char* ram = std::getenv(vpc::kEnvRam);
    const char* pspText = std::getenv(vpc::kEnvPsp);
    if (!ram || !pspText) {
        std::fputs("This is a DOS program of a Zorvidan virtual PC: start it at the DOS prompt of a PC "
                   "(zorvpc boot DIR, or zorvpc run DIR -- \"COMMAND LINE\").\n",
                   stderr);
        return 2;
    }
    char* end = nullptr;
    long fd = std::strtol(ram, &end, 10);
    if (end == ram || *end != 0 || fd < 0 || fd > 1023) {
        std::fprintf(stderr, "zorvpc: %s=%s names no RAM image\n", vpc::kEnvRam, ram);
        return 2;
    }
    std::string error;
    if (!vpc::AttachRam(int(fd), error)) {
        std::fprintf(stderr, "zorvpc: %s\n", error.c_str());
        return 2;
    }
    if (vpc::P().dos.processCount > vpc::kMaxProcesses) {
        std::fputs("zorvpc: the RAM image is damaged (its process table); power the PC on again\n", stderr);
        return 2;
    }
    unsigned long psp = std::strtoul(pspText, &end, 16);
    vpc::ProcessEntry* self = (end && *end == 0 && psp > 0 && psp < 0xA000) ? vpc::FindProcess(uint16_t(psp)) : nullptr;
    if (!self || self != vpc::CurrentProcess()) {
        std::fprintf(stderr, "zorvpc: %s=%s names no program that DOS started in this PC\n", vpc::kEnvPsp, pspText);
        return 2;
    }
    self->hostPid = int32_t(getpid());
    unsetenv(vpc::kEnvRam);
    unsetenv(vpc::kEnvPsp);
    vpc::SetOwnPsp(uint16_t(psp));
    vpc::ImportRedirection();
    vpc::AttachBiosHandlers();
    vpc::AttachProgramHost();
    HeapInit(ProgramHeapSize());
    DosTerminate(uint8_t(ProgramMain()));
}
