#include "install/patternlines.h"

#include <initializer_list>

#include "errors/checkedfile.h"
#include "errors/ioerror.h"
#include "install/boxes.h"
#include "install/exits.h"
#include "install/state.h"
#include "platform/heap.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

PatternLine* configLines = nullptr;
PatternLine* autoexecLines = nullptr;

PatternLine* NewPatternLine(PatternLine* after, const String255& text, uint8_t source) {
    RequireListMemory();
    PatternLine* n = HeapNew<PatternLine>();
    n->text = text;
    n->source = source;
    if (after) {
        n->next = after->next;
        after->next = n;
    }
    return n;
}

void AllocatePatternLists() {
    configLines = NewPatternLine(nullptr, "", 0);
    autoexecLines = NewPatternLine(nullptr, "", 0);
}

void FreePatternLists() {
    for (PatternLine** head : {&configLines, &autoexecLines}) {
        PatternLine* n = *head;
        while (n) {
            PatternLine* next = n->next;
            HeapDelete(n);
            n = next;
        }
        *head = nullptr;
    }
}

namespace {

void ReadOne(const String255& path, PatternLine* head, uint8_t source) {
    PushHelpContext(0);
    ShowStatus(14, "Checking " + path + " ...");
    IoErrorRow = 18;
    if (CheckedFileExists(path) == 0) {
        TextFile f;
        AssignText(f, path);
        CheckedReset(f);
        PatternLine* tail = head;
        while (IoStatus == 0 && !TextEof(f)) {
            ShortString<255> line;
            CheckedReadLn(f, line);
            tail = NewPatternLine(tail, line, source);
        }
        CheckedCloseText(f);
    }
    PopScreenRect();
    IoErrorRow = 11;
    PopHelpContext();
}

}  // namespace

void ReadPatternFiles() {
    String255 config;
    config.Append(bootDrive).Append(":\\CONFIG.SYS");
    String255 autoexec;
    autoexec.Append(bootDrive).Append(":\\AUTOEXEC.BAT");
    ReadOne(config, configLines, 'C');
    ReadOne(autoexec, autoexecLines, 'A');
}
