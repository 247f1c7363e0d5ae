// One variant file in memory: loading it into a pane's line list, writing
// it back, releasing the list and showing its first lines.
#include "editor/status.h"
#include "editor/variantfiles.h"
#include "errors/checkedfile.h"
#include "errors/ioerror.h"
#include "platform/heap.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

void ReportCannotRead(const String255& name) {
    ShowEditorMessage(ShortenPath(name, 40) + " cannot be read.", " Insufficient Memory ");
}

// A line node after `last`, when the heap keeps its reserve; null (after
// the message) otherwise.
LineList* AppendLine(LineList*& last, const String255& name) {
    if (HeapMaxAvail() < kListNodeReserve) {
        ReportCannotRead(name);
        return nullptr;
    }
    LineList* node = NewLineNode(String255());
    if (!node) return nullptr;
    node->prev = last;
    last->next = node;
    last = node;
    return node;
}

}  // namespace

bool LoadVariantFile(const String255& name, Pane& pane) {
    pane = Pane{};
    if (HeapMaxAvail() < kListNodeReserve) {
        ReportCannotRead(name);
        return true;
    }
    pane.head = NewLineNode(String255());
    if (!pane.head) return true;
    LineList* last = pane.head;
    bool failed = false;
    if (name.Empty()) {
        failed = AppendLine(last, name) == nullptr;
    } else {
        PushHelpContext(0);
        TextFile f;
        AssignText(f, name);
        CheckedReset(f);
        if (TextEof(f)) {
            failed = AppendLine(last, name) == nullptr;
        } else {
            while (!failed && IoStatus == 0 && !TextEof(f)) {
                LineList* node = AppendLine(last, name);
                if (node) {
                    CheckedReadLn(f, node->text);
                } else {
                    failed = true;
                }
            }
        }
        CheckedCloseText(f);
        PopHelpContext();
    }
    pane.top = pane.head->next;
    return failed;
}

void SaveVariantFile(const String255& name, const LineList* head) {
    PushHelpContext(0);
    IoErrorRow = 13;  // below the status box on rows 11 to 13
    TextFile f;
    AssignText(f, name);
    CheckedRewrite(f);
    for (const LineList* l = head ? head->next : nullptr; l; l = l->next) CheckedWriteLn(f, l->text);
    CheckedCloseText(f);
    IoErrorRow = 11;
    PopHelpContext();
}

void FreeLineList(LineList*& head) {
    while (head) {
        LineList* next = head->next;
        FreeLineNode(head);
        head = next;
    }
}

void ShowPaneLines(const LineList* first, const PaneRect& rect, uint8_t fg, uint8_t bg) {
    const int width = rect.x2 - rect.x1 + 1;
    uint8_t row = rect.y1;
    for (const LineList* l = first; l && row <= rect.y2; l = l->next, ++row)
        PutText(rect.x1, row, fg, bg, SubString(l->text, 1, width));
}
