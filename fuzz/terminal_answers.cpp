// Fuzz target: what a terminal sends back to the colour questions (and any
// keys typed meanwhile). Parsing may not crash, hang or read out of bounds;
// what is no answer is kept, and never more than came.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vpc/term/caps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    vpc::term::QueryAnswers a;
    vpc::term::ParseQueryAnswers(bytes, a);
    if (a.other.size() > size) std::abort();
    if (a.colours < -1) std::abort();
    return 0;
}
