#include "vpc/dos/placeholders.h"

#include <cstring>

#include "vpc/machine/machine.h"
#include "vpc/memory/drivers.h"

namespace vpc {

std::string PlaceholderName(const char* head, size_t length) {
    size_t magic = std::strlen(kPlaceholderMagic);
    if (length <= magic || std::memcmp(head, kPlaceholderMagic, magic) != 0 || head[magic] != ' ') return {};
    std::string name;
    for (size_t i = magic + 1; i < length && name.size() < 12; ++i) {
        char c = head[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0) break;
        name += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return name;
}

std::string PlaceholderContent(const std::string& name, const std::string& description) {
    return std::string(kPlaceholderMagic) + " " + name + "\r\n" + description + "\r\n";
}

uint16_t PlaceholderParagraphs(const std::string& name) {
    if (name == "KEYB.COM") return 0x0190;  // about 6 KB resident
    if (name == "NETX.EXE") return 0x0B00;  // about 44 KB resident
    return 0x0100;
}

uint8_t RunSimulatedProgram(const std::string& name, const std::string& tail, bool high, bool& resident) {
    resident = false;
    PrivateArea& p = P();
    if (name == "KEYB.COM") {
        if (!p.bios.keybResident) {
            p.bios.keybResident = 1;
            resident = true;
        }
        return 0;
    }
    if (name == "NETX.EXE") {
        if (!p.machine.netShell) {
            p.machine.netShell = 1;
            resident = true;
        }
        return 0;
    }
    uint8_t exitCode = 0;
    if (RunMemoryPlaceholder(name, tail, high, exitCode, resident)) return exitCode;
    return 0;
}

}  // namespace vpc
