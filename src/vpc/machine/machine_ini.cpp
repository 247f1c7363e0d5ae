// machine.ini reader: [machine] and [drive X] sections of KEY = VALUE lines.
#include "vpc/machine/machine_ini.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cctype>
#include <cstring>

#include "vpc/machine/hostfile.h"
#include "vpc/machine/text.h"

namespace vpc {

namespace {

// Error drops messages past this count. The parse still fails, because the list is no longer
// empty.
constexpr size_t kMaxErrors = 20;

// Changes only A to Z, whatever the locale. It works on a copy, so callers keep the original
// spelling for their messages.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Shows a value in a message without letting control bytes through.
std::string Shown(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        // Tested before each append, so a value of exactly 40 bytes is shown whole and one of 41
        // becomes its first 40 characters plus "...".
        if (out.size() >= 40) {
            out += "...";
            break;
        }
        out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    }
    return out;
}

// Takes plain decimal digits: no sign, no blanks. `out` is written only on success, so a caller's
// default survives a bad value. Leading zeros pass as long as the text has at most 20 characters.
bool ParseUnsigned(const std::string& s, uint64_t limit, uint64_t& out) {
    if (s.empty() || s.size() > 20) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
        // Checking after each digit keeps v at or below the limit before the next multiplication.
        // With limits no larger than the 2^42 used in ParseBytes, v * 10 + 9 cannot overflow 64
        // bits.
        if (v > limit) return false;
    }
    out = v;
    return true;
}

// Bytes with an optional K or M suffix (1024-based).
bool ParseBytes(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    std::string digits = s;
    uint64_t unit = 1;
    char last = digits.back();
    if (last == 'k' || last == 'K') unit = 1024;
    if (last == 'm' || last == 'M') unit = 1024 * 1024;
    // Removes a single suffix letter. A lone "K" leaves no digits, which ParseUnsigned refuses.
    if (unit != 1) digits.pop_back();
    digits = TrimBlanks(digits);
    uint64_t v = 0;
    // The limit applies to the number before scaling: at most 2^42 times 2^20 for M is 2^62, which
    // still fits int64_t. "1440K" gives 1440 * 1024 = 1474560. The result is therefore never
    // negative.
    if (!ParseUnsigned(digits, (uint64_t(1) << 42), v)) return false;
    out = int64_t(v * unit);
    return true;
}

// Case does not matter. `out` keeps its old value when the word is not recognised.
bool ParseBool(const std::string& s, uint8_t& out) {
    std::string v = Lower(s);
    if (v == "yes" || v == "true" || v == "on" || v == "1") {
        out = 1;
        return true;
    }
    if (v == "no" || v == "false" || v == "off" || v == "0") {
        out = 0;
        return true;
    }
    return false;
}

// "6.20" gives 6 and 20, "3.3" gives 3 and 30 (DOS reports 3.30 as minor 30).
bool ParseDosVersion(const std::string& s, uint8_t& major, uint8_t& minor) {
    size_t dot = s.find('.');
    if (dot == std::string::npos) return false;
    uint64_t ma = 0, mi = 0;
    std::string minorText = s.substr(dot + 1);
    // The minor part must be one or two digits, so "6." and "6.200" are refused, and so is "6" by
    // the missing dot.
    if (!ParseUnsigned(s.substr(0, dot), 99, ma) || minorText.empty() || minorText.size() > 2 ||
        !ParseUnsigned(minorText, 99, mi))
        return false;
    // A single digit counts as tens: "6.2" gives 20, while "3.03" has two digits and stays 3.
    if (minorText.size() == 1) mi *= 10;
    if (ma < 2 || ma > 9) return false;
    // Both parts are stored together after every check has passed, so a bad version cannot leave a
    // new major beside an old minor.
    major = uint8_t(ma);
    minor = uint8_t(mi);
    return true;
}

// Takes "c", "C" or "C:" and stores the capital, so that letter - 'A' is an index from 0 to 25.
bool ParseDriveLetter(const std::string& s, char& letter) {
    std::string v = s;
    if (v.size() == 2 && v[1] == ':') v.pop_back();
    if (v.size() != 1) return false;
    char c = v[0];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return false;
    letter = c;
    return true;
}

// 80h, 0x80 or decimal.
bool ParseByteNumber(const std::string& s, uint8_t& out) {
    std::string v = Lower(s);
    uint64_t n = 0;
    bool hex = false;
    // Without a prefix or suffix the text is decimal: "80" is 80, while "80h" and "0x80" are 8 *
    // 16 + 0 = 128. A bare "0x" is too short for this branch and fails on its 'x' as a decimal
    // digit.
    if (v.size() > 2 && v[0] == '0' && v[1] == 'x') {
        v = v.substr(2);
        hex = true;
    } else if (v.size() > 1 && v.back() == 'h') {
        v.pop_back();
        hex = true;
    }
    // At most three digits keeps n below 4096 before the range check. Leading zeros count too, so
    // "0080h" is refused.
    if (v.empty() || v.size() > 3) return false;
    for (char c : v) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        n = n * (hex ? 16 : 10) + uint64_t(d);
    }
    if (n > 255) return false;
    out = uint8_t(n);
    return true;
}

