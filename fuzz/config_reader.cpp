// Fuzz target: the configuration-file reader on arbitrary bytes (line
// splitting, the line parser, the error texts, the list), plus the writers'
// property that every line read back gives the same entry.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "config/configfile.h"
#include "config/runstate.h"
#include "config/settings.h"
#include "errors/checkedfile.h"
#include "errors/ioerror.h"
#include "platform/heap.h"

namespace {

void CancelOnError(const String255&) { IoStatus = -1; }
void IgnoreMessage(const String255& message) {
    // Touch the whole message so that a bad length shows up.
    volatile uint8_t sum = 0;
    for (int i = 1; i <= message.Length(); ++i) sum = uint8_t(sum + message.At(i));
}

bool SameEntry(const ConfigEntry& a, const ConfigEntry& b) {
    return a.description == b.description && a.displayText == b.displayText && a.extension == b.extension &&
           a.hotkey == b.hotkey && a.hotkeyColumn == b.hotkeyColumn;
}

// Every line on its own: the parser, its message, and a written line read back.
void CheckLines(const uint8_t* data, size_t size, bool lowerCase) {
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
        ShortString<127> line;
        line.Assign(data + start, int(end - start > 127 ? 127 : end - start));
        start = end + 1;
        if (line.Empty()) continue;
        ConfigEntry entry;
        bool star = false;
        ConfigLineError error = ParseConfigLine(line, lowerCase, entry, star);
        IgnoreMessage(ConfigLineErrorText(error, "C:\\ZORV\\ZORV.CFG", 1, entry));
        if (error != ConfigLineError::None) continue;
        String255 written = ConfigFileLine(entry, star);
        // A description cut at 69 characters can end in a blank, which the
        // reader trims away again; every other entry must come back as it was.
        if (entry.description.At(entry.description.Length()) == ' ') continue;
        ShortString<127> again(written);
        ConfigEntry back;
        bool backStar = false;
        if (ParseConfigLine(again, lowerCase, back, backStar) != ConfigLineError::None || backStar != star ||
            !SameEntry(entry, back))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        HeapInit(65536);
        SetIoErrorCallback(CancelOnError);
        configReaderHooks.showError = IgnoreMessage;
        configPath = "C:\\ZORV\\ZORV.CFG";
        return true;
    }();
    (void)ready;
    bool lowerCase = size > 0 && (data[0] & 1);
    setupBlock.setAllowLowerCaseHotkeys(lowerCase ? 'Y' : 'N');
    IoStatus = 0;
    configUnavailable = false;
    automaticMode = false;

    if (!CreateConfigList()) {
        TextFile f;
        AssignTextMemory(f, configPath, data, uint32_t(size));
        CheckedReset(f);
        ReadConfigEntries(f);
        CheckedCloseText(f);
        // The list is well formed: links agree and the active entry is on it.
        bool activeFound = configList.activeEntry == nullptr;
        for (ConfigEntry* e = configList.sentinel->next; e; e = e->next) {
            if (e->prev->next != e) __builtin_trap();
            if (e == configList.activeEntry) activeFound = true;
        }
        if (!activeFound) __builtin_trap();
        FreeConfigList();
    }
    CheckLines(data, size, lowerCase);
    return 0;
}
