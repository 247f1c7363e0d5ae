// The console device (CON) of the DOS stand-in: text written to the
// screen through the BIOS teletype, with tabs expanded to the next multiple
// of eight. DosWriteConsole (standard output) comes here unless the output
// is redirected.
#pragma once

#include <cstdint>

namespace vpc {

void WriteToScreen(const char* text, uint16_t length);

}  // namespace vpc
