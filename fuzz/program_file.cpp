// zorvpc reads the program files on a PC's drives (outside input) for
// their build ID and program name when it brings them up to date.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zorvpc/programs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    zorvpc::BuildIdOf(file);
    zorvpc::ProgramNameOf(file);
    return 0;
}
