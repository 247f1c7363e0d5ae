// machine.ini parser on arbitrary bytes: messages, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vpc/machine/machine_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    vpc::MachineConfig config;
    std::vector<std::string> errors;
    vpc::ParseMachineIni(text, "machine.ini", "/nonexistent-pc", true, config, errors);
    return 0;
}