// `out` must have room for 9 bytes: the name padded with blanks to 8, then a terminating zero.
// "ABC" becomes "ABC" and five blanks.
bool ParseOemName(const std::string& s, char out[9]) {
    if (s.empty() || s.size() > 8) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c >= 0x7F) return false;
    std::memset(out, ' ', 8);
    std::memcpy(out, s.data(), s.size());
    out[8] = 0;
    return true;
}

bool ParseFaultNumber(const std::string& s, uint8_t& out) {
    uint64_t n = 0;
    if (!ParseUnsigned(s, 999, n)) return false;
    // 0 is allowed beside 150 to 162. The upper bound also makes the narrowing to uint8_t below
    // lossless.
    if (n != 0 && (n < 150 || n > 162)) return false;
    out = uint8_t(n);
    return true;
}

// stat follows symbolic links, so a link to a directory counts. A path that cannot be examined
// counts as missing.
bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What the parser must remember about a drive until Finish but does not put in the configuration.
// Lines are counted from 1, so 0 can mean "not there"; a zero section marks a drive that was not
// described.
struct DriveLines {
    uint32_t section = 0;  // line of its [drive X] header
    uint32_t folder = 0;   // line of its folder key, 0 when defaulted
    // Set even when the value is wrong, so Finish does not also complain that the kind is missing.
    bool kindGiven = false;
    bool folderGiven = false;
    // While this is false, Finish gives the drive the OEM name of [machine].
    bool oemGiven = false;
    bool biosGiven = false;
    std::string folderText;
    uint32_t diskette = 0;        // line of its diskette key
    // Kept as text and looked up in Finish, so a [diskette NAME] section may follow the drive that
    // uses it.
    std::string disketteName;
    uint32_t ownMediumKey = 0;    // line of a folder, size, free, write-protected or oem key
};

// The same bookkeeping for a [diskette NAME] section, held at the same index as its entry in
// config_.diskettes.
struct DisketteLines {
    uint32_t section = 0;
    uint32_t folder = 0;
    bool folderGiven = false;
    bool oemGiven = false;
    std::string folderText;
};

// A diskette's name: 1 to 12 letters, digits, "-" and "_".
bool ValidDisketteName(const std::string& name) {
    if (name.empty() || name.size() > 12) return false;
    // The cast is needed because isalnum is undefined for negative char values other than EOF.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

// Diskette names are compared in capitals, both in headers and in a drive's 'diskette' key, so
// "blank" and "BLANK" are the same diskette.
std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Feed the lines to Line in file order, then call Finish once. Errors are collected rather than
// ending the parse, so one run can report several. The parser keeps references to the strings,
// configuration and error list it is given, so they must outlive it.
class Parser {
public:
    Parser(const std::string& fileName, const std::string& pcDir, MachineConfig& config,
           std::vector<std::string>& errors)
        : fileName_(fileName), pcDir_(pcDir), config_(config), errors_(errors) {}

    void Line(uint32_t number, const std::string& raw);
    void Finish(bool checkFolders);

private:
    void Error(uint32_t line, const std::string& what) {
        if (errors_.size() >= kMaxErrors) return;
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, ", line %u: ", unsigned(line));
        errors_.push_back(fileName_ + (line ? prefix : std::string(": ")) + what);
    }
    void MachineKey(uint32_t line, const std::string& key, const std::string& value);
    void DriveKey(uint32_t line, const std::string& key, const std::string& value);
    void DisketteKey(uint32_t line, const std::string& key, const std::string& value);
    // Shared by [drive X] and [diskette NAME]: size, free, write-protected, bootable.
    bool MediumKey(uint32_t line, const std::string& key, const std::string& value, const std::string& where,
                   int64_t& size, int64_t& free, uint8_t& writeProtected, uint8_t& bootable);
    bool FolderOf(const std::string& text, const std::string& what, uint32_t line, bool checkFolders, char* out,
                  size_t capacity);
    // Callers ask this before they parse the value, so a key counts as set even if its value was
    // wrong. On a repeat the caller returns at once and the first setting stays.
    bool FirstTime(uint32_t line, const std::string& key) {
        // [machine] may come more than once; a drive or diskette described
        // again is refused at its header, so its keys are the ones since.
        std::vector<std::string>& seen = drive_ < 0 && diskette_ < 0 ? machineKeys_ : sectionKeys_;
        for (const std::string& k : seen)
            if (k == key) {
                Error(line, "'" + key + "' is set twice in [" + section_ + "]");
                return false;
            }
        seen.push_back(key);
        return true;
    }

    const std::string& fileName_;
    const std::string& pcDir_;
    MachineConfig& config_;
    std::vector<std::string>& errors_;
    std::string section_;  // "machine", "drive C", "diskette BLANK" or empty before the first header
    // At most one of drive_ and diskette_ is 0 or more. Both are -1 in [machine], and Line uses
    // this to choose the method that takes a key.
    int drive_ = -1;       // index of the drive being described
    int diskette_ = -1;    // index of the diskette being described
    // Also set after a malformed, repeated or surplus header, so that the keys below it are
    // skipped without an error for each.
    bool inUnknownSection_ = false;
    std::vector<std::string> machineKeys_;  // keys set in [machine]
    std::vector<std::string> sectionKeys_;  // keys set in the present drive or diskette section
    DriveLines driveLines_[26];
    DisketteLines disketteLines_[kMaxDiskettes];
    // Stays 0 when there is no 'boot' key, so Finish can tell a default boot drive from one that
    // was named.
    uint32_t bootLine_ = 0;
};

