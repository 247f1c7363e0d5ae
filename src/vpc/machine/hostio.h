// The boundary between the BIOS stand-in and the host: where keystrokes come
// from (a terminal, a key script, a test's queue) and where the screen goes.
// The BIOS keyboard and clock services call these; the terminal and headless
// modules provide them.
#pragma once

#include <cstdint>

#include "vpc/term/state.h"

namespace vpc {

enum class HostWait : uint8_t {
    Poll,   // a program asks whether a key is waiting: answer at once
    Block,  // a program waits for a key: wait until one comes
};

struct HostIo {
    // Next host keystroke. Poll: false when none is pending now (headless:
    // virtual time advances by one tick). Block: waits; false only when no
    // key will ever come (the key script is used up), and then `why` says so.
    bool (*nextKey)(HostWait how, HostKey& key) = nullptr;
    // Brings the terminal up to date with video memory and the cursor.
    void (*refresh)() = nullptr;
    // The program waits `hundredths` of a second (Delay): real time in a
    // terminal, virtual time headless.
    void (*sleep)(uint32_t hundredths) = nullptr;
    // A program waits for its child process and was interrupted: serve
    // what the host asks of this process meanwhile (the machine menu).
    void (*whileWaiting)() = nullptr;
};

// The host I/O of this process (set at attach time by the start-up code).
HostIo& Host();
void SetHost(const HostIo& io);

}  // namespace vpc
