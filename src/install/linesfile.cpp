#include "install/linesfile.h"

#include "errors/checkedfile.h"
#include "errors/ioerror.h"
#include "install/boxes.h"
#include "ui/help.h"
#include "ui/textfunc.h"

namespace {

String255 Unchanged(const PatternLine& line, const void*) { return line.text; }

}  // namespace

void WriteFilteredLines(const String255& path, const PatternLine* head, LineFilter keep, const void* context) {
    PushHelpContext(0);
    TextFile f;
    AssignText(f, path);
    CheckedRewrite(f);
    for (const PatternLine* n = head->next; n; n = n->next) {
        String255 text = keep(*n, context);
        if (!text.Empty()) CheckedWriteLn(f, text);
    }
    CheckedCloseText(f);
    PopHelpContext();
}

void WriteLinesFile(const String255& path, const PatternLine* head) {
    IoErrorRow = 18;
    bool write = CheckedFileExists(path) != 0 || AskOverwrite(18, ShortenPath(path, 35) + " exists.  Overwrite (Y/N)?");
    if (write) WriteFilteredLines(path, head, Unchanged, nullptr);
    IoErrorRow = 11;
}
