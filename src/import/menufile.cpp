#include "import/menufile.h"

#include "errors/ioerror.h"
#include "platform/heap.h"
#include "ui/textfunc.h"

namespace {

constexpr uint32_t kNodeReserve = 12288;

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }

// Blanks and tabs off both ends.
String255 Stripped(const String255& s) {
    int b = 1, e = s.Length();
    while (b <= e && IsBlank(s.At(b))) ++b;
    while (e >= b && IsBlank(s.At(e))) --e;
    return SubString(s, b, e - b + 1);
}

bool HeaderName(const String255& line, String255& name) {
    int i = 1;
    while (i <= line.Length() && IsBlank(line.At(i))) ++i;
    if (i > line.Length() || line.At(i) != '[') return false;
    int close = i + 1;
    while (close <= line.Length() && line.At(close) != ']') ++close;
    name = UpperCase(Stripped(SubString(line, i + 1, close - i - 1)));
    return true;
}

// "TARGET[,TEXT]" of MENUITEM= and SUBMENU=.
void SplitAtComma(const String255& value, String255& first, String255& rest) {
    int comma = 1;
    while (comma <= value.Length() && value.At(comma) != ',') ++comma;
    first = Stripped(SubString(value, 1, comma - 1));
    rest = comma <= value.Length() ? Stripped(SubString(value, comma + 1, 255)) : String255();
}

bool IsMenuDirective(const ShortString<16>& keyword) {
    return keyword == "MENUITEM" || keyword == "SUBMENU" || keyword == "MENUDEFAULT" || keyword == "MENUCOLOR";
}

template <typename T>
T* NewNode() {
    if (HeapMaxAvail() < kNodeReserve) return nullptr;
    return HeapNew<T>();
}

template <typename T>
void Append(T*& head, T* node) {
    T** at = &head;
    while (*at) at = &(*at)->next;
    *at = node;
}

template <typename T>
void FreeList(T*& head) {
    while (head) {
        T* next = head->next;
        HeapDelete(head);
        head = next;
    }
}

void OpenFile(const MenuFile& file, TextFile& f) {
    if (file.memData)
        AssignTextMemory(f, file.path, file.memData, file.memSize);
    else
        AssignText(f, file.path);
    CheckedReset(f);
}

const BlockHeader* HeaderAt(const MenuFile& file, uint16_t number) {
    const BlockHeader* h = file.headers;
    for (uint16_t i = 1; h && i < number; ++i) h = h->next;
    return h;
}

bool HasBlock(const MenuFile& file, const String255& upperName) {
    for (const BlockHeader* h = file.headers; h; h = h->next)
        if (h->name == upperName) return true;
    return false;
}

// Names a walk is inside of (the menus on the way to a submenu, the blocks
// an inclusion is in), on the stack.
struct NameChain {
    String255 name;
    const NameChain* outer = nullptr;
};

bool OnChain(const NameChain* chain, const String255& name) {
    for (; chain; chain = chain->outer)
        if (chain->name == name) return true;
    return false;
}

bool IsMenuBlock(const MenuFile& file, const String255& upperName) {
    for (const MenuBlockName* m = file.menuBlocks; m; m = m->next)
        if (m->name == upperName) return true;
    return false;
}

bool FindMenuBlocks(MenuFile& file) {
    MenuBlockName* first = NewNode<MenuBlockName>();
    if (!first) return false;
    first->name = "MENU";
    file.menuBlocks = first;
    for (MenuBlockName* k = first; k; k = k->next)
        for (const MenuLine* m = file.menuLines; m; m = m->next) {
            const BlockHeader* h = HeaderAt(file, m->block);
            if (!m->submenu || !h || !(h->name == k->name)) continue;
            String255 target = UpperCase(m->target);
            if (target.Empty() || IsMenuBlock(file, target)) continue;
            MenuBlockName* n = NewNode<MenuBlockName>();
            if (!n) return false;
            n->name = target;
            Append(file.menuBlocks, n);
        }
    return true;
}

