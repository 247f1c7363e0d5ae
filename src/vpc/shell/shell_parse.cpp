// The command interpreter's text handling: command words, batch
// parameters, the prompt and directory lines.
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "vpc/machine/text.h"
#include "vpc/shell/shell.h"

namespace vpc::shell {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Characters that end a command word.
bool EndsWord(char c) { return std::strchr(" \t/=,;+<>|", c) != nullptr && c != 0; }

}  // namespace

ShellLine ParseShellLine(const std::string& text, char bootDrive) {
    ShellLine line;
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) tokens.push_back(UpperAscii(text.substr(start, i - start)));
    }
    std::string dir;
    for (size_t t = 0; t < tokens.size(); ++t) {
        const std::string& tok = tokens[t];
        if (t == 0) {
            line.path = tok;
            continue;
        }
        if (tok == "/P") {
            line.permanent = true;
        } else if (tok.compare(0, 3, "/E:") == 0) {
            uint32_t n = 0;
            size_t digits = 0;
            for (size_t k = 3; k < tok.size() && tok[k] >= '0' && tok[k] <= '9' && digits < 6; ++k, ++digits)
                n = n * 10 + uint32_t(tok[k] - '0');
            if (digits) {
                if (n < 160) n = 160;
                if (n > 32768) n = 32768;
                line.envBytes = uint16_t((n + 15) / 16 * 16);
            }
        } else if (tok[0] != '/' && (tok.back() == '\\' || tok.back() == ':') && dir.empty()) {
            dir = tok;
        }
    }
    if (line.path.size() < 2 || line.path[1] != ':') {
        std::string rest = line.path;
        if (rest.empty() || rest[0] != '\\') rest = "\\" + rest;
        line.path = std::string(1, bootDrive) + ":" + rest;
    }
    line.comspec = dir.empty() ? line.path : dir + "COMMAND.COM";
    return line;
}

CommandWord SplitCommand(const std::string& line) {
    CommandWord cw;
    size_t i = 0;
    while (i < line.size() && (IsBlank(line[i]) || line[i] == '=' || line[i] == ',' || line[i] == ';')) ++i;
    size_t start = i;
    while (i < line.size() && !EndsWord(line[i])) ++i;
    cw.word = line.substr(start, i - start);
    cw.rest = line.substr(i);
    return cw;
}

std::string ExpandBatchLine(const std::string& line, const std::vector<std::string>& args,
                            const std::vector<std::string>& environment) {
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= line.size()) break;  // a lone % at the end is dropped
        char d = line[i + 1];
        if (d == '%') {
            out += '%';
            i += 2;
            continue;
        }
        if (d >= '0' && d <= '9') {
            size_t k = size_t(d - '0');
            if (k < args.size()) out += args[k];
            i += 2;
            continue;
        }
        size_t close = line.find('%', i + 1);
        std::string name = close == std::string::npos ? std::string() : line.substr(i + 1, close - i - 1);
        if (name.empty() || name.find_first_of(" \t") != std::string::npos) {
            ++i;  // not a variable: the % goes
            continue;
        }
        std::string key = UpperAscii(name) + "=";
        for (const std::string& s : environment)
            if (s.compare(0, key.size(), key) == 0) {
                out += s.substr(key.size());
                break;
            }
        i = close + 1;
    }
    return out;
}

std::string ExpandPrompt(const std::string& format, const PromptFacts& facts) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '$') {
            out += format[i];
            continue;
        }
        if (++i >= format.size()) break;
        switch (format[i] >= 'a' && format[i] <= 'z' ? char(format[i] - 32) : format[i]) {
            case 'P':
                out += facts.directory.empty() ? std::string("Current drive is no longer valid") : facts.directory;
                break;
            case 'N': out += facts.drive; break;
            case 'G': out += '>'; break;
            case 'L': out += '<'; break;
            case 'B': out += '|'; break;
            case 'Q': out += '='; break;
            case '$': out += '$'; break;
            case '_': out += "\r\n"; break;
            case 'V': out += facts.version; break;
            case 'T': out += facts.time; break;
            case 'D': out += facts.date; break;
            case 'E': out += '\x1B'; break;
            case 'H': out += "\b \b"; break;
            default: break;
        }
    }
    return out;
}

