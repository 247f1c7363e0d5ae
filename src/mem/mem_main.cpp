// MEM: the memory the running configuration provides (C:\DOS\MEM.EXE).
//
//   MEM            the summary
//   MEM /C         the programs and drivers in conventional and upper
//                  memory, then the summary in bytes (/CLASSIFY)
//   MEM /P         a pause after every screenful (/PAGE)
//   MEM /?         what MEM does
//
// Exit code 0, or 1 for a switch MEM does not know.
#include "mem/memreport.h"
#include "memsurvey/memsurvey.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "startup/cpu.h"
#include "ui/textfunc.h"

namespace {

constexpr int kPageLines = 24;

bool pageByPage = false;
int linesShown = 0;

void Write(const String255& text) { DosWriteConsole(text.CharData(), uint16_t(text.Length())); }

void Line(const String255& text) {
    Write(text);
    Write("\r\n");
    if (!pageByPage || ++linesShown < kPageLines) return;
    Write("Press any key to continue . . .");
    BiosReadKey();
    Write("\r\n");
    linesShown = 0;
}

void Help() {
    Line("Shows the memory in use and free on this PC.");
    Line("");
    Line("MEM [/CLASSIFY] [/PAGE]");
    Line("");
    Line("  /CLASSIFY or /C  lists the programs and drivers in conventional and upper");
    Line("                   memory and what each takes, then the memory in bytes.");
    Line("  /PAGE or /P      waits for a key after every screenful.");
}

// Switches may follow each other without blanks ("/C/P").
bool TakeSwitches(const String255& param, bool& classify, bool& help, String255& bad) {
    String255 word = UpperCase(param);
    int i = 1;
    while (i <= word.Length()) {
        if (word.At(i) != '/') {
            bad = word;
            return false;
        }
        String255 sw("/");
        for (++i; i <= word.Length() && word.At(i) != '/'; ++i) sw.Append(word.At(i));
        if (sw == "/C" || sw == "/CLASSIFY")
            classify = true;
        else if (sw == "/P" || sw == "/PAGE")
            pageByPage = true;
        else if (sw == "/?")
            help = true;
        else {
            bad = sw;
            return false;
        }
    }
    return true;
}

}  // namespace

int ProgramMain() {
    bool classify = false, help = false;
    for (int i = 1; i <= ParamCount(); ++i) {
        char text[128];
        ParamStr(i, text, sizeof text);
        String255 bad;
        if (!TakeSwitches(text, classify, help, bad)) {
            Line(bad.At(1) == '/' ? "Invalid switch - " + bad : "Invalid parameter - " + bad);
            return 1;
        }
    }
    if (help) {
        Help();
        return 0;
    }
    InitMemorySurvey(ProcessorClassTest());
    MemSummary summary = MeasureSummary();
    if (classify)
        WriteClassified(summary, MeasureModules(summary), Line);
    else
        WriteSummary(summary, Line);
    return 0;
}
