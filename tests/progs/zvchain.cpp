// ZVCHAIN.EXE: the binding chain of ZORV /H-D /C-DIR^ made with as little
// as a program can do, for the chain benchmark to compare ZORV with.
//   ZVCHAIN      puts "@C:\ZVCHAIN /1" in front of C:\AUTOEXEC.BAT and
//                restarts the PC warm, as ZORV does after writing the
//                configuration and its binding line;
//   ZVCHAIN /1   types DIR and Enter into the BIOS keyboard buffer, as the
//                binding line's ZORV /1 does.
#include <cstring>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/realmem.h"
#include "platform/runtime.h"

namespace {

const char kAutoexec[] = "C:\\AUTOEXEC.BAT";
const char kBindingLine[] = "@C:\\ZVCHAIN /1\r\n";

int Bind() {
    static char text[4096];
    uint16_t length = uint16_t(std::strlen(kBindingLine));
    std::memcpy(text, kBindingLine, length);
    DosHandle handle = 0;
    if (DosOpen(kAutoexec, kOpenRead, handle) != 0) return 1;
    uint16_t got = 0;
    uint16_t err = DosRead(handle, text + length, uint16_t(sizeof text - length), got);
    DosClose(handle);
    if (err != 0) return 1;
    length = uint16_t(length + got);
    uint16_t written = 0;
    if (DosCreate(kAutoexec, 0, handle) != 0) return 1;
    err = DosWrite(handle, text, length, written);
    if (DosClose(handle) != 0 || err != 0 || written != length) return 1;
    PokeWord(kBiosDataSeg, kBdaResetFlag, 0x1234);
    BiosJumpToRestart();
}

int TypeDir() {
    const char keys[] = "DIR\r";
    for (const char* k = keys; *k; ++k) {
        uint8_t ch = uint8_t(*k);
        uint8_t scan = ch == '\r' ? 0x1C : ch == 'D' ? 0x20 : ch == 'I' ? 0x17 : 0x13;
        if (BiosStoreKey(uint16_t((scan << 8) | ch)) != 0) return 1;
    }
    return 0;
}

}  // namespace

int ProgramMain() {
    char first[8] = {};
    if (ParamCount() >= 1) ParamStr(1, first, sizeof first);
    return std::strcmp(first, "/1") == 0 ? TypeDir() : Bind();
}
