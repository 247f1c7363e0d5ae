// The size of a DOS program's block. DOS EXEC gives a host executable a
// program block of kDefaultProgramKb (160 KB: its DOS image, the 16 KB stack
// and the 64 KB heap) unless the executable states another size, once, at
// namespace scope:
//
//     ZVPC_PROGRAM_SIZE_KB(96);
//
// The statement is an ELF note (owner "ZVPC", type 1, the size in KB as a
// 32-bit word). The linker puts notes at the front of the file, in a note
// segment the program headers point at, so DOS EXEC reads a few hundred
// bytes to find it, however large the executable. Sizes run from 5 to 640 KB.
#pragma once

#include <cstddef>
#include <cstdint>

#define ZVPC_PROGRAM_SIZE_KB(kb)                                                        \
    static_assert((kb) >= 5 && (kb) <= 640, "a program block is 5 to 640 KB");          \
    asm(".pushsection .note.zvpc.program-size, \"a\", @note\n"                          \
        ".balign 4\n"                                                                   \
        ".long 5, 4, 1\n" /* owner's length with its NUL, description length, type */ \
        ".asciz \"ZVPC\"\n"                                                             \
        ".balign 4\n"                                                                   \
        ".long " #kb "\n"                                                               \
        ".popsection")

namespace vpc {

// The size the executable open on `fd` states, in KB; 0 when it states
// none (or is no ELF file). `start`, when given, holds the file's first
// `length` bytes, read already: what lies there is not read again.
uint32_t StatedProgramKb(int fd, const uint8_t* start = nullptr, size_t length = 0);

}  // namespace vpc
