#include "vpc/term/keyscript.h"

#include <cctype>
#include <cstdio>
#include <initializer_list>

#include "platform/bios.h"
#include "vpc/term/keynames.h"
#include "vpc/term/utf8.h"

namespace vpc::term {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Shown in a message: printable ASCII as it is, other bytes as \xNN, cut at 40.
std::string Shown(std::string_view s) {
    std::string r;
    for (size_t i = 0; i < s.size() && i < 40; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F) {
            r += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            r += buf;
        }
    }
    if (s.size() > 40) r += "...";
    return r;
}

class Parser {
public:
    Parser(std::string_view text, std::vector<ScriptItem>& items, std::string& error)
        : text_(text), items_(items), error_(error) {}

    bool Run() {
        std::string_view token;
        uint32_t line = 0;
        while (Next(token, line)) {
            if (!Token(token, line)) return false;
        }
        return error_.empty();
    }

private:
    bool Fail(uint32_t line, const std::string& what) {
        error_ = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    // The next token (quoted text is returned with its quotes). False at the
    // end of the text or on an error (error_ set).
    bool Next(std::string_view& token, uint32_t& line) {
        for (;;) {
            while (pos_ < text_.size() && IsBlank(text_[pos_])) {
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            }
            if (pos_ >= text_.size()) return false;
            if (text_[pos_] != '#') break;
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        }
        size_t start = pos_;
        line = line_;
        if (text_[pos_] == '"') {
            ++pos_;
            while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n') {
                if (text_[pos_] == '\\' && pos_ + 1 < text_.size() && text_[pos_ + 1] != '\n') ++pos_;
                ++pos_;
            }
            if (pos_ >= text_.size() || text_[pos_] != '"') {
                Fail(line, "text in quotes has no closing quote on its line");
                return false;
            }
            ++pos_;
            if (pos_ < text_.size() && !IsBlank(text_[pos_])) {
                Fail(line, "a blank must follow the closing quote");
                return false;
            }
        } else {
            while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
        }
        token = text_.substr(start, pos_ - start);
        return true;
    }

    // The argument of a keyword: the next token, which must exist.
    bool Argument(std::string_view keyword, uint32_t line, std::string_view& arg) {
        uint32_t argLine = 0;
        if (!Next(arg, argLine)) {
            if (error_.empty()) Fail(line, std::string(keyword) + " needs an argument");
            return false;
        }
        return true;
    }

    bool Token(std::string_view token, uint32_t line) {
        if (token.front() == '"') return Text(token.substr(1, token.size() - 2), line);
        std::string word = Lower(token);
        if (word == "wait") return Wait(line);
        if (word == "dump") return Dump(line);
        if (word == "hold") return Shift(ScriptOp::Hold, "hold", line);
        if (word == "release") return Shift(ScriptOp::Release, "release", line);
        if (word == "insert") return Drive(ScriptOp::Insert, "insert", line);
        if (word == "eject") return Drive(ScriptOp::Eject, "eject", line);
        if (word == "protect") return Drive(ScriptOp::Protect, "protect", line);
        if (word == "unprotect") return Drive(ScriptOp::Unprotect, "unprotect", line);
        if (word == "drive") return DriveChange(line);
        if (word == "prompt") return PromptMark(line);
        return Key(token, line);
    }