std::vector<std::string> CommandArguments(const std::string& rest, bool plusSeparates) {
    std::vector<std::string> out;
    std::string current;
    auto flush = [&]() {
        if (!current.empty()) out.push_back(current);
        current.clear();
    };
    for (char c : rest) {
        if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=') {
            flush();
        } else if (c == '/') {
            flush();
            current = "/";
        } else if (c == '+' && plusSeparates) {
            flush();
            out.push_back("+");
        } else {
            current += c;
        }
    }
    flush();
    return out;
}

bool TakeRedirections(const std::string& line, std::string& command, Redirections& redirections) {
    command.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c != '<' && c != '>') {
            command += c;
            ++i;
            continue;
        }
        bool append = c == '>' && i + 1 < line.size() && line[i + 1] == '>';
        i += append ? 2 : 1;
        while (i < line.size() && IsBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i]) && std::strchr("<>|", line[i]) == nullptr) ++i;
        std::string file = line.substr(start, i - start);
        if (file.empty()) return false;
        if (c == '<') {
            redirections.input = file;
        } else {
            redirections.output = file;
            redirections.append = append;
        }
    }
    return true;
}

namespace {

// A name or extension of `size` characters with "*" expanded to "?" and
// blanks after the end.
std::string Field(const std::string& part, size_t size) {
    std::string out;
    for (char c : part) {
        if (out.size() >= size) break;
        if (c == '*') {
            out.append(size - out.size(), '?');
            break;
        }
        out += c;
    }
    out.append(size - out.size(), ' ');
    return out;
}

std::string Applied(const std::string& name, const std::string& pattern, size_t size) {
    std::string from = Field(name, size), to = Field(pattern, size), out;
    for (size_t i = 0; i < size; ++i) out += to[i] == '?' ? from[i] : to[i];
    return out.substr(0, out.find(' '));  // a name ends at its first blank
}

}  // namespace

std::string ApplyNameTemplate(const std::string& name, const std::string& pattern) {
    size_t dot = name.find('.'), patternDot = pattern.find('.');
    std::string base = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    std::string patternBase = pattern.substr(0, patternDot);
    std::string patternExt = patternDot == std::string::npos ? "" : pattern.substr(patternDot + 1);
    std::string outBase = Applied(base, patternBase, 8), outExt = Applied(ext, patternExt, 3);
    return outExt.empty() ? outBase : outBase + "." + outExt;
}

std::string Thousands(uint64_t n) {
    std::string digits = std::to_string(n), out;
    int count = 0;
    for (size_t i = digits.size(); i-- > 0;) {
        out.insert(out.begin(), digits[i]);
        if (++count % 3 == 0 && i > 0) out.insert(out.begin(), ',');
    }
    return out;
}

std::string DirLine(const char* name, uint8_t attributes, uint32_t size, uint32_t packedDateTime) {
    std::string full = name, base = full, ext;
    if (full != "." && full != "..") {
        size_t dot = full.find('.');
        if (dot != std::string::npos) {
            base = full.substr(0, dot);
            ext = full.substr(dot + 1);
        }
    }
    uint16_t date = uint16_t(packedDateTime >> 16), time = uint16_t(packedDateTime);
    int year = 1980 + (date >> 9), month = (date >> 5) & 15, day = date & 31;
    int hour = time >> 11, minute = (time >> 5) & 63;
    char ampm = hour >= 12 ? 'p' : 'a';
    int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    char sizeField[16];
    // A directory's <DIR> stands right after the name, where a file's size
    // field begins; the date is in the same column for both.
    if (attributes & kAttrDirectory)
        std::snprintf(sizeField, sizeof sizeField, "%-13s", "<DIR>");
    else
        std::snprintf(sizeField, sizeof sizeField, "%13s", Thousands(size).c_str());
    char line[96];
    std::snprintf(line, sizeof line, "%-8s %-3s %s %02d-%02d-%02d  %2d:%02d%c", base.c_str(), ext.c_str(), sizeField,
                  month, day, year % 100, hour12, minute, ampm);
    return line;
}

}  // namespace vpc::shell
