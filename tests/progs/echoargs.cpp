// ECHOARGS.EXE: a small DOS program for the scenario tests. It prints its
// parameters and its own path, then acts on its parameters in order:
//   /ENV:NAME    prints NAME=[value] from its environment
//   /EXIT:N      ends with exit code N (after everything else)
//   /EXEC:PATH   runs PATH with the remaining parameters as its tail and
//                prints CHILD=[error,exit code]; nothing after it is acted on
//   /STUFF:TEXT  places TEXT in the BIOS keyboard buffer (what a binding does)
//   /HOOK        points INT 09h at a handler of its own and ends without
//                restoring it (a PC would crash)
//   /RESTART     restarts the PC warm through FFFF:0000
//   /READ        reads its standard input to the end (at most 200 bytes)
//                and prints READ=[what it read]
//   /MASTER      prints MASTER=[segment] of the master environment as a
//                memory survey finds it (INT 2Eh and the MCB chain agree),
//                or MASTER=[none]
#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/realmem.h"
#include "platform/runtime.h"

namespace {

void Print(const char* text) {
    DosWriteConsole(text, uint16_t(std::strlen(text)));
    DosWriteConsole("\r\n", 2);
}

void Keyboard(Regs&) {}

// The command interpreter's INT 2Eh vector names its PSP; the last program
// block whose environment lies behind it in the chain is a command
// interpreter's too. Both must name the same environment.
uint16_t MasterEnvironment() {
    uint16_t a = 0, b = 0;
    FarPtr v = DosGetVector(0x2E);
    if (!v.IsNull() && PeekByte(v.seg, v.off) != 0xCF) a = PeekWord(v.seg, 0x2C);
    FarPtr lol = DosListOfLists();
    uint16_t mcb = PeekWord(lol.seg, uint16_t(lol.off - 2));
    for (int steps = 0; steps < 4096 && mcb < 0x9FFF; ++steps) {
        uint8_t sig = PeekByte(mcb, 0);
        if (sig != 'M' && sig != 'Z') break;
        uint16_t psp = uint16_t(mcb + 1);
        if (PeekWord(mcb, 1) == psp) {
            uint16_t env = PeekWord(psp, 0x2C);
            if (env && PeekWord(uint16_t(env - 1), 1) == psp && psp < env) b = env;
        }
        if (sig == 'Z') break;
        mcb = uint16_t(mcb + 1 + PeekWord(mcb, 3));
    }
    return a && a == b ? a : 0;
}

int Number(const char* text) {
    int n = 0;
    for (; *text >= '0' && *text <= '9'; ++text) n = n * 10 + (*text - '0');
    return n;
}

}  // namespace

int ProgramMain() {
    char line[300], param[128], value[128];
    int count = ParamCount();
    std::snprintf(line, sizeof line, "ARGS %d", count);
    Print(line);
    for (int i = 0; i <= count; ++i) {
        ParamStr(i, param, sizeof param);
        std::snprintf(line, sizeof line, "%d=[%s]", i, param);
        Print(line);
    }
    int exitCode = 0;
    for (int i = 1; i <= count; ++i) {
        ParamStr(i, param, sizeof param);
        if (std::strncmp(param, "/ENV:", 5) == 0) {
            GetEnvironmentValue(param + 5, value, sizeof value);
            std::snprintf(line, sizeof line, "%s=[%s]", param + 5, value);
            Print(line);
        } else if (std::strncmp(param, "/EXIT:", 6) == 0) {
            exitCode = Number(param + 6);
        } else if (std::strncmp(param, "/EXEC:", 6) == 0) {
            char tail[128] = "";
            for (int k = i + 1; k <= count; ++k) {
                ParamStr(k, value, sizeof value);
                std::strncat(tail, " ", sizeof tail - std::strlen(tail) - 1);
                std::strncat(tail, value, sizeof tail - std::strlen(tail) - 1);
            }
            uint8_t childCode = 0;
            uint16_t error = DosExec(param + 6, tail, childCode);
            std::snprintf(line, sizeof line, "CHILD=[%u,%u]", unsigned(error), unsigned(childCode));
            Print(line);
            break;
        } else if (std::strncmp(param, "/STUFF:", 7) == 0) {
            for (const char* c = param + 7; *c; ++c) BiosStoreKey(uint16_t(uint8_t(*c)));
            BiosStoreKey(0x1C0D);
        } else if (std::strcmp(param, "/HOOK") == 0) {
            DosSetVector(0x09, RegisterInterruptHandler(Keyboard, ResidentAction::Chain, DosGetVector(0x09)));
        } else if (std::strcmp(param, "/MASTER") == 0) {
            uint16_t master = MasterEnvironment();
            if (master)
                std::snprintf(line, sizeof line, "MASTER=[%04X]", master);
            else
                std::snprintf(line, sizeof line, "MASTER=[none]");
            Print(line);
        } else if (std::strcmp(param, "/READ") == 0) {
            char text[201] = "";
            uint16_t total = 0, got = 0;
            while (total < 200 && DosRead(kStdIn, text + total, uint16_t(200 - total), got) == 0 && got) total += got;
            text[total] = 0;
            std::snprintf(line, sizeof line, "READ=[%s]", text);
            Print(line);
        } else if (std::strcmp(param, "/RESTART") == 0) {
            PokeWord(kBiosDataSeg, kBdaResetFlag, 0x1234);
            BiosJumpToRestart();
        }
    }
    return exitCode;
}