void Parser::Line(uint32_t number, const std::string& raw) {
    std::string line = TrimBlanks(raw);
    // Comments take whole lines. A ';' or '#' further along is part of the value.
    if (line.empty() || line[0] == ';' || line[0] == '#') return;
    if (line[0] == '[') {
        // The state is cleared before the header is examined, so that keys after a bad header
        // cannot land in the section before it.
        inUnknownSection_ = false;
        sectionKeys_.clear();
        drive_ = -1;
        diskette_ = -1;
        if (line.back() != ']') {
            Error(number, "a section header must end with ']'");
            inUnknownSection_ = true;
            return;
        }
        // A lone "[" has already failed the test above, so the line has at least two characters
        // and size() - 2 cannot wrap.
        std::string name = Lower(TrimBlanks(line.substr(1, line.size() - 2)));
        if (name == "machine") {
            section_ = "machine";
            return;
        }
        char letter = 0;
        // The blank before the letter is optional, so "drive c", "drive C:" and "drivec" all
        // match. "[drive]" leaves no letter and ends up as an unknown section.
        if (name.compare(0, 5, "drive") == 0 && ParseDriveLetter(TrimBlanks(name.substr(5)), letter)) {
            int index = letter - 'A';
            section_ = std::string("drive ") + letter;
            // A nonzero header line means this letter was seen before. The first description is
            // kept, and the keys of the second are skipped.
            if (driveLines_[index].section) {
                Error(number, "drive " + std::string(1, letter) + ": is described twice");
                inUnknownSection_ = true;
                return;
            }
            driveLines_[index].section = number;
            drive_ = index;
            DriveConfig& d = config_.drives[index];
            // Starts from plain defaults, dropping whatever the machine's defaults held for this
            // letter.
            d = DriveConfig{};
            d.letter = letter;
            return;
        }
        // Needs a blank or nothing after the word: "[diskettes]" is an unknown section, while a
        // bare "[diskette]" goes on and is refused for its empty name.
        if (name.compare(0, 8, "diskette") == 0 && (name.size() == 8 || name[8] == ' ')) {
            // Cut from the original line rather than from the lower-cased name, then put in
            // capitals. Lower keeps the length, so offset 8 is valid here as well.
            std::string label = Upper(TrimBlanks(TrimBlanks(line.substr(1, line.size() - 2)).substr(8)));
            if (!ValidDisketteName(label)) {
                Error(number, "a diskette needs a name of 1 to 12 letters, digits, '-' and '_', not '" + Shown(label) +
                                  "'");
                inUnknownSection_ = true;
                return;
            }
            for (int i = 0; i < config_.disketteCount; ++i)
                if (label == config_.diskettes[i].name) {
                    Error(number, "diskette " + label + " is described twice");
                    inUnknownSection_ = true;
                    return;
                }
            if (config_.disketteCount >= kMaxDiskettes) {
                Error(number, "a PC has at most " + std::to_string(kMaxDiskettes) + " diskettes");
                inUnknownSection_ = true;
                return;
            }
            // The slot is taken after all the checks, so a refused header does not use up one of
            // the kMaxDiskettes places.
            diskette_ = config_.disketteCount++;
            section_ = "diskette " + label;
            DisketteConfig& d = config_.diskettes[diskette_];
            d = DisketteConfig{};
            std::snprintf(d.name, sizeof d.name, "%s", label.c_str());
            disketteLines_[diskette_] = DisketteLines{};
            disketteLines_[diskette_].section = number;
            return;
        }
        Error(number, "unknown section [" + Shown(TrimBlanks(line.substr(1, line.size() - 2))) +
                          "] (use [machine], [drive X] or [diskette NAME])");
        inUnknownSection_ = true;
        return;
    }
    // Splits at the first '=', so a value may itself contain that character.
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
        Error(number, "expected KEY = VALUE, not '" + Shown(line) + "'");
        return;
    }
    // Keys are compared in lower case. The value keeps its case, which matters for folder paths
    // and OEM names.
    std::string key = Lower(TrimBlanks(line.substr(0, eq)));
    std::string value = TrimBlanks(line.substr(eq + 1));
    // Must come before the test for an empty section_: when the first header of the file is bad,
    // section_ is still empty and its keys would be reported as standing before any section.
    if (inUnknownSection_) return;  // already reported at its header
    if (section_.empty()) {
        Error(number, "'" + Shown(key) + "' stands before any section ([machine], [drive X] or [diskette NAME])");
        return;
    }
    if (key.empty()) {
        Error(number, "a key is missing before '='");
        return;
    }
    if (value.empty()) {
        Error(number, "'" + Shown(key) + "' has no value");
        return;
    }
    if (drive_ >= 0)
        DriveKey(number, key, value);
    else if (diskette_ >= 0)
        DisketteKey(number, key, value);
    else
        MachineKey(number, key, value);
}

