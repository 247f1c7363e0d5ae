#include "import/plan.h"

#include "config/variants.h"
#include "diskutil/diskutil.h"
#include "errors/ioerror.h"
#include "import/naming.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "ui/textfunc.h"

namespace {

const char kSetConfig[] = "SET CONFIG=";

// The block an earlier import made configuration `e` of (empty for none).
String255 ImportedBlock(const ConfigEntry& e) {
    ShortString<79> path = AutoexecVariantPath(e.extension);
    if (FileExists(path) != 0) return String255();
    TextFile f;
    AssignText(f, path);
    CheckedReset(f);
    String255 line;
    if (!TextEof(f)) CheckedReadLn(f, line);
    CheckedCloseText(f);
    String255 head = UpperCase(SubString(line, 1, 11));
    if (!(head == kSetConfig)) return String255();
    return UpperCase(SubString(line, 12, 255));
}

struct Taken {
    const ImportPlan* plan;
};

bool ExtensionTaken(void* context, const ShortString<3>& ext) {
    const ImportPlan& plan = *static_cast<Taken*>(context)->plan;
    if (ext == "PAT") return true;
    if (configList.sentinel)
        for (const ConfigEntry* e = configList.sentinel->next; e; e = e->next)
            if (e->extension == ext) return true;
    for (const ImportItem* i = plan.items; i; i = i->next)
        if (i->state != ItemState::Cannot && i->entry.extension == ext) return true;
    // Files nobody lists are not ours to overwrite.
    return FileExists(ConfigVariantPath(ext)) != 2 || FileExists(AutoexecVariantPath(ext)) != 2;
}

bool HotkeyTaken(void* context, uint8_t key) {
    const ImportPlan& plan = *static_cast<Taken*>(context)->plan;
    if (configList.sentinel)
        for (const ConfigEntry* e = configList.sentinel->next; e; e = e->next)
            if (UpCaseChar(e->hotkey) == key) return true;
    for (const ImportItem* i = plan.items; i; i = i->next)
        if (i->state != ItemState::Cannot && UpCaseChar(i->entry.hotkey) == key) return true;
    return false;
}

void CannotBecause(ImportItem& i, const char* reason) {
    i.state = ItemState::Cannot;
    i.reason = reason;
    i.marked = false;
}

void NameNewItem(ImportPlan& plan, ImportItem& i) {
    Taken context{&plan};
    TakenTest taken{&context, ExtensionTaken, HotkeyTaken};
    ShortString<3> ext;
    uint8_t key = 0;
    if (!DeriveExtension(i.item->block, taken, ext)) return CannotBecause(i, "no free extension");
    if (!DeriveHotkey(i.item->block, i.item->text, taken, key)) return CannotBecause(i, "no free hotkey");
    String255 line("\"");
    line.Append(DeriveDescription(i.item->text, key));
    line.Append("\" ");
    line.Append(ext);
    bool star = false;
    if (ParseConfigLine(ShortString<127>(line), false, i.entry, star) != ConfigLineError::None)
        CannotBecause(i, "no valid configuration line");
}

void CheckLines(ImportItem& i) {
    if (i.state == ItemState::Cannot) return;
    if (i.lines.stopped) return CannotBecause(i, "its INCLUDE= lines never end");
    if (i.lines.longestLine > kMaxImportLineLength) return CannotBecause(i, "a line is too long");
}

}  // namespace

bool BuildPlan(ImportPlan& plan) {
    char config[80] = {};
    GetEnvironmentValue("CONFIG", config, sizeof config);
    plan.currentConfig = config;
    plan.autoexecExists = FileExists(plan.autoexecPath) == 0;
    ImportItem** tail = &plan.items;
    for (const MenuItem* m = plan.menu.items; m; m = m->next) {
        if (HeapMaxAvail() < kListNodeReserve) return false;
        ImportItem* i = HeapNew<ImportItem>();
        if (!i) return false;
        i->item = m;
        i->lines = ItemLines(plan.menu, m->block, LineSink{});
        *tail = i;
        tail = &i->next;
    }
    // Earlier imports keep their configuration; the first one of a block counts.
    if (configList.sentinel)
        for (ConfigEntry* e = configList.sentinel->next; e; e = e->next) {
            String255 block = ImportedBlock(*e);
            for (ImportItem* i = plan.items; i && !block.Empty(); i = i->next)
                if (!i->existing && UpperCase(i->item->block) == block) {
                    i->existing = e;
                    i->state = ItemState::Replace;
                    i->entry = *e;
                    i->entry.prev = i->entry.next = nullptr;
                    break;
                }
        }
    for (ImportItem* i = plan.items; i; i = i->next) {
        if (!i->existing) NameNewItem(plan, *i);
        CheckLines(*i);
        i->marked = i->state != ItemState::Cannot;
    }
    return true;
}

