// DOS at power-on: its data segment with the list of lists, its own system
// data block and an empty memory chain over the rest of conventional memory.
#include <cstring>

#include "platform/realmem.h"
#include "vpc/dos/kernel.h"
#include "vpc/dos/memory.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"

namespace vpc {

void InitDos() {
    PrivateArea& p = P();
    const MachineConfig& m = p.machine;
    DosState& dos = p.dos;
    dos = DosState{};
    char boot = m.bootDrive;
    dos.currentDrive = uint8_t((boot >= 'A' && boot <= 'Z') ? boot - 'A' : 2);

    // The DOS data segment: the list of lists at 0026h, the first MCB's
    // segment in the word before it.
    std::memset(Real(kDosDataSeg, 0), 0, 0x100);
    dos.listOfListsSeg = kDosDataSeg;
    dos.listOfListsOff = kListOfListsOff;
    uint16_t lol = kListOfListsOff;
    PokeDword(kDosDataSeg, uint16_t(lol + 0x04), 0xFFFFFFFF);  // no system file table
    PokeWord(kDosDataSeg, uint16_t(lol + 0x10), 512);          // largest sector
    uint8_t drives = 0, lastDrive = 5;
    for (int i = 0; i < 26; ++i)
        if (m.drives[i].kind != DriveKind::None) {
            ++drives;
            if (i + 1 > lastDrive) lastDrive = uint8_t(i + 1);
        }
    PokeByte(kDosDataSeg, uint16_t(lol + 0x20), drives);
    PokeByte(kDosDataSeg, uint16_t(lol + 0x21), lastDrive);
    // The NUL device header ends the device chain.
    PokeDword(kDosDataSeg, uint16_t(lol + 0x22), 0xFFFFFFFF);
    PokeWord(kDosDataSeg, uint16_t(lol + 0x26), 0x8004);
    std::memcpy(Real(kDosDataSeg, uint16_t(lol + 0x2C)), "NUL     ", 8);

    uint32_t top = uint32_t(m.conventionalKb) * 64;
    McbInitChain(kFirstMcbSeg, uint16_t(top));
    uint16_t largest = 0;
    uint16_t sd = McbAllocate(kSystemDataParagraphs, kMcbOwnerDos, largest);
    if (sd) McbSetName(sd, "SD");
}

}  // namespace vpc