// Each branch first claims its key with FirstTime and then stores a value only if it parses, so a
// wrong value leaves the default in place beside its error. Rules that involve several keys wait
// for Finish.
void Parser::MachineKey(uint32_t line, const std::string& key, const std::string& value) {
    MachineConfig& m = config_;
    uint64_t n = 0;
    std::string v = Lower(value);
    if (key == "cpu") {
        if (!FirstTime(line, key)) return;
        if (v == "8086")
            m.cpu = CpuClass::I8086;
        else if (v == "286")
            m.cpu = CpuClass::I80286;
        else if (v == "386")
            m.cpu = CpuClass::I80386;
        else
            Error(line, "'cpu' must be 8086, 286 or 386, not '" + Shown(value) + "'");
    } else if (key == "dos") {
        if (!FirstTime(line, key)) return;
        if (!ParseDosVersion(value, m.dosMajor, m.dosMinor))
            Error(line, "'dos' must be a DOS version such as 6.20 or 3.30, not '" + Shown(value) + "'");
    } else if (key == "oem") {
        if (!FirstTime(line, key)) return;
        if (!ParseOemName(value, m.oemName))
            Error(line, "'oem' must be 1 to 8 printable characters, not '" + Shown(value) + "'");
    } else if (key == "boot") {
        if (!FirstTime(line, key)) return;
        // Recorded before the letter is parsed, so errors in Finish about the boot drive can point
        // at this line.
        bootLine_ = line;
        if (!ParseDriveLetter(value, m.bootDrive))
            Error(line, "'boot' must be a drive letter such as C, not '" + Shown(value) + "'");
    } else if (key == "conventional") {
        if (!FirstTime(line, key)) return;
        // The limit passed to ParseUnsigned is the upper bound, so only the lower one needs a test
        // here.
        if (ParseUnsigned(value, 640, n) && n >= 64)
            m.conventionalKb = uint16_t(n);
        else
            Error(line, "'conventional' must be a number of KB from 64 to 640, not '" + Shown(value) + "'");
    } else if (key == "extended") {
        if (!FirstTime(line, key)) return;
        // 65535 is also the largest value the uint16_t field can hold.
        if (ParseUnsigned(value, 65535, n))
            m.extendedKb = uint16_t(n);
        else
            Error(line, "'extended' must be a number of KB from 0 to 65535, not '" + Shown(value) + "'");
    } else if (key == "video") {
        if (!FirstTime(line, key)) return;
        // The limit of 7 still lets 4, 5 and 6 through, so these are excluded separately.
        if (ParseUnsigned(value, 7, n) && (n <= 3 || n == 7))
            m.videoMode = uint8_t(n);
        else
            Error(line, "'video' must be a text mode: 0, 1, 2, 3 or 7, not '" + Shown(value) + "'");
    } else if (key == "adapter") {
        if (!FirstTime(line, key)) return;
        if (v == "vga")
            m.adapter = AdapterClass::Vga;
        else if (v == "ega")
            m.adapter = AdapterClass::Ega;
        else if (v == "cga")
            m.adapter = AdapterClass::Cga;
        else if (v == "mda")
            m.adapter = AdapterClass::Mda;
        else
            Error(line, "'adapter' must be vga, ega, cga or mda, not '" + Shown(value) + "'");
    } else if (key == "config-table" || key == "kbd-intercept" || key == "store-key" || key == "keyb" ||
               key == "swallow-ctrl-alt-del" || key == "pin-programs") {
        if (!FirstTime(line, key)) return;
        // The last arm catches whatever the others do not. A yes/no key added to the condition
        // above needs an arm here too, or it would set pinPrograms.
        uint8_t* target = key == "config-table"           ? &m.configTable
                          : key == "kbd-intercept"        ? &m.kbdInterceptBit
                          : key == "store-key"            ? &m.biosStoreKey
                          : key == "keyb"                 ? &m.keyb
                          : key == "swallow-ctrl-alt-del" ? &m.swallowCtrlAltDel
                                                          : &m.pinPrograms;
        if (!ParseBool(value, *target)) Error(line, "'" + key + "' must be yes or no, not '" + Shown(value) + "'");
    } else if (key == "network") {
        if (!FirstTime(line, key)) return;
        // Each word sets both fields, so being logged in cannot be recorded without the shell.
        if (v == "none") {
            m.netShell = 0;
            m.netLoggedIn = 0;
        } else if (v == "shell") {
            m.netShell = 1;
            m.netLoggedIn = 0;
        } else if (v == "logged-in") {
            m.netShell = 1;
            m.netLoggedIn = 1;
        } else {
            Error(line, "'network' must be none, shell or logged-in, not '" + Shown(value) + "'");
        }
    } else if (key == "network-local-drives") {
        if (!FirstTime(line, key)) return;
        if (ParseUnsigned(value, 26, n))
            m.netLocalDrives = uint8_t(n);
        else
            Error(line, "'network-local-drives' must be a number from 0 to 26, not '" + Shown(value) + "'");
    } else if (key == "heap") {
        if (!FirstTime(line, key)) return;
        int64_t bytes = 0;
        // ParseBytes applies the suffix, so "64K" arrives as 65536 and is just accepted.
        if (ParseBytes(value, bytes) && bytes >= 1024 && bytes <= 65536)
            m.heapLimit = uint32_t(bytes);
        else
            Error(line, "'heap' must be a size from 1024 to 65536 bytes (or 1K to 64K), not '" + Shown(value) + "'");
    } else {
        Error(line, "unknown key '" + Shown(key) + "' in [machine]");
    }
}

