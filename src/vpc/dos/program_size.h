// The size of a DOS program's block. DOS EXEC gives a host executable a
// program block of kDefaultProgramKb (160 KB: its DOS image, the 16 KB stack
// and the 64 KB heap) unless the executable states another size, once, at
// namespace scope:
//
//     ZVPC_PROGRAM_SIZE_KB(96);
//
// The statement puts the text "ZVPC-PROGRAM-KB=96;" into the executable's
// data, where DOS EXEC finds it (retained: nothing in the program refers to
// it, and the link collects unused sections away). Sizes run from 5 to 640 KB.
#pragma once

#define ZVPC_PROGRAM_SIZE_KB(kb) \
    extern "C" [[gnu::used, gnu::retain]] const char zvpcProgramSizeMarker[] = "ZVPC-PROGRAM-KB=" #kb ";"
