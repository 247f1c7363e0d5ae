// Power-on initialisation of the PC's RAM, in this order: BIOS (vectors,
// BIOS data area, video, CMOS), file layer (drive state), DOS (list of lists,
// memory-control-block chain), memory drivers. Used by the boot and by
// in-process test PCs.
#pragma once

namespace vpc {

void InitBios();   // from P().machine; forgets this process's interrupt handlers
// Every handler this process registered is forgotten: after a BIOS
// initialisation (a fresh vector table) none of their stubs exists.
void ForgetInterruptHandlers();
void InitFs();     // from P().machine.drives
void InitDos();    // empty chain over conventional memory, current drive = boot drive

}  // namespace vpc