// Values go straight into the drive's configuration, while the line numbers and "given" flags go
// to driveLines_ for the checks in Finish.
void Parser::DriveKey(uint32_t line, const std::string& key, const std::string& value) {
    DriveConfig& d = config_.drives[drive_];
    DriveLines& dl = driveLines_[drive_];
    std::string v = Lower(value);
    const std::string where = " of drive " + std::string(1, d.letter) + ":";
    if (key == "kind") {
        if (!FirstTime(line, key)) return;
        dl.kindGiven = true;
        if (v == "diskette")
            d.kind = DriveKind::Diskette;
        else if (v == "hard")
            d.kind = DriveKind::Hard;
        else
            Error(line, "'kind'" + where + " must be diskette or hard, not '" + Shown(value) + "'");
    } else if (key == "folder") {
        if (!FirstTime(line, key)) return;
        dl.folderGiven = true;
        dl.folder = line;
        // The path is worked out in Finish, where the default folder is filled in as well.
        dl.folderText = value;
        // Keeps the first such line, so that Finish has one place to report a clash with a
        // 'diskette' key.
        if (!dl.ownMediumKey) dl.ownMediumKey = line;
    } else if (MediumKey(line, key, value, where, d.sizeBytes, d.freeBytes, d.writeProtected, d.bootable)) {
        // Reached for each key MediumKey recognised, even when its value was wrong or repeated.
        // 'bootable' counts as well.
        if (!dl.ownMediumKey) dl.ownMediumKey = line;
    } else if (key == "media" || key == "not-ready") {
        if (!FirstTime(line, key)) return;
        uint8_t* target = key == "media" ? &d.mediaPresent : &d.notReady;
        if (!ParseBool(value, *target))
            Error(line, "'" + key + "'" + where + " must be yes or no, not '" + Shown(value) + "'");
    } else if (key == "diskette") {
        if (!FirstTime(line, key)) return;
        dl.diskette = line;
        dl.disketteName = Upper(value);
    } else if (key == "read-error" || key == "write-error") {
        if (!FirstTime(line, key)) return;
        uint8_t* target = key == "read-error" ? &d.faults.readError : &d.faults.writeError;
        if (!ParseFaultNumber(value, *target))
            Error(line, "'" + key + "'" + where + " must be 0 or a critical error number from 150 to 162, not '" +
                            Shown(value) + "'");
    } else if (key == "write-error-after") {
        if (!FirstTime(line, key)) return;
        int64_t bytes = 0;
        // ParseBytes can return far more than 32 bits hold: "4095M" still fits, while "4096M" is
        // 2^32 and is refused.
        if (ParseBytes(value, bytes) && bytes <= int64_t(UINT32_MAX))
            d.faults.failAfterBytes = uint32_t(bytes);
        else
            Error(line, "'write-error-after'" + where + " must be a number of bytes, not '" + Shown(value) + "'");
    } else if (key == "oem") {
        if (!FirstTime(line, key)) return;
        dl.oemGiven = true;
        if (!dl.ownMediumKey) dl.ownMediumKey = line;
        if (!ParseOemName(value, d.oemName))
            Error(line, "'oem'" + where + " must be 1 to 8 printable characters, not '" + Shown(value) + "'");
    } else if (key == "bios") {
        if (!FirstTime(line, key)) return;
        dl.biosGiven = true;
        if (!ParseByteNumber(value, d.biosNumber))
            Error(line, "'bios'" + where + " must be a BIOS disk number such as 00h or 80h, not '" + Shown(value) + "'");
    } else {
        Error(line, "unknown key '" + Shown(key) + "' in [drive " + std::string(1, d.letter) + "]");
    }
}

