#include "vpc/machine/boot_config.h"

#include <algorithm>

#include "vpc/machine/text.h"

namespace vpc {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimRightBlanks(std::string s) {
    while (!s.empty() && IsBlank(s.back())) s.pop_back();
    return s;
}

std::string TrimLeftBlanks(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

std::string Trim(const std::string& s) { return TrimRightBlanks(TrimLeftBlanks(s)); }

// The text file's lines, as the DOS text-file rules split them.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\x1A') break;
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            any = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        cur += c;
        any = true;
    }
    if (any) lines.push_back(cur);
    return lines;
}

// The name of a block header line ("[NAME]", blanks allowed around), upper
// case; false for any other line.
bool HeaderName(const std::string& line, std::string& name) {
    std::string t = TrimLeftBlanks(line);
    if (t.empty() || t[0] != '[') return false;
    size_t close = t.find(']');
    name = UpperAscii(Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
    return true;
}

// "BLOCK[,TEXT]" of MENUITEM=, SUBMENU= and MENUDEFAULT=.
void SplitAtComma(const std::string& value, std::string& first, std::string& rest, bool& comma) {
    size_t at = value.find(',');
    comma = at != std::string::npos;
    first = Trim(value.substr(0, at));
    rest = comma ? Trim(value.substr(at + 1)) : std::string();
}

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number of at most `max`; larger ones are `max`.
int CappedNumber(const std::string& digits, int max) {
    int n = 0;
    for (char c : digits) {
        n = n * 10 + (c - '0');
        if (n > max) return max;
    }
    return n;
}

bool ColorNumber(const std::string& s, int& value) {
    if (!AllDigits(s) || s.size() > 2) return false;
    value = CappedNumber(s, 99);
    return value <= 15;
}

bool HasBlock(const StartupFile& file, const std::string& name) {
    for (size_t i = 1; i < file.blocks.size(); ++i)
        if (file.blocks[i].name == name) return true;
    return false;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// [MENU] and every block a SUBMENU= of a menu block names.
std::vector<std::string> MenuBlocks(const StartupFile& file) {
    std::vector<std::string> names;
    if (!file.multiConfig) return names;
    names.push_back("MENU");
    for (size_t k = 0; k < names.size(); ++k) {
        for (size_t i = 1; i < file.blocks.size(); ++i) {
            if (file.blocks[i].name != names[k]) continue;
            for (const ConfigLine& line : file.blocks[i].lines) {
                std::string value;
                if (LineKeyword(line.text, nullptr, &value) != "SUBMENU") continue;
                std::string block, text;
                bool comma = false;
                SplitAtComma(value, block, text, comma);
                block = UpperAscii(block);
                if (!block.empty() && !Contains(names, block)) names.push_back(block);
            }
        }
    }
    return names;
}

class PathBuilder {
public:
    PathBuilder(const StartupFile& file, std::vector<int>& errors)
        : file_(file), menus_(MenuBlocks(file)), errors_(errors) {}

    void Top(const ConfigBlock& block) {
        if (Contains(menus_, block.name)) return;
        inside_ = {block.name};
        Body(block);
    }

    std::vector<ConfigLine> out;

private:
    void Body(const ConfigBlock& block) {
        for (const ConfigLine& line : block.lines) {
            if (stopped_) return;
            if (++lookedAt_ > kMaxLinesLookedAt) {
                stopped_ = true;
                errors_.push_back(line.number);
                return;
            }
            std::string value;
            std::string keyword = LineKeyword(line.text, nullptr, &value);
            if (keyword.empty()) continue;
            if (file_.multiConfig && IsMenuDirective(keyword)) continue;
            if (file_.multiConfig && keyword == "INCLUDE") {
                Include(UpperAscii(value), line.number);
                continue;
            }
            out.push_back(line);
        }
    }

    void Include(const std::string& name, int number) {
        if (name.empty() || Contains(menus_, name) || Contains(inside_, name) || !HasBlock(file_, name)) {
            errors_.push_back(number);
            return;
        }
        inside_.push_back(name);
        for (size_t i = 1; i < file_.blocks.size() && !stopped_; ++i)
            if (file_.blocks[i].name == name) Body(file_.blocks[i]);
        inside_.pop_back();
    }

    const StartupFile& file_;
    std::vector<std::string> menus_;
    std::vector<int>& errors_;
    std::vector<std::string> inside_;
    int lookedAt_ = 0;
    bool stopped_ = false;
};

}  // namespace

StartupFile ParseStartupFile(const std::string& text, bool dos6) {
    StartupFile file;
    file.blocks.emplace_back();
    int number = 0;
    for (const std::string& raw : SplitLines(text)) {
        ++number;
        std::string name;
        if (dos6 && HeaderName(raw, name)) {
            file.multiConfig = true;
            ConfigBlock block;
            block.name = name;
            block.headerLine = number;
            file.blocks.push_back(block);
            continue;
        }
        file.blocks.back().lines.push_back(ConfigLine{raw, number});
    }
    return file;
}

bool IsMenuDirective(const std::string& keyword) {
    return keyword == "MENUITEM" || keyword == "SUBMENU" || keyword == "MENUDEFAULT" || keyword == "MENUCOLOR";
}

std::string LineKeyword(const std::string& line, bool* asks, std::string* value) {
    if (asks) *asks = false;
    if (value) value->clear();
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size() || line[i] == '[') return std::string();
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i]) && line[i] != '=') ++i;
    std::string keyword = UpperAscii(line.substr(start, i - start));
    if (keyword.size() > 1 && keyword.back() == '?') {
        keyword.pop_back();
        if (asks) *asks = true;
    }
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i < line.size() && line[i] == '=') ++i;
    if (value) *value = Trim(line.substr(i));
    return keyword;
}

