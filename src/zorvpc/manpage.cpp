#include "zorvpc/manpage.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "zorvpc/usage.h"

namespace zorvpc {

namespace {

// One UTF-8 character from `s` at `i` as a groff escape; `i` moves past it.
std::string Character(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 0; k < extra && i + 1 < s.size(); ++k) code = code << 6 | (static_cast<unsigned char>(s[++i]) & 0x3F);
    ++i;
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\[u%04X]", unsigned(code));
    return escape;
}

// Plain text: roff's special characters escaped.
std::string Escaped(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        char c = s[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            out += Character(s, i);
            continue;
        }
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        ++i;
    }
    return out;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// The cells of a table row "| a | b |".
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    bool code = false;
    for (size_t i = 1; i < row.size(); ++i) {
        char c = row[i];
        if (c == '`') code = !code;
        if (c == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (c == '|' && !code) {
            cells.push_back(Trim(cell));
            cell.clear();
        } else {
            cell += c;
        }
    }
    return cells;
}

bool IsRule(const std::string& row) { return row.find_first_not_of("|-: ") == std::string::npos; }

// Markdown blocks as roff.
class Converter {
public:
    std::string Convert(const std::string& markdown) {
        std::istringstream in(markdown);
        std::string line;
        while (std::getline(in, line)) lines_.push_back(line);
        for (size_t i = 0; i < lines_.size();) i = Block(i);
        return out_;
    }

private:
    size_t Block(size_t i) {
        const std::string& line = lines_[i];
        if (Trim(line).empty()) return i + 1;
        if (StartsWith(line, "# ")) {
            out_ += ".SH " + Quoted(Upper(line.substr(2))) + "\n";
            return i + 1;
        }
        if (StartsWith(line, "## ") || StartsWith(line, "### ")) {
            out_ += ".SS " + Quoted(line.substr(line.find(' ') + 1)) + "\n";
            return i + 1;
        }
        if (StartsWith(line, "    ")) return Code(i);
        if (StartsWith(Trim(line), "|")) return Table(i);
        if (StartsWith(line, "- ") || StartsWith(line, "* ")) return List(i);
        return Paragraph(i);
    }

    // A macro argument in quotes (its own quotes doubled, as groff reads them).
    static std::string Quoted(const std::string& text) {
        std::string out = "\"";
        for (char c : RoffText(text)) out += c == '"' ? std::string("\"\"") : std::string(1, c);
        return out + "\"";
    }

    static bool EndsParagraph(const std::string& line) {
        std::string t = Trim(line);
        return t.empty() || StartsWith(line, "#") || StartsWith(line, "    ") || StartsWith(t, "|") ||
               StartsWith(line, "- ") || StartsWith(line, "* ");
    }

    // Inline marks may span lines: a paragraph is converted as one text.
    size_t Paragraph(size_t i) {
        std::string text;
        for (; i < lines_.size() && !EndsParagraph(lines_[i]); ++i) text += (text.empty() ? "" : " ") + Trim(lines_[i]);
        out_ += ".PP\n" + RoffText(text) + "\n";
        return i;
    }

    size_t Code(size_t i) {
        out_ += ".PP\n.RS 4\n.nf\n";
        for (; i < lines_.size() && (StartsWith(lines_[i], "    ") || Trim(lines_[i]).empty()); ++i) {
            // A blank line ends the block unless more code follows it.
            if (Trim(lines_[i]).empty() && (i + 1 >= lines_.size() || !StartsWith(lines_[i + 1], "    "))) break;
            std::string text = Escaped(lines_[i].substr(lines_[i].size() >= 4 ? 4 : lines_[i].size()));
            out_ += (StartsWith(text, ".") || StartsWith(text, "'") ? "\\&" : "") + text + "\n";
        }
        out_ += ".fi\n.RE\n";
        return i;
    }

    size_t Table(size_t i) {
        bool header = true;
        for (; i < lines_.size() && StartsWith(Trim(lines_[i]), "|"); ++i) {
            std::string row = Trim(lines_[i]);
            if (IsRule(row)) continue;
            std::vector<std::string> cells = Cells(row);
            bool isHeader = header && i + 1 < lines_.size() && IsRule(Trim(lines_[i + 1]));
            header = false;
            if (isHeader || cells.empty()) continue;
            out_ += ".TP\n" + RoffText(cells[0]) + "\n";
            std::string body;
            for (size_t c = 1; c < cells.size(); ++c)
                if (!cells[c].empty()) body += (body.empty() ? "" : "; ") + cells[c];
            out_ += (body.empty() ? std::string("\\&") : RoffText(body)) + "\n";
        }
        return i;
    }

