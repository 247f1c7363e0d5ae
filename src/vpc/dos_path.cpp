#include "vpc/dos_path.h"

#include <vector>

#include "vpc/machine.h"

namespace vpc {

std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

std::string DosDirPart(const std::string& path) {
    size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string DosNamePart(const std::string& path) {
    size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

uint16_t FullDosPath(const std::string& path, std::string& full) {
    const PrivateArea& p = P();
    std::string s = UpperAscii(path);
    for (char& c : s)
        if (c == '/') c = '\\';
    int drive = p.dos.currentDrive;
    if (s.size() >= 2 && s[1] == ':') {
        if (s[0] < 'A' || s[0] > 'Z') return 15;
        drive = s[0] - 'A';
        s = s.substr(2);
    }
    if (drive < 0 || drive >= 26 || p.machine.drives[drive].kind == DriveKind::None) return 15;
    std::vector<std::string> parts;
    auto push = [&](const std::string& text) -> bool {
        size_t i = 0;
        while (i <= text.size()) {
            size_t end = text.find('\\', i);
            if (end == std::string::npos) end = text.size();
            std::string part = text.substr(i, end - i);
            if (part == "..") {
                if (parts.empty()) return false;
                parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            i = end + 1;
        }
        return true;
    };
    if (s.empty() || s[0] != '\\') {
        char cwd[65] = {};
        for (int i = 0; i < 64 && p.dos.currentDir[drive][i]; ++i) cwd[i] = p.dos.currentDir[drive][i];
        push(UpperAscii(cwd));
    }
    if (!push(s)) return 3;
    full = std::string(1, char('A' + drive)) + ":";
    for (const std::string& part : parts) full += "\\" + part;
    if (parts.empty()) full += "\\";
    return 0;
}

}  // namespace vpc