void FreePlan(ImportPlan& plan) {
    while (plan.items) {
        ImportItem* next = plan.items->next;
        HeapDelete(plan.items);
        plan.items = next;
    }
    FreeMenuFile(plan.menu);
}

int CountItems(const ImportPlan& plan, ItemState state, bool markedOnly) {
    int n = 0;
    for (const ImportItem* i = plan.items; i; i = i->next)
        if (i->state == state && (!markedOnly || i->marked)) ++n;
    return n;
}

uint16_t LongAutoexecLine(const ImportPlan& plan) {
    if (!plan.autoexecExists) return 0;
    TextFile f;
    AssignText(f, plan.autoexecPath);
    CheckedReset(f);
    String255 line;
    uint16_t number = 0, found = 0;
    while (IoStatus == 0 && !TextEof(f) && !found) {
        CheckedReadLn(f, line);
        ++number;
        if (line.Length() > kMaxImportLineLength) found = number;
    }
    CheckedCloseText(f);
    return found;
}

namespace {

void WriteLine(void* context, const String255& text) { CheckedWriteLn(*static_cast<TextFile*>(context), text); }

void WriteConfigVariant(const ImportPlan& plan, const ImportItem& i) {
    TextFile out;
    AssignText(out, ConfigVariantPath(i.entry.extension));
    CheckedRewrite(out);
    ItemLines(plan.menu, i.item->block, LineSink{&out, WriteLine});
    CheckedCloseText(out);
}

void WriteAutoexecVariant(const ImportPlan& plan, const ImportItem& i) {
    TextFile out;
    AssignText(out, AutoexecVariantPath(i.entry.extension));
    CheckedRewrite(out);
    String255 set(kSetConfig);
    set.Append(i.item->block);
    CheckedWriteLn(out, set);
    if (plan.autoexecExists) {
        TextFile in;
        AssignText(in, plan.autoexecPath);
        CheckedReset(in);
        String255 line;
        while (IoStatus == 0 && !TextEof(in)) {
            CheckedReadLn(in, line);
            CheckedWriteLn(out, line);
        }
        CheckedCloseText(in);
    }
    CheckedCloseText(out);
}

}  // namespace

const ConfigEntry* ActiveAfterImport(const ImportPlan& plan) {
    String255 current = UpperCase(plan.currentConfig);
    if (!current.Empty())
        for (const ImportItem* i = plan.items; i; i = i->next) {
            if (!(UpperCase(i->item->block) == current)) continue;
            if (i->existing) return i->existing;
            if (i->marked && i->state == ItemState::New) {
                // The entry appended for it: the list's entry with its extension.
                for (const ConfigEntry* e = configList.sentinel->next; e; e = e->next)
                    if (e->extension == i->entry.extension) return e;
            }
        }
    return configList.activeEntry;
}

void WritePlan(ImportPlan& plan) {
    for (const ImportItem* i = plan.items; i && IoStatus == 0; i = i->next) {
        if (!i->marked || i->state == ItemState::Cannot) continue;
        WriteConfigVariant(plan, *i);
        WriteAutoexecVariant(plan, *i);
    }
    if (IoStatus != 0) return;
    for (const ImportItem* i = plan.items; i; i = i->next) {
        if (!i->marked || i->state != ItemState::New) continue;
        if (AddConfigEntry()) return;
        ConfigEntry* e = configList.last;
        ConfigEntry* prev = e->prev;
        *e = i->entry;
        e->prev = prev;
        e->next = nullptr;
    }
    WriteConfigFile(ActiveAfterImport(plan));
}