    bool Text(std::string_view quoted, uint32_t line) {
        std::string unescaped;
        for (size_t i = 0; i < quoted.size(); ++i) {
            if (quoted[i] == '\\' && i + 1 < quoted.size() && (quoted[i + 1] == '"' || quoted[i + 1] == '\\')) ++i;
            unescaped += quoted[i];
        }
        std::string_view rest = unescaped;
        std::string cp437;
        while (!rest.empty()) {
            uint32_t cp = 0;
            bool valid = false;
            size_t n = DecodeUtf8(rest, cp, valid);  // valid: the whole script was checked
            uint8_t ch = 0;
            if (cp == '\t') {
                ch = 0x09;
            } else if (!TypedCp437(cp, ch)) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
                return Fail(line, std::string("character ") + buf + " in quotes has no code page 437 form");
            }
            cp437 += char(ch);
            rest.remove_prefix(n);
        }
        AppendTypedText(cp437, line, items_);
        return true;
    }

    bool Key(std::string_view token, uint32_t line) {
        ScriptItem item;
        item.op = ScriptOp::Key;
        item.line = line;
        // One character (possibly several bytes of UTF-8) types itself.
        uint32_t cp = 0;
        bool valid = false;
        if (DecodeUtf8(token, cp, valid) == token.size() && valid) {
            uint8_t ch = 0;
            if (!TypedCp437(cp, ch)) return Fail(line, std::string("\"") + Shown(token) + "\" has no code page 437 form");
            item.key = KeyForChar(ch);
            items_.push_back(item);
            return true;
        }
        if (!KeyFromName(std::string(token), item.key))
            return Fail(line, "unknown key \"" + Shown(token) + "\"");
        items_.push_back(item);
        return true;
    }

    bool Wait(uint32_t line) {
        std::string_view arg;
        if (!Argument("wait", line, arg)) return false;
        uint64_t whole = 0;
        uint32_t fraction = 0;
        size_t i = 0;
        bool digits = false;
        while (i < arg.size() && std::isdigit(static_cast<unsigned char>(arg[i]))) {
            whole = whole * 10 + uint64_t(arg[i] - '0');
            digits = true;
            if (whole > kMaxWaitSeconds) break;
            ++i;
        }
        bool ok = digits && whole <= kMaxWaitSeconds;
        if (ok && i < arg.size()) {
            ok = arg[i] == '.' && i + 1 < arg.size() && arg.size() - i - 1 <= 2;
            for (size_t k = i + 1; ok && k < arg.size(); ++k) {
                if (!std::isdigit(static_cast<unsigned char>(arg[k]))) ok = false;
            }
            if (ok) {
                fraction = uint32_t(arg[i + 1] - '0') * 10;
                if (arg.size() - i - 1 == 2) fraction += uint32_t(arg[i + 2] - '0');
            }
        }
        if (!ok) {
            return Fail(line, "wait needs a number of seconds from 0 to " + std::to_string(kMaxWaitSeconds) +
                                  " (at most two decimals), not \"" + Shown(arg) + "\"");
        }
        ScriptItem item;
        item.op = ScriptOp::Wait;
        item.arg = uint32_t(whole * 100 + fraction);
        item.line = line;
        items_.push_back(item);
        return true;
    }

    bool Dump(uint32_t line) {
        std::string_view arg;
        if (!Argument("dump", line, arg)) return false;
        bool ok = !arg.empty() && arg.size() <= kMaxDumpName && arg.front() != '.' && arg.front() != '-';
        for (char c : arg) {
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) ok = false;
        }
        if (!ok) {
            return Fail(line, "dump needs a plain name (letters, digits, _ - and ., not starting with . or -, at most " +
                                  std::to_string(kMaxDumpName) + " characters), not \"" + Shown(arg) + "\"");
        }
        ScriptItem item;
        item.op = ScriptOp::Dump;
        item.line = line;
        item.name = std::string(arg);
        items_.push_back(item);
        return true;
    }

    bool Shift(ScriptOp op, const char* keyword, uint32_t line) {
        std::string_view arg;
        if (!Argument(keyword, line, arg)) return false;
        std::string which = Lower(arg);
        ScriptItem item;
        item.op = op;
        item.line = line;
        if (which == "shift") item.arg = kShiftLeft;
        else if (which == "ctrl") item.arg = kShiftCtrl;
        else if (which == "alt") item.arg = kShiftAlt;
        else return Fail(line, std::string(keyword) + " needs Shift, Ctrl or Alt, not \"" + Shown(arg) + "\"");
        items_.push_back(item);
        return true;
    }

    bool Drive(ScriptOp op, const char* keyword, uint32_t line) {
        std::string_view arg;
        if (!Argument(keyword, line, arg)) return false;
        bool ok = (arg.size() == 1 || (arg.size() == 2 && arg[1] == ':')) &&
                  std::isalpha(static_cast<unsigned char>(arg[0]));
        if (!ok) return Fail(line, std::string(keyword) + " needs a drive letter, not \"" + Shown(arg) + "\"");
        ScriptItem item;
        item.op = op;
        item.line = line;
        item.arg = uint32_t(std::toupper(static_cast<unsigned char>(arg[0])) - 'A');
        if (op == ScriptOp::Insert) item.name = DisketteName();
        items_.push_back(item);
        return true;
    }

    // The diskette name after "insert A": the next token when it is no
    // keyword, key name or quoted text; else none (the drive's own diskette
    // goes back in).
    std::string DisketteName() {
        size_t pos = pos_;
        uint32_t line = line_;
        std::string_view token;
        uint32_t tokenLine = 0;
        if (!Next(token, tokenLine)) {
            error_.clear();
            pos_ = pos;
            line_ = line;
            return "";
        }
        std::string word = Lower(token);
        HostKey key;
        bool isName = token.front() != '"' && !IsKeyword(word) && !KeyFromName(std::string(token), key);
        if (!isName) {
            pos_ = pos;
            line_ = line;
            return "";
        }
        return std::string(token);
    }

    static bool IsKeyword(const std::string& word) {
        for (const char* k : {"wait", "dump", "hold", "release", "insert", "eject", "protect", "unprotect", "drive",
                              "prompt"})
            if (word == k) return true;
        return false;
    }

    // drive X SETTING VALUE: a fault or the free space of any drive.
    bool DriveChange(uint32_t line) {
        std::string_view letter, what, value;
        if (!Argument("drive", line, letter) || !Argument("drive", line, what) || !Argument("drive", line, value))
            return false;
        bool ok = (letter.size() == 1 || (letter.size() == 2 && letter[1] == ':')) &&
                  std::isalpha(static_cast<unsigned char>(letter[0]));
        if (!ok) return Fail(line, "drive needs a drive letter, not \"" + Shown(letter) + "\"");
        ScriptItem item;
        item.op = ScriptOp::Drive;
        item.line = line;
        item.drive = uint8_t(std::toupper(static_cast<unsigned char>(letter[0])) - 'A');
        std::string setting = Lower(what), v = Lower(value);
        if (setting == "not-ready" || setting == "write-protected") {
            item.setting = setting == "not-ready" ? DriveSetting::NotReady : DriveSetting::WriteProtected;
            if (v == "yes" || v == "no") {
                item.arg = v == "yes" ? 1 : 0;
            } else {
                return Fail(line, "drive " + setting + " needs yes or no, not \"" + Shown(value) + "\"");
            }
        } else if (setting == "read-error" || setting == "write-error") {
            item.setting = setting == "read-error" ? DriveSetting::ReadError : DriveSetting::WriteError;
            uint64_t n = 0;
            if (!Number(value, 255, n) || (n != 0 && (n < 150 || n > 162)))
                return Fail(line, "drive " + setting + " needs a critical error from 150 to 162, or 0 for none, not \"" +
                                      Shown(value) + "\"");
            item.arg = uint32_t(n);
        } else if (setting == "free") {
            item.setting = DriveSetting::Free;
            uint64_t n = 0, unit = 1;
            std::string_view digits = value;
            if (!digits.empty() && (digits.back() == 'K' || digits.back() == 'k')) unit = 1024;
            if (!digits.empty() && (digits.back() == 'M' || digits.back() == 'm')) unit = 1024 * 1024;
            if (unit != 1) digits.remove_suffix(1);
            if (v == "host") {
                item.arg = kHostFree;
            } else if (Number(digits, kMaxTokenFree, n) && n * unit <= kMaxTokenFree) {
                item.arg = uint32_t(n * unit);
            } else {
                return Fail(line, "drive free needs a number of bytes up to " + std::to_string(kMaxTokenFree) +
                                      " (K and M allowed) or host, not \"" + Shown(value) + "\"");
            }
        } else {
            return Fail(line, "drive needs not-ready, write-protected, read-error, write-error or free, not \"" +
                                  Shown(what) + "\"");
        }
        items_.push_back(item);
        return true;
    }

    bool PromptMark(uint32_t line) {
        if (promptLine_) return Fail(line, "prompt stands once in a script (the first is on line " +
                                               std::to_string(promptLine_) + ")");
        promptLine_ = line;
        ScriptItem item;
        item.op = ScriptOp::Prompt;
        item.line = line;
        items_.push_back(item);
        return true;
    }

    static bool Number(std::string_view s, uint64_t limit, uint64_t& out) {
        if (s.empty() || s.size() > 12) return false;
        uint64_t v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + uint64_t(c - '0');
        }
        if (v > limit) return false;
        out = v;
        return true;
    }

    std::string_view text_;
    std::vector<ScriptItem>& items_;
    uint32_t promptLine_ = 0;
    std::string& error_;
    size_t pos_ = 0;
    uint32_t line_ = 1;
};

}  // namespace

bool ParseKeyScript(std::string_view text, std::vector<ScriptItem>& items, std::string& error) {
    error.clear();
    // The whole script is UTF-8, comments included: a file in another
    // encoding would type other keys than it shows.
    uint32_t line = 1;
    for (std::string_view rest = text; !rest.empty();) {
        uint32_t cp = 0;
        bool valid = false;
        size_t n = DecodeUtf8(rest, cp, valid);
        if (!valid) {
            error = "line " + std::to_string(line) + ": the key script is not valid UTF-8 (" + Shown(rest.substr(0, 4)) + ")";
            return false;
        }
        if (cp == '\n') ++line;
        rest.remove_prefix(n);
    }
    Parser parser(text, items, error);
    return parser.Run();
}

void AppendTypedText(std::string_view cp437, uint32_t line, std::vector<ScriptItem>& items) {
    for (char c : cp437) {
        ScriptItem item;
        item.op = ScriptOp::Key;
        item.key = KeyForChar(static_cast<uint8_t>(c));
        item.line = line;
        items.push_back(item);
    }
}

}  // namespace vpc::term