bool FindMenu(const StartupFile& file, const std::string& name, StartupMenu& menu) {
    menu = StartupMenu{};
    menu.block = UpperAscii(name);
    if (!file.multiConfig) return false;
    std::string defaultBlock;
    for (size_t i = 1; i < file.blocks.size(); ++i) {
        if (file.blocks[i].name != menu.block) continue;
        for (const ConfigLine& line : file.blocks[i].lines) {
            std::string value;
            std::string keyword = LineKeyword(line.text, nullptr, &value);
            std::string first, rest;
            bool comma = false;
            SplitAtComma(value, first, rest, comma);
            if (keyword == "MENUITEM" || keyword == "SUBMENU") {
                MenuEntry entry;
                entry.submenu = keyword == "SUBMENU";
                entry.block = first.substr(0, kMaxMenuText);
                entry.text = (rest.empty() ? first : rest).substr(0, kMaxMenuText);
                if (!entry.block.empty() && HasBlock(file, UpperAscii(entry.block)) &&
                    menu.entries.size() < kMaxMenuEntries)
                    menu.entries.push_back(entry);
            } else if (keyword == "MENUDEFAULT") {
                defaultBlock = UpperAscii(first);
                // A time-out that is no number counts as 0: the default is taken at once.
                menu.timeoutSeconds = !comma || rest.empty() ? -1 : AllDigits(rest) ? CappedNumber(rest, kMaxMenuTimeout) : 0;
            } else if (keyword == "MENUCOLOR") {
                int text = 0, background = 0;
                if (ColorNumber(first, text) && (!comma || ColorNumber(rest, background))) {
                    menu.textColor = text;
                    menu.backgroundColor = background;
                }
            } else if (keyword == "NUMLOCK") {
                std::string v = UpperAscii(value);
                if (v == "ON") menu.numLock = 1;
                if (v == "OFF") menu.numLock = 0;
            }
        }
    }
    for (size_t k = 0; k < menu.entries.size(); ++k)
        if (UpperAscii(menu.entries[k].block) == defaultBlock) {
            menu.defaultEntry = k;
            break;
        }
    return !menu.entries.empty();
}

std::vector<ConfigLine> BootLines(const StartupFile& file, const std::string& chosen, std::vector<int>& errorLines) {
    PathBuilder builder(file, errorLines);
    if (file.blocks.empty()) return {};
    std::string choice = UpperAscii(chosen);
    for (size_t i = 0; i < file.blocks.size(); ++i) {
        const ConfigBlock& block = file.blocks[i];
        if (i == 0 || block.name == "COMMON" || (!choice.empty() && block.name == choice)) builder.Top(block);
    }
    return builder.out;
}

std::vector<std::string> SwitchesValues(const StartupFile& file) {
    std::vector<std::string> values;
    for (const ConfigBlock& block : file.blocks)
        for (const ConfigLine& line : block.lines) {
            std::string value;
            if (LineKeyword(line.text, nullptr, &value) == "SWITCHES") values.push_back(value);
        }
    return values;
}

}  // namespace vpc
