#include "startup/binding.h"

#include "config/configfile.h"
#include "config/runstate.h"
#include "config/settings.h"
#include "config/variants.h"
#include "errors/checkedfile.h"
#include "errors/exits.h"
#include "errors/ioerror.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "reconfig/keybuffer.h"
#include "startup/startup.h"
#include "startup/switches.h"
#include "ui/boxes.h"
#include "ui/help.h"
#include "ui/textfunc.h"

namespace {

// One line of AUTOEXEC.BAT held while the binding line is put in front.
struct AutoexecLine {
    ShortString<255> text;
    AutoexecLine* next = nullptr;
};

void FreeLines(AutoexecLine*& first) {
    while (first) {
        AutoexecLine* next = first->next;
        HeapDelete(first);
        first = next;
    }
}

void CancelBinding(AutoexecLine*& lines) {
    FreeLines(lines);
    MessageBox(" Insufficient Memory ",
               "The configuration binding process has been canceled.\r\n\r\n"
               "Zorvidan will still reconfigure your PC's memory.  However, it will not process /C- switch "
               "argument \"" +
                   keystrokeArgument + "\" after rebooting your PC.",
               " [Esc]-Continue ", "\x1B\r");
    PopHelpContext();
}

}  // namespace

String255 BindingLine(const ShortString<79>& directory, const ShortString<15>& keys) {
    String255 line = "@" + directory + "ZORV /1";
    if (!keys.Empty()) line.Append(" /C-").Append(keys);
    return line;
}

void BindConfiguration() {
    PushHelpContext(0);
    AutoexecLine* lines = nullptr;
    if (HeapMaxAvail() < kListNodeReserve) {
        CancelBinding(lines);
        return;
    }

    TextFile autoexec;
    AssignText(autoexec, WorkingAutoexecBat());
    CheckedReset(autoexec);
    AutoexecLine** tail = &lines;
    while (IoStatus == 0 && !TextEof(autoexec)) {
        if (HeapMaxAvail() < kListNodeReserve) {
            CheckedCloseText(autoexec);
            CancelBinding(lines);
            return;
        }
        AutoexecLine* line = HeapNew<AutoexecLine>();
        if (!line) break;
        CheckedReadLn(autoexec, line->text);
        *tail = line;
        tail = &line->next;
    }
    CheckedCloseText(autoexec);

    CheckedRewrite(autoexec);
    CheckedWriteLn(autoexec, BindingLine(programDir, keystrokeArgument));
    for (AutoexecLine* l = lines; l; l = l->next) CheckedWriteLn(autoexec, l->text);
    CheckedCloseText(autoexec);

    RecordFile bytes;
    AssignFile(bytes, WorkingAutoexecBat());
    CheckedResetFile(bytes, 1);
    uint32_t stamp = 0;
    CheckedGetFTime(bytes, stamp);
    CheckedCloseFile(bytes);
    timeStampBlock.setAutoexecStamp(stamp);

    FreeLines(lines);
    bindingBlock.setBindingFlag(1);
    WriteBlocksToExecutable(bindingBlock.Ref(), timeStampBlock.Ref());
    PopHelpContext();
}

String255 SubstituteKeystrokes(const String255& keys, uint8_t enterSubstitute, uint8_t spaceSubstitute,
                               uint8_t escSubstitute) {
    String255 out = keys;
    const uint8_t from[3] = {enterSubstitute, spaceSubstitute, escSubstitute};
    const uint8_t to[3] = {0x0D, ' ', 0x1B};
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 1; i <= out.Length(); ++i)
            if (out.At(i) == from[pass]) out.SetAt(i, to[pass]);
    return out;
}

void ContinueBinding() {
    if (bindingBlock.bindingFlag() == 0) return;
    // Cleared before anything is typed: a failure later cannot repeat the
    // binding at the next boot.
    bindingBlock.setBindingFlag(0);
    WriteBlockToExecutable(bindingBlock.Ref());

    int count = ParamCount();
    for (int i = 1; i <= count; ++i) {
        char param[256];
        ParamStr(i, param, sizeof param);
        String255 p(param);
        if (!(SwitchWord(p) == "/C-")) continue;
        String255 rest;
        if (p.Length() > 3) rest.Assign(p.Data() + 3, p.Length() - 3);
        if (rest.Length() == 0 || rest.Length() > 15)
            ErrorBoxExit("Zorvidan's /C- switch requires a 1-15 character argument.");
        keystrokeArgument = UpperCase(rest);
    }

    FlushKeyboard();
    String255 keys = SubstituteKeystrokes(keystrokeArgument, setupBlock.enterSubstitute(),
                                          setupBlock.spaceSubstitute(), setupBlock.escSubstitute());
    BiosStuffSupported();
    for (int i = 1; i <= keys.Length(); ++i) StuffKey(keys.At(i));
}