// The entries the menu of block `upperName` shows, in order, through `visit`.
template <typename Visit>
void MenuEntries(const MenuFile& file, const String255& upperName, Visit visit) {
    int shown = 0;
    for (const MenuLine* m = file.menuLines; m && shown < kMaxMenuEntries; m = m->next) {
        const BlockHeader* h = HeaderAt(file, m->block);
        if (!h || !(h->name == upperName)) continue;
        ShortString<kMaxMenuName> target = m->target;
        if (target.Empty() || !HasBlock(file, UpperCase(target))) continue;
        ++shown;
        visit(shown, *m, target);
    }
}

bool HasEntries(const MenuFile& file, const String255& upperName) {
    bool any = false;
    MenuEntries(file, upperName, [&](int, const MenuLine&, const ShortString<kMaxMenuName>&) { any = true; });
    return any;
}

bool Flatten(MenuFile& file, const NameChain& menu, const String255& prefix) {
    bool ok = true;
    MenuEntries(file, menu.name, [&](int n, const MenuLine& m, const ShortString<kMaxMenuName>& target) {
        if (!ok) return;
        String255 number = prefix;
        if (!number.Empty()) number.Append(".");
        number.Append(IntToStr(n));
        String255 upper = UpperCase(target);
        if (m.submenu) {
            if (OnChain(&menu, upper) || !HasEntries(file, upper)) return;
            NameChain inner{upper, &menu};
            ok = Flatten(file, inner, number);
            return;
        }
        for (const MenuItem* i = file.items; i; i = i->next)
            if (UpperCase(i->block) == upper) return;
        MenuItem* item = NewNode<MenuItem>();
        if (!item) {
            ok = false;
            return;
        }
        item->number = number;
        item->block = target;
        item->text = m.text;
        Append(file.items, item);
    });
    return ok;
}

class PathReader {
public:
    PathReader(const MenuFile& file, const LineSink& sink) : file_(file), sink_(sink) {}

    void Top(uint16_t startLine, uint16_t endLine, const String255& name) {
        if (IsMenuBlock(file_, name)) return;
        NameChain chain{name, nullptr};
        Body(startLine, endLine, chain);
    }

    PathResult result;

private:
    // Lines startLine..endLine (endLine 0: to the end of the file).
    void Body(uint16_t startLine, uint16_t endLine, const NameChain& inside) {
        TextFile f;
        OpenFile(file_, f);
        String255 line;
        uint16_t number = 0;
        while (IoStatus == 0 && !TextEof(f) && !result.stopped) {
            CheckedReadLn(f, line);
            ++number;
            if (number < startLine) continue;
            if (endLine && number > endLine) break;
            if (++lookedAt_ > kMaxLinesLookedAt) {
                result.stopped = true;
                Error(number);
                break;
            }
            String255 value;
            ShortString<16> keyword = ConfigKeyword(line, &value);
            if (keyword.Empty() || IsMenuDirective(keyword)) continue;
            if (keyword == "INCLUDE") {
                Include(UpperCase(value), number, inside);
                continue;
            }
            ++result.lines;
            if (line.Length() > result.longestLine) result.longestLine = uint8_t(line.Length());
            if (sink_.line) sink_.line(sink_.context, line);
        }
        CheckedCloseText(f);
    }

    void Include(const String255& name, uint16_t number, const NameChain& inside) {
        if (name.Empty() || IsMenuBlock(file_, name) || OnChain(&inside, name) || !HasBlock(file_, name)) {
            Error(number);
            return;
        }
        NameChain chain{name, &inside};
        for (const BlockHeader* h = file_.headers; h && !result.stopped && IoStatus == 0; h = h->next)
            if (h->name == name) Body(uint16_t(h->line + 1), h->next ? uint16_t(h->next->line - 1) : 0, chain);
    }

