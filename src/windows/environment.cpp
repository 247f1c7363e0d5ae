#include "windows/environment.h"

#include "config/configfile.h"
#include "memsurvey/memsurvey.h"
#include "platform/heap.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/fields.h"
#include "ui/screen.h"
#include "ui/textfunc.h"
#include "windows/memreport.h"

namespace {

constexpr uint8_t kEsc = 0x1B, kScanF10 = 0x44;
const char kContinue[] = " [Esc]-Continue ";
// Messages of the environment part go over the pane, below the table.
constexpr uint8_t kMessageRow = 17;
constexpr uint8_t kPaneX1 = 8, kPaneY1 = 15, kPaneX2 = 72, kPaneY2 = 21;
constexpr uint8_t kEnvironmentRow = 12;

// The window's footer becomes " [Esc]-Continue ", and Enter or Esc ends the
// part: the memory figures stay on the screen until then.
void ContinueFooterWait() {
    const UiColors& c = uiColors;
    PutTextCentered(1, 80, 23, c.popupText, c.popupBackground, kContinue);
    KeySetWait("\r\x1B");
}

void TooLittleMemoryToDisplay() {
    CenteredPrompt(kMessageRow, "", "Insufficient memory to display environment.", kContinue, "\x1B");
    ContinueFooterWait();
}

// The characters from `at` up to the next zero byte, at most `limit` of
// them.
String255 StringAt(FarPtr at, int limit) {
    String255 s;
    for (uint32_t off = at.off; off <= 0xFFFF && s.Length() < limit; ++off) {
        uint8_t c = PeekByte(at.seg, uint16_t(off));
        if (c == 0) break;
        s.Append(c);
    }
    return s;
}

// Row 12 of the table: the block's size, what the contents need, and the
// room left (or the excess) under both Free and Largest.
void ShowEnvironmentRow(const EnvironmentEdit& e) {
    uint32_t difference = e.used > e.capacity ? e.used - e.capacity : e.capacity - e.used;
    PutChars(28, kEnvironmentRow, TableFigure(e.capacity));
    PutChars(39, kEnvironmentRow, TableFigure(e.used));
    PutChars(50, kEnvironmentRow, TableFigure(difference));
    PutChars(61, kEnvironmentRow, TableFigure(difference));
}

// True when the block was written; false when the contents do not fit (the
// user was told how much to delete).
bool WriteBack(const EnvironmentEdit& e) {
    if (e.used > e.capacity) {
        CenteredPrompt(kMessageRow, " Insufficient Environment Memory ",
                       "Delete at least " + IntToStr(int32_t(e.used - e.capacity)) +
                           " character(s) before updating environment.",
                       kContinue, "\r\x1B");
        return false;
    }
    WriteEnvironment(e);
    CenteredPrompt(kMessageRow, "", "Master environment updated.", kContinue, "\r\x1B");
    return true;
}

}  // namespace

bool LoadEnvironment(EnvironmentEdit& e) {
    e.lines = nullptr;
    e.top = nullptr;
    e.programPath.Clear();
    if (HeapMaxAvail() < kListNodeReserve || !(e.lines = NewLineNode(""))) {
        TooLittleMemoryToDisplay();
        return false;
    }
    LineList* last = e.lines;
    FarPtr position = e.environment, programName;
    while (!position.IsNull()) {
        LineList* line = HeapMaxAvail() >= kListNodeReserve ? NewLineNode(StringAt(position, 255)) : nullptr;
        if (!line) {
            TooLittleMemoryToDisplay();
            ReleaseEnvironmentLines(e);
            return false;
        }
        line->prev = last;
        last->next = line;
        last = line;
        NextEnvironmentString(position, programName);
    }
    e.top = e.lines->next;
    if (!programName.IsNull()) e.programPath = StringAt(programName, 79);
    return true;
}

void ReleaseEnvironmentLines(EnvironmentEdit& e) {
    LineList* l = e.lines;
    while (l) {
        LineList* next = l->next;
        FreeLineNode(l);
        l = next;
    }
    e.lines = nullptr;
    e.top = nullptr;
}

uint32_t EnvironmentBytesUsed(const EnvironmentEdit& e) {
    uint32_t used = 0;
    for (const LineList* l = e.lines ? e.lines->next : nullptr; l; l = l->next) used += uint32_t(l->text.Length()) + 1;
    // The closing zero, then the count word and the path with its zero, or
    // one more zero.
    return used + (e.programPath.Empty() ? 2 : uint32_t(e.programPath.Length()) + 4);
}

void RemoveEmptyLines(EnvironmentEdit& e) {
    if (!e.lines) return;
    LineList* l = e.lines->next;
    while (l) {
        LineList* next = l->next;
        if (l->text.Empty()) {
            // Links are mended as lines go, so `prev` is always a line that
            // stays (or the head).
            if (e.top == l) e.top = next ? next : l->prev;
            l->prev->next = next;
            if (next) next->prev = l->prev;
            FreeLineNode(l);
        }
        l = next;
    }
    if (e.top == e.lines || !e.top) e.top = e.lines->next;
}

void WriteEnvironment(const EnvironmentEdit& e) {
    uint16_t seg = e.environment.seg;
    uint32_t off = e.environment.off;
    auto put = [&](uint8_t b) { PokeByte(seg, uint16_t(off++), b); };
    for (const LineList* l = e.lines ? e.lines->next : nullptr; l; l = l->next) {
        for (int i = 1; i <= l->text.Length(); ++i) put(l->text.At(i));
        put(0);
    }
    put(0);
    if (e.programPath.Empty()) {
        put(0);
        return;
    }
    put(1);
    put(0);
    for (int i = 1; i <= e.programPath.Length(); ++i) put(e.programPath.At(i));
    put(0);
}

void EditEnvironment(EnvironmentEdit& e) {
    e.capacity = EnvironmentBlockSize(e.environment);
    e.used = EnvironmentBytesUsed(e);
    e.changed = false;
    const UiColors& c = uiColors;
    for (;;) {
        ShowEnvironmentRow(e);
        uint8_t exitKey = 0, status = 0, flags = 0;
        TextEdit(e.lines, e.top, kPaneX1, kPaneY1, kPaneX2, kPaneY2, "", "\x44\x1B", exitKey, status, flags);
        if (flags & kEditModified) e.changed = true;
        RemoveEmptyLines(e);
        e.used = EnvironmentBytesUsed(e);
        if (status == kEditOutOfMemory) {
            // The line was not split; the user can go on and save.
            CenteredPrompt(kMessageRow, "", "Insufficient memory to add further lines.", kContinue, "\r\x1B");
            continue;
        }
        if (!e.changed) return;
        if (exitKey == kScanF10) {
            if (WriteBack(e)) return;
        } else if (exitKey == kEsc) {
            uint8_t answer = PromptBox(kMessageRow, c.popupText, c.popupBackground, 0x0B, "",
                                       "Save environment changes (Y/N)?", "", "YN\x1B");
            if (answer == 'N') return;
            if (answer == 'Y' && WriteBack(e)) return;
        } else {
            return;
        }
    }
}

void MasterEnvironmentPart() {
    EnvironmentEdit e;
    e.environment = FindMasterEnvironment();
    if (e.environment.IsNull()) {
        CenteredPrompt(kMessageRow, " DOS Shell Detected ", "Environment information is not available.", kContinue,
                       "\r\x1B");
        ContinueFooterWait();
        return;
    }
    if (!LoadEnvironment(e)) return;
    EditEnvironment(e);
    ReleaseEnvironmentLines(e);
}
