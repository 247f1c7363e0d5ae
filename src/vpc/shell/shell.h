// The command interpreter of the virtual PC (COMMAND.COM on its C: is a
// placeholder for it): the primary interpreter that the boot starts in the
// power-switch process, and secondary ones that DOS EXEC of COMMAND.COM
// starts as child processes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vpc::shell {

// What CONFIG.SYS's SHELL= line says.
struct ShellLine {
    std::string path = "C:\\COMMAND.COM";  // the interpreter's file
    std::string comspec;                   // COMSPEC: the directory argument + COMMAND.COM, else `path`
    uint16_t envBytes = 256;               // /E:n, 160..32768, rounded up to paragraphs
    bool permanent = false;                // /P: runs AUTOEXEC.BAT, EXIT does nothing
};
// Parses the text after "SHELL=". `bootDrive` names the default drive.
ShellLine ParseShellLine(const std::string& text, char bootDrive);

// The primary interpreter: its blocks, the master environment and INT 2Eh,
// AUTOEXEC.BAT, then the prompt loop. Runs until the PC restarts or powers
// off (unwinding through vpc::PowerSwitchUnwind). `environment`: the
// strings CONFIG.SYS set (CONFIG= and SET lines), before COMSPEC; with
// `runAutoexec` false (F5, or no at F8) AUTOEXEC.BAT does not run.
[[noreturn]] void RunPrimary(const ShellLine& line, const std::vector<std::string>& environment = {},
                             bool runAutoexec = true);

// A secondary interpreter in the program this process now is (its PSP and
// the environment copy DOS EXEC made): moves its environment behind itself,
// runs /C's command or reads commands until EXIT. Returns the exit code.
uint8_t RunSecondary(const std::string& tail);

// ---- Parsing, exposed for tests -------------------------------------------------------

// A command line split into its command word and the rest (the tail a
// program gets, as typed after the word).
struct CommandWord {
    std::string word;  // as typed
    std::string rest;
};
CommandWord SplitCommand(const std::string& line);

// The internal command a word names (upper case, "" for none). "CD.." and
// "ECHO." name CD and ECHO; the text after the name then belongs to the rest.
std::string InternalName(const std::string& word, size_t& nameLength);

// Replaces %0..%9 with `args` (missing ones are empty), %% with %, and
// %NAME% with the environment value of NAME (empty when unset).
std::string ExpandBatchLine(const std::string& line, const std::vector<std::string>& args,
                            const std::vector<std::string>& environment);

// The prompt text for PROMPT `format` ($P $G $N $_ $L $B $Q $$ $V $T $D $E $H).
struct PromptFacts {
    char drive = 'C';
    std::string directory;  // full, e.g. "C:\DOS"; empty when the drive cannot be read
    std::string version;    // "MS-DOS Version 6.20"
    std::string time;       // " 9:05:12.34"
    std::string date;       // "Thu 06-15-1995"
};
std::string ExpandPrompt(const std::string& format, const PromptFacts& facts);

// The arguments of an internal command: split at blanks, tabs, commas,
// semicolons and "=", a "/" starting a new one ("A.TXT/V" gives "A.TXT" and
// "/V"); with `plusSeparates`, each "+" is an argument of its own.
std::vector<std::string> CommandArguments(const std::string& rest, bool plusSeparates = false);

// The redirections of a command line.
struct Redirections {
    std::string input;   // "< FILE"
    std::string output;  // "> FILE", ">> FILE"
    bool append = false;
    bool Any() const { return !input.empty() || !output.empty(); }
};
// Takes the redirections out of a command line as DOS does before it runs
// the command: `command` is the line without them (the blanks around them
// stay: "ECHO x > F" echoes "x "); the last of each kind counts. False for a
// redirection without a file name.
bool TakeRedirections(const std::string& line, std::string& command, Redirections& redirections);

// The name `pattern` makes of `name` as DOS renames and copies with
// wildcards: position by position in the name and the extension, "?" takes
// the name's character, "*" the rest of the name's part, anything else
// itself ("*.BAK" makes CONFIG.BAK of CONFIG.SYS, "B*.TXT" BBC.TXT of
// ABC.DOC).
std::string ApplyNameTemplate(const std::string& name, const std::string& pattern);

// 1234567 gives "1,234,567".
std::string Thousands(uint64_t n);

// One line of DIR for an entry.
std::string DirLine(const char* name, uint8_t attributes, uint32_t size, uint32_t packedDateTime);

}  // namespace vpc::shell
