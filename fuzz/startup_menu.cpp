// Fuzz target: a DOS 6 menu CONFIG.SYS on arbitrary bytes. The PC's start-up
// parser (blocks, menus, every entry's lines) must not crash, and the
// importer's own reading of the same bytes must list the items the PC's
// menus reach and give each of them the lines the PC's boot carries out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../tests/support/menu_reach.h"
#include "errors/ioerror.h"
#include "import/menufile.h"
#include "platform/heap.h"
#include "vpc/machine/boot_config.h"

namespace {

void CancelOnError(const String255&) { IoStatus = -1; }

void Collect(void* context, const String255& line) {
    static_cast<std::vector<std::string>*>(context)->push_back(std::string(line.CharData(), size_t(line.Length())));
}

// The importer reads lines of up to 254 characters and files of up to
// 65,535 lines; beyond that the two are not meant to agree.
bool Comparable(const uint8_t* data, size_t size) {
    size_t length = 0, lines = 0;
    for (size_t i = 0; i < size && data[i] != 0x1A; ++i) {
        if (data[i] == '\r' || data[i] == '\n') {
            length = 0;
            ++lines;
        } else if (++length > 254) {
            return false;
        }
    }
    return lines < 65000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        SetIoErrorCallback(CancelOnError);
        return true;
    }();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    vpc::StartupFile file = vpc::ParseStartupFile(text, true);
    std::vector<menureach::Item> offered = menureach::Reachable(file);
    std::vector<int> errors;
    vpc::BootLines(file, "", errors);
    for (std::string value : vpc::SwitchesValues(file)) (void)value;

    if (!Comparable(data, size)) return 0;
    HeapInit(65536);
    IoStatus = 0;
    MenuFile menu;
    if (ScanMenuText(data, uint32_t(size), menu) && IoStatus == 0) {
        size_t n = 0;
        for (const MenuItem* m = menu.items; m; m = m->next, ++n) {
            if (n >= offered.size() || std::string(m->block.CharData(), size_t(m->block.Length())) != offered[n].block ||
                std::string(m->number.CharData(), size_t(m->number.Length())) != offered[n].number)
                __builtin_trap();
            std::vector<std::string> read;
            ItemLines(menu, m->block, LineSink{&read, Collect});
            errors.clear();
            std::vector<std::string> booted;
            for (const vpc::ConfigLine& l : vpc::BootLines(file, offered[n].block, errors)) booted.push_back(l.text);
            if (IoStatus == 0 && read != booted) __builtin_trap();
        }
        if (n != offered.size()) __builtin_trap();
    }
    FreeMenuFile(menu);
    return 0;
}