    void Error(uint16_t number) {
        if (result.errorCount < 8) result.errorLines[result.errorCount] = number;
        if (result.errorCount < 255) ++result.errorCount;
    }

    const MenuFile& file_;
    const LineSink& sink_;
    int lookedAt_ = 0;
};

}  // namespace

ShortString<16> ConfigKeyword(const String255& line, String255* value) {
    if (value) value->Clear();
    int i = 1;
    while (i <= line.Length() && IsBlank(line.At(i))) ++i;
    if (i > line.Length() || line.At(i) == '[') return ShortString<16>();
    int start = i;
    while (i <= line.Length() && !IsBlank(line.At(i)) && line.At(i) != '=') ++i;
    String255 word = UpperCase(SubString(line, start, i - start));
    if (word.Length() > 1 && word.At(word.Length()) == '?') word.SetLength(word.Length() - 1);
    while (i <= line.Length() && IsBlank(line.At(i))) ++i;
    if (i <= line.Length() && line.At(i) == '=') ++i;
    if (value) *value = Stripped(SubString(line, i, 255));
    // A keyword longer than any directive is no directive: cut, it still
    // differs from every one of them.
    return ShortString<16>(word);
}

bool ScanMenuText(const uint8_t* data, uint32_t size, MenuFile& file) {
    file.memData = data;
    file.memSize = size;
    return ScanMenuFile("CONFIG.SYS", file);
}

bool ScanMenuFile(const String255& path, MenuFile& file) {
    file.path = path;
    TextFile f;
    OpenFile(file, f);
    String255 line;
    uint16_t block = 0;
    uint32_t number = 0;
    bool ok = true;
    while (ok && IoStatus == 0 && !TextEof(f)) {
        CheckedReadLn(f, line);
        if (IoStatus != 0) break;
        if (++number > 65535) {
            ok = false;
            break;
        }
        String255 name;
        if (HeaderName(line, name)) {
            BlockHeader* h = NewNode<BlockHeader>();
            if (!h) {
                ok = false;
                break;
            }
            h->name = name;
            h->line = uint16_t(number);
            Append(file.headers, h);
            ++block;
            continue;
        }
        String255 value;
        ShortString<16> keyword = ConfigKeyword(line, &value);
        if (block == 0 || !(keyword == "MENUITEM" || keyword == "SUBMENU")) continue;
        MenuLine* m = NewNode<MenuLine>();
        if (!m) {
            ok = false;
            break;
        }
        String255 first, rest;
        SplitAtComma(value, first, rest);
        m->block = block;
        m->submenu = keyword == "SUBMENU";
        m->target = first;
        m->text = rest.Empty() ? first : rest;
        Append(file.menuLines, m);
    }
    CheckedCloseText(f);
    file.lineCount = uint16_t(number > 65535 ? 65535 : number);
    if (!ok || IoStatus != 0) return ok;
    if (!FindMenuBlocks(file)) return false;
    NameChain menu{"MENU", nullptr};
    return Flatten(file, menu, String255());
}

void FreeMenuFile(MenuFile& file) {
    FreeList(file.headers);
    FreeList(file.menuLines);
    FreeList(file.menuBlocks);
    FreeList(file.items);
}

PathResult ItemLines(const MenuFile& file, const String255& block, const LineSink& sink) {
    PathReader reader(file, sink);
    String255 chosen = UpperCase(block);
    uint16_t first = file.headers ? uint16_t(file.headers->line - 1) : 0;
    if (first > 0 || !file.headers) reader.Top(1, file.headers ? first : 0, String255());
    for (const BlockHeader* h = file.headers; h && !reader.result.stopped && IoStatus == 0; h = h->next) {
        if (!(h->name == "COMMON") && !(!chosen.Empty() && h->name == chosen)) continue;
        reader.Top(uint16_t(h->line + 1), h->next ? uint16_t(h->next->line - 1) : 0, h->name);
    }
    return reader.result;
}