// Returns whether the key is one of its own, not whether the value was good. It is true after an
// error too, so that the caller does not go on to report an unknown key. The references are left
// unchanged by a bad value.
bool Parser::MediumKey(uint32_t line, const std::string& key, const std::string& value, const std::string& where,
                       int64_t& size, int64_t& free, uint8_t& writeProtected, uint8_t& bootable) {
    if (key == "size" || key == "free") {
        if (!FirstTime(line, key)) return true;
        int64_t bytes = 0;
        if (!ParseBytes(value, bytes))
            Error(line, "'" + key + "'" + where + " must be a number of bytes (with K or M for KB or MB), not '" +
                            Shown(value) + "'");
        else if (key == "size")
            size = bytes;
        else
            free = bytes;
        return true;
    }
    if (key == "write-protected" || key == "bootable") {
        if (!FirstTime(line, key)) return true;
        if (!ParseBool(value, key == "bootable" ? bootable : writeProtected))
            Error(line, "'" + key + "'" + where + " must be yes or no, not '" + Shown(value) + "'");
        return true;
    }
    return false;
}

// MediumKey does its work inside the condition, which is why that branch is empty. It has to stay
// ahead of the final else, which reports unknown keys.
void Parser::DisketteKey(uint32_t line, const std::string& key, const std::string& value) {
    DisketteConfig& d = config_.diskettes[diskette_];
    DisketteLines& dl = disketteLines_[diskette_];
    const std::string where = std::string(" of diskette ") + d.name;
    if (key == "folder") {
        if (!FirstTime(line, key)) return;
        dl.folderGiven = true;
        dl.folder = line;
        dl.folderText = value;
    } else if (MediumKey(line, key, value, where, d.sizeBytes, d.freeBytes, d.writeProtected, d.bootable)) {
    } else if (key == "oem") {
        if (!FirstTime(line, key)) return;
        dl.oemGiven = true;
        if (!ParseOemName(value, d.oemName))
            Error(line, "'oem'" + where + " must be 1 to 8 printable characters, not '" + Shown(value) + "'");
    } else {
        Error(line, "unknown key '" + Shown(key) + "' in [diskette " + std::string(d.name) + "]");
    }
}

// The host folder of `text` (relative to the PC folder, or absolute) into
// `out`; false with the error reported.
bool Parser::FolderOf(const std::string& text, const std::string& what, uint32_t line, bool checkFolders, char* out,
                      size_t capacity) {
    // With a PC folder "/pc", "drives/C" becomes "/pc/drives/C", while a text that starts with '/'
    // is used as it stands.
    std::string host = (!text.empty() && text[0] == '/') ? text : pcDir_ + "/" + text;
    // Refusing a length equal to the capacity leaves room for the terminating zero, so the
    // snprintf below cannot cut the path short.
    if (host.size() >= capacity) {
        Error(line, "the folder of " + what + " has too long a path");
        return false;
    }
    std::snprintf(out, capacity, "%s", host.c_str());
    // With checkFolders off, the host's file system is not touched. The path is already in `out`
    // even when this check fails.
    if (checkFolders && !DirectoryExists(host)) {
        Error(line, "the folder " + Shown(text) + " of " + what + " does not exist");
        return false;
    }
    return true;
}

