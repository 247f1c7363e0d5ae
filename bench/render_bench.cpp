// Bytes the renderer sends to the terminal for the screens a user meets,
// taken from a real PC with Zorvidan installed (headless, screen dumps):
//   - bar move: the highlight bar of the desktop one entry down;
//   - page scroll: the desktop's help, one page on;
//   - full desktop: the desktop drawn over the DOS prompt it started from;
//   - DOS prompt after CLS: a directory listing cleared to the prompt;
//   - help page over the desktop: F1 on the desktop.
// Each in 24-bit, 256 and 16 colours and in monochrome, with the
// capabilities terminfo gives xterm-256color, beside the fewest bytes that
// encode the same change with those capabilities (bench/render_bound.h)
// and the ratio of the two.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/support/scenario.h"
#include "render_bound.h"
#include "vpc/term/caps.h"
#include "vpc/term/cp437.h"
#include "vpc/term/render.h"
#include "vpc/term/utf8.h"

namespace {

using vpc::ColourMode;

struct Screen {
    uint8_t cells[vpc::kScreenCells * 2] = {};
    bool blink = true;
    bool cursorVisible = true;
    vpc::term::Frame Frame() const {
        vpc::term::Frame f;
        f.cells = cells;
        f.blink = blink;
        f.cursorVisible = cursorVisible;
        return f;
    }
};

int Hex(char c) { return c >= 'A' ? c - 'A' + 10 : c - '0'; }

// A dump (UTF-8 text and hexadecimal attributes) as the PC's cells.
bool FromDump(const std::string& text, const std::string& attrs, Screen& s) {
    size_t t = 0, a = 0;
    for (int row = 0; row < vpc::kScreenRows; ++row) {
        for (int col = 0; col < vpc::kScreenColumns; ++col) {
            uint32_t cp = 0;
            bool valid = false;
            size_t n = vpc::term::DecodeUtf8(std::string_view(text).substr(t), cp, valid);
            if (n == 0 || a + 1 >= attrs.size()) return false;
            t += n;
            uint8_t ch = ' ';
            if (valid && cp != 0x20) vpc::UnicodeToCp437(cp, ch);
            int i = (row * vpc::kScreenColumns + col) * 2;
            s.cells[i] = ch;
            s.cells[i + 1] = uint8_t(Hex(attrs[a]) * 16 + Hex(attrs[a + 1]));
            a += 2;
        }
        ++t;  // line feed
        ++a;
    }
    return true;
}

bool Dump(scenario::RunResult& r, const std::string& name, Screen& s) {
    if (!FromDump(r.dumps[name], r.attrs[name], s)) {
        std::fprintf(stderr, "render_bench: no dump %s\n%s\n", name.c_str(), r.output.c_str());
        return false;
    }
    return true;
}

struct Scene {
    const char* name;
    Screen before, after;
};

// Renders `before`, then measures the frame to `after` and its bound.
void Measure(const Scene& scene, const vpc::TermCaps& caps, const char* mode) {
    vpc::ShownScreen shown;
    std::string out;
    vpc::term::Frame first = scene.before.Frame();
    vpc::term::RenderFrame(first, caps, shown, out);
    vpc::ShownScreen start = shown;
    vpc::term::Frame next = scene.after.Frame();
    out.clear();
    vpc::term::RenderFrame(next, caps, shown, out);
    int cells = 0;
    for (int i = 0; i < vpc::kScreenCells; ++i)
        cells += std::memcmp(scene.before.cells + i * 2, scene.after.cells + i * 2, 2) != 0;
    size_t fewest = bound::FewestBytes(start, next, caps);
    if (std::getenv("RENDER_BENCH_BYTES")) {
        std::string shown;
        for (unsigned char c : out) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += c == 0x1b ? std::string("\\e") : c < 0x20 ? std::string(hex) : std::string(1, char(c));
        }
        std::printf("%s\n", shown.c_str());
    }
    std::printf("%-28s %-9s %5d cells %6zu bytes  bound %6zu  ratio %.2f\n", scene.name, mode, cells, out.size(), fewest,
                fewest ? double(out.size()) / double(fewest) : 0.0);
}

}  // namespace

int main() {
    scenario::Pc pc = scenario::NewPc(true);
    // The DOS prompt: a listing, then CLS.
    scenario::RunResult dos = scenario::Run(pc, "DIR C:\\DOS", "dump listing \"CLS\" dump typed Enter dump cleared\n");
    // The desktop: started from the prompt, the bar moved, help and its next page.
    scenario::RunResult zorv = scenario::Run(pc, "ZORV", "dump desktop Down dump down F1 dump help PgDn dump help2 Esc Esc\n");
    Screen listing, typed, cleared, prompt, desktop, down, help, help2;
    if (!Dump(dos, "typed", typed) || !Dump(dos, "cleared", cleared) || !Dump(zorv, "desktop", desktop) ||
        !Dump(zorv, "down", down) || !Dump(zorv, "help", help) || !Dump(zorv, "help2", help2) ||
        !Dump(dos, "listing", listing))
        return 1;
    // The screen ZORV started from: the prompt with ZORV typed at it.
    prompt = cleared;
    const char* line = "C:\\>ZORV";
    for (int i = 0; line[i]; ++i) prompt.cells[i * 2] = uint8_t(line[i]);
    for (Screen* s : {&desktop, &down, &help, &help2}) {
        s->blink = false;  // the desktop shows bright backgrounds
        s->cursorVisible = false;
    }
    std::vector<Scene> scenes = {
        {"bar move", desktop, down},
        {"page scroll", help, help2},
        {"full desktop", prompt, desktop},
        {"DOS prompt after CLS", typed, cleared},
        {"help page over the desktop", desktop, help},
    };
    struct Mode {
        ColourMode mode;
        const char* name;
    } modes[] = {
        {ColourMode::Direct, "24-bit"},
        {ColourMode::Palette256, "256"},
        {ColourMode::Ansi16, "16"},
        {ColourMode::Mono, "mono"},
    };
    std::printf("renderer bytes per frame with xterm-256color's capabilities, against the fewest possible\n");
    for (const Mode& m : modes) {
        static vpc::TermCaps caps;
        std::string error;
        if (!vpc::term::LoadTermCaps("xterm-256color", m.mode, caps, error)) {
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            return 1;
        }
        for (const Scene& scene : scenes) Measure(scene, caps, m.name);
    }
    return 0;
}
