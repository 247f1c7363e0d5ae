// Fuzz target: ZORV's command line, its blank-separated parameters through
// the switch parser: every error becomes a message, and the values stay
// what the switches may make them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "startup/switches.h"

namespace {

void TouchMessage(const String255& message) {
    volatile uint8_t sum = 0;
    for (int i = 1; i <= message.Length(); ++i) sum = uint8_t(sum + message.At(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static String255 params[64];
    int count = 0;
    size_t i = 0;
    while (i < size && count < 64) {
        while (i < size && (data[i] == ' ' || data[i] == '\t')) ++i;
        size_t start = i;
        while (i < size && data[i] != ' ' && data[i] != '\t') ++i;
        if (i > start) params[count++].Assign(data + start, int(i - start > 255 ? 255 : i - start));
    }
    SwitchValues v;
    v.configFileName = "ZORV.CFG";
    v.configPath = "C:\\ZORV\\ZORV.CFG";
    ParseSwitchList(params, count, ShortString<79>("C:\\ZORV\\"), v, TouchMessage);
    if (v.rebootMethod != 'W' && v.rebootMethod != 'C') std::abort();
    if (v.allowLowerCaseHotkeys != 'Y' && v.allowLowerCaseHotkeys != 'N') std::abort();
    if (v.configPath.Length() > 79 || v.configFileName.Length() > 12) std::abort();
    return 0;
}