    size_t List(size_t i) {
        while (i < lines_.size() && (StartsWith(lines_[i], "- ") || StartsWith(lines_[i], "* "))) {
            std::string text = Trim(lines_[i].substr(2));
            for (++i; i < lines_.size() && StartsWith(lines_[i], "  ") && !Trim(lines_[i]).empty(); ++i)
                text += " " + Trim(lines_[i]);
            out_ += ".IP \\(bu 2\n" + RoffText(text) + "\n";
        }
        return i;
    }

    std::vector<std::string> lines_;
    std::string out_;
};

std::string Entries(const UsageEntry* entries, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += ".TP\n\\fB" + RoffText(entries[i].term) + "\\fR\n" + RoffText(entries[i].text) + "\n";
    return out;
}

}  // namespace

std::string RoffText(const std::string& markdown) {
    std::string out;
    bool bold = false, italic = false;
    for (size_t i = 0; i < markdown.size();) {
        char c = markdown[i];
        if (c == '`') {
            size_t end = markdown.find('`', i + 1);
            if (end != std::string::npos) {
                out += "\\fB" + Escaped(markdown.substr(i + 1, end - i - 1)) + "\\fR";
                i = end + 1;
                continue;
            }
        }
        if (c == '*' && i + 1 < markdown.size() && markdown[i + 1] == '*') {
            bold = !bold;
            out += bold ? "\\fB" : "\\fR";
            i += 2;
            continue;
        }
        if (c == '*' && (italic || (i + 1 < markdown.size() && markdown[i + 1] != ' ' &&
                                    markdown.find('*', i + 1) != std::string::npos))) {
            italic = !italic;
            out += italic ? "\\fI" : "\\fR";
            ++i;
            continue;
        }
        if (c == '[') {
            size_t close = markdown.find("](", i);
            size_t end = close == std::string::npos ? close : markdown.find(')', close);
            if (end != std::string::npos) {
                out += RoffText(markdown.substr(i + 1, close - i - 1));
                i = end + 1;
                continue;
            }
        }
        size_t next = markdown.find_first_of("`*[", i + 1);
        if (next == std::string::npos) next = markdown.size();
        out += Escaped(markdown.substr(i, next - i));
        i = next;
    }
    if (bold || italic) out += "\\fR";
    if (StartsWith(out, ".") || StartsWith(out, "'")) out = "\\&" + out;
    return out;
}

std::string ManPage(const std::string& keyScripts, const std::string& version) {
    std::string out = ".TH ZORVPC 1 \"\" \"Zorvidan " + Escaped(version) + "\" \"User Commands\"\n";
    out += ".nh\n.ad l\n";  // names such as INSTALL.EXE stay whole
    out += ".SH NAME\nzorvpc \\- " + RoffText(kUsagePurpose) + "\n";
    out += ".SH SYNOPSIS\n.nf\n";
    for (int i = 0; i < kUsageCommandCount; ++i) out += "\\fB" + RoffText(kUsageCommands[i].term) + "\\fR\n";
    out += ".fi\n.SH DESCRIPTION\n";
    out += Entries(kUsageCommands, kUsageCommandCount);
    for (int i = 0; i < kUsageNoteCount; ++i) out += ".PP\n" + RoffText(kUsageNotes[i]) + "\n";
    out += ".SH OPTIONS\nOptions of \\fBrun\\fR:\n" + Entries(kUsageRunOptions, kUsageRunOptionCount);
    out += ".SH \"OUTPUT AND EXIT STATUS\"\n";
    for (int i = 0; i < kUsageEndCount; ++i) out += (i ? ".PP\n" : "") + RoffText(kUsageEnd[i]) + "\n";
    out += Converter().Convert(keyScripts);
    out += ".SH FILES\n"
           ".TP\n\\fI$XDG_DATA_HOME/zorvidan/pc\\fR (\\fI~/.local/share/zorvidan/pc\\fR)\n"
           "the default PC; \\fBmachine.ini\\fR in a PC's folder describes it, \\fBdrives/A\\fR, \\fBdrives/C\\fR "
           "... are its drives\n"
           ".TP\n\\fI../lib/zorvidan\\fR beside the \\fBzorvpc\\fR program\n"
           "ZORV.EXE, INSTALL.EXE, ZVIMPORT.EXE and MEM.EXE, the DOS programs zorvpc puts on PCs\n"
           ".SH \"SEE ALSO\"\n"
           "The documents in \\fI/usr/share/doc/zorvidan\\fR (or \\fIshare/doc/zorvidan\\fR of the installation): "
           "\\fBmachine\\-ini.md\\fR (a PC's hardware, its DOS commands), \\fBmemory.md\\fR (what CONFIG.SYS does "
           "to its memory), \\fBkey\\-scripts.md\\fR and \\fBREADME.md\\fR.\n";
    return out;
}

}  // namespace zorvpc
