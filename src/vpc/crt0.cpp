// Start-up code of a DOS program: attaches the process to the PC it was
// started in and runs ProgramMain.
#include <cstdio>

#include "platform/runtime.h"

int main() {
    std::fputs("This program runs only inside a Zorvidan virtual PC.\n", stderr);
    return 2;
}