// Holds the checks and defaults that need the whole file, because sections may come in any order.
// Drives come first, then the named diskettes, then the boot drive.
void Parser::Finish(bool checkFolders) {
    MachineConfig& m = config_;
    // Either key may be missing and left at its default, so the mismatch is reported without a
    // line number.
    if (m.adapter == AdapterClass::Mda && m.videoMode != 7)
        Error(0, "an mda adapter shows only video mode 7 (set video = 7)");
    if (m.adapter != AdapterClass::Mda && m.videoMode == 7)
        Error(0, "video mode 7 needs adapter = mda");
    // BIOS numbers are handed out in letter order, not file order. With a diskette drive A and
    // hard drives C and D they are 00h, 80h and 81h.
    uint8_t nextDiskette = 0x00, nextHard = 0x80;
    for (int i = 0; i < 26; ++i) {
        DriveConfig& d = m.drives[i];
        DriveLines& dl = driveLines_[i];
        if (!dl.section) continue;
        const std::string name = std::string(1, d.letter) + ":";
        if (!dl.kindGiven) {
            Error(dl.section, "drive " + name + " needs 'kind = diskette' or 'kind = hard'");
            continue;
        }
        if (d.kind == DriveKind::None) continue;  // its kind line was reported
        if (d.kind == DriveKind::Hard && (!d.mediaPresent || d.writeProtected))
            Error(dl.section, "drive " + name + " is a hard drive: 'media' and 'write-protected' are for diskettes");
        if (d.bootable && (d.kind != DriveKind::Diskette || d.letter != 'A'))
            Error(dl.section, "drive " + name + " cannot be 'bootable': the BIOS boots from a diskette in A: only");
        // ParseBytes yields no negative numbers, so a negative size means no usable size was given
        // and there is nothing to compare with.
        if (d.sizeBytes >= 0 && d.freeBytes > d.sizeBytes)
            Error(dl.section, "drive " + name + " has more free space than its size");
        // Done here rather than at the header, so that 'oem' in [machine] also reaches drives
        // described above it.
        if (!dl.oemGiven) std::memcpy(d.oemName, m.oemName, sizeof d.oemName);
        if (!dl.biosGiven) d.biosNumber = d.kind == DriveKind::Diskette ? nextDiskette : nextHard;
        // Counting goes on from the number in use, given or not: 'bios = 82h' on C makes the next
        // hard drive 83h.
        if (d.kind == DriveKind::Diskette)
            nextDiskette = uint8_t(d.biosNumber + 1);
        else
            nextHard = uint8_t(d.biosNumber + 1);
        if (dl.diskette) {
            // The drive takes its medium from a named diskette.
            if (d.kind != DriveKind::Diskette) {
                Error(dl.diskette, "drive " + name + " is a hard drive: 'diskette' is for diskette drives");
                continue;
            }
            // Reported without leaving the loop body, so a wrong diskette name in the same section
            // is reported too.
            if (dl.ownMediumKey)
                Error(dl.ownMediumKey, "drive " + name + " takes its folder, size, free space, write protection, "
                                                         "OEM name and bootability from diskette " + dl.disketteName);
            int found = -1;
            // The list may already hold unnamed diskettes of earlier drives. They cannot match,
            // because Line refuses an empty value and so disketteName is not empty here.
            for (int k = 0; k < m.disketteCount; ++k)
                if (dl.disketteName == m.diskettes[k].name) found = k;
            if (found < 0) {
                Error(dl.diskette, "diskette " + Shown(dl.disketteName) + " of drive " + name +
                                       " is not described (add a [diskette " + Shown(dl.disketteName) + "] section)");
                continue;
            }
            // Looks only at earlier letters, so a clash between two drives is reported once, at
            // the later one.
            for (int other = 0; other < i; ++other)
                if (m.drives[other].diskette == found)
                    Error(dl.diskette, "diskette " + dl.disketteName + " is in drive " +
                                           std::string(1, m.drives[other].letter) + ": already");
            d.diskette = uint8_t(found);
            continue;
        }
        std::string folder = dl.folderGiven ? dl.folderText : std::string("drives/") + d.letter;
        // A default folder has no line of its own, so its errors point at the section header.
        uint32_t folderLine = dl.folderGiven ? dl.folder : dl.section;
        if (!FolderOf(folder, "drive " + name, folderLine, checkFolders, d.hostDir, sizeof d.hostDir)) continue;
        if (d.kind == DriveKind::Diskette) {
            // A diskette drive with a folder of its own has an unnamed diskette of its own.
            if (m.disketteCount >= kMaxDiskettes) {
                Error(dl.section, "a PC has at most " + std::to_string(kMaxDiskettes) + " diskettes");
                continue;
            }
            // Line has handled every header by now, so these entries come after the named ones.
            // The name stays empty, which is how the loop over diskettes below recognises and
            // skips them.
            DisketteConfig& own = m.diskettes[m.disketteCount];
            own = DisketteConfig{};
            std::snprintf(own.hostDir, sizeof own.hostDir, "%s", d.hostDir);
            own.sizeBytes = d.sizeBytes;
            own.freeBytes = d.freeBytes;
            own.writeProtected = d.writeProtected;
            own.bootable = d.bootable;
            // Relies on the OEM name having been settled above, whether it came from the drive or
            // from [machine].
            std::memcpy(own.oemName, d.oemName, sizeof own.oemName);
            // The count grows only now, so a drive whose folder was refused adds no diskette.
            d.diskette = m.disketteCount++;
        }
    }
    for (int k = 0; k < m.disketteCount; ++k) {
        DisketteConfig& d = m.diskettes[k];
        if (!d.name[0]) continue;  // a drive's own, checked with its drive
        DisketteLines& dl = disketteLines_[k];
        const std::string name = std::string("diskette ") + d.name;
        if (d.sizeBytes >= 0 && d.freeBytes > d.sizeBytes) Error(dl.section, name + " has more free space than its size");
        // Without a size the diskette is held to 1440K: 1440 * 1024 = 1474560 bytes.
        if (d.sizeBytes < 0 && d.freeBytes > 1474560) Error(dl.section, name + " has more free space than 1440K");
        if (!dl.oemGiven) std::memcpy(d.oemName, m.oemName, sizeof d.oemName);
        std::string folder = dl.folderGiven ? dl.folderText : std::string("diskettes/") + d.name;
        // The result can be ignored: FolderOf has reported any error, and nothing later in this
        // round depends on the path.
        FolderOf(folder, name, dl.folderGiven ? dl.folder : dl.section, checkFolders, d.hostDir, sizeof d.hostDir);
    }
    // Also keeps the index m.bootDrive - 'A' below within 0 to 25.
    if (m.bootDrive < 'A' || m.bootDrive > 'Z') return;  // reported at its line
    const DriveConfig& boot = m.drives[m.bootDrive - 'A'];
    // If the boot drive is only the default, bootLine_ is 0 and the message carries no line
    // number.
    if (!driveLines_[m.bootDrive - 'A'].section)
        Error(bootLine_, std::string("the boot drive ") + m.bootDrive + ": is not described (add a [drive " +
                             m.bootDrive + "] section)");
    else if (boot.kind == DriveKind::Diskette && !boot.mediaPresent)
        Error(bootLine_ ? bootLine_ : driveLines_[m.bootDrive - 'A'].section,
              std::string("the boot drive ") + m.bootDrive + ": holds no diskette");
}

}  // namespace

