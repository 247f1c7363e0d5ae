#include "zorvpc/usage.h"

namespace zorvpc {

const char* const kUsagePurpose = "the virtual DOS PC of Zorvidan";

const UsageEntry kUsageCommands[] = {
    {"zorvpc [boot] [DIR]", "switch the PC in DIR on in this terminal"},
    {"zorvpc run [DIR] [OPTIONS] -- LINE", "switch it on headless and type LINE at its prompt"},
    {"zorvpc new DIR [--installed]", "make a PC in DIR from the built-in template, with Zorvidan installed or not"},
    {"zorvpc --version", "the version, the build of the DOS programs and where they are"},
    {"zorvpc --help", "this text"},
};
const int kUsageCommandCount = int(sizeof kUsageCommands / sizeof kUsageCommands[0]);

const char* const kUsageNotes[] = {
    "Without DIR, zorvpc uses the default PC in $XDG_DATA_HOME/zorvidan/pc "
    "(~/.local/share/zorvidan/pc), made on first use with Zorvidan installed.",
    "In the terminal, Ctrl-] opens the machine menu (diskettes, power off); Ctrl-] twice powers the PC off.",
    "At every power-on zorvpc replaces the PC's copies of ZORV.EXE, INSTALL.EXE, ZVIMPORT.EXE and MEM.EXE that are of "
    "another build than its own, keeping ZORV's settings, unless the PC's machine.ini says pin-programs = yes.",
};
const int kUsageNoteCount = int(sizeof kUsageNotes / sizeof kUsageNotes[0]);

const UsageEntry kUsageRunOptions[] = {
    {"--keys FILE", "key script typed after LINE (docs/key-scripts.md)"},
    {"--dumps DIR", "folder for the screen dumps the script asks for"},
    {"--screen FILE", "write the last screen to FILE"},
    {"--quiet", "leave the last screen out of the standard output"},
    {"--trace FILE", "write a trace of boots, programs, exits and restarts"},
    {"--hold-shift", "hold the Shift key down from power-on"},
    {"--time HH:MM:SS", "the virtual time of day at power-on"},
    {"--date YYYY-MM-DD", "the virtual date at power-on"},
};
const int kUsageRunOptionCount = int(sizeof kUsageRunOptions / sizeof kUsageRunOptions[0]);

const char* const kUsageEnd[] = {
    "run writes the PC's last screen to standard output as text (trailing blanks and empty lines left out) "
    "unless --quiet is given; what zorvpc itself says goes to standard error.",
    "The exit status of run is the DOS exit code of the program LINE started (0 when the PC restarted "
    "instead). zorvpc itself fails with status 2 when nothing could be started and 3 when the PC stopped "
    "with an error.",
};
const int kUsageEndCount = int(sizeof kUsageEnd / sizeof kUsageEnd[0]);

namespace {

// `text` as lines of at most `width` characters, each starting with `indent`.
std::string Wrapped(const std::string& text, size_t width, const std::string& indent) {
    std::string out, line;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(i, end - i);
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
            out += indent + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        i = end + 1;
    }
    if (!line.empty()) out += indent + line + "\n";
    return out;
}

std::string Entries(const UsageEntry* entries, int count, const char* first, const char* rest) {
    size_t width = 0;
    for (int i = 0; i < count; ++i) width = std::string(entries[i].term).size() > width ? std::string(entries[i].term).size() : width;
    std::string out;
    for (int i = 0; i < count; ++i) {
        std::string term = entries[i].term;
        std::string lead = std::string(i == 0 ? first : rest) + term + std::string(width - term.size() + 2, ' ');
        std::string body = Wrapped(entries[i].text, 79, std::string(lead.size(), ' '));
        out += lead + body.substr(lead.size());
    }
    return out;
}

}  // namespace

std::string UsageText() {
    std::string out;
    for (int i = 0; i < kUsageCommandCount; ++i)
        out += std::string(i == 0 ? "usage: " : "       ") + kUsageCommands[i].term + "\n" +
               Wrapped(kUsageCommands[i].text, 79, "           ");
    for (int i = 0; i < kUsageNoteCount; ++i) out += "\n" + Wrapped(kUsageNotes[i], 78, "");
    out += "\nOptions of run:\n" + Entries(kUsageRunOptions, kUsageRunOptionCount, "  ", "  ");
    for (int i = 0; i < kUsageEndCount; ++i) out += "\n" + Wrapped(kUsageEnd[i], 78, "");
    return out;
}

}  // namespace zorvpc