// Clears both outputs first, so nothing from an earlier call remains. Returns true only if no
// error was recorded; otherwise `config` holds whatever could be read and is incomplete.
bool ParseMachineIni(const std::string& text, const std::string& fileName, const std::string& pcDir,
                     bool checkFolders, MachineConfig& config, std::vector<std::string>& errors) {
    config = MachineConfig{};
    errors.clear();
    Parser parser(fileName, pcDir, config, errors);
    uint32_t number = 0;
    // The loop also runs when pos equals the size, which covers a last line without a line end. A
    // text that ends in LF gives one extra empty line there, which Line ignores.
    size_t pos = 0;
    // Lines end in LF, CR LF or a lone CR (an old Mac editor's).
    while (pos <= text.size()) {
        size_t end = pos;
        bool nul = false;
        for (; end < text.size() && text[end] != '\r' && text[end] != '\n'; ++end) nul = nul || text[end] == '\0';
        ++number;
        // The whole line is replaced by one control byte, which has no '=' and so draws an error.
        // This applies to comment lines with a zero byte as well.
        if (nul)
            parser.Line(number, "\x01");  // reported as a malformed line
        else
            parser.Line(number, text.substr(pos, end - pos));
        // Testing end + 1 against the size first keeps both reads inside the text. For "a\r\nb",
        // end is 1 and pos becomes 3; with a lone CR it would become 2.
        pos = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    parser.Finish(checkFolders);
    return errors.empty();
}

// Reads machine.ini from the PC folder and parses it with the folder checks on. If the file cannot
// be read, `errors` is replaced by that one message and `config` is left as it was.
bool LoadMachineIni(const std::string& pcDir, MachineConfig& config, std::vector<std::string>& errors) {
    std::string path = pcDir + "/machine.ini";
    std::string text;
    if (!ReadHostFile(path, text)) {
        errors.assign(1, path + ": cannot be read (is " + pcDir + " a PC folder? zorvpc new DIR makes one)");
        return false;
    }
    return ParseMachineIni(text, path, pcDir, true, config, errors);
}

}  // namespace vpc
