// MEMPROBE.EXE [FILE]: every figure of the memory survey, one per line as
// "NAME value", written to FILE (created or truncated) or, without one, to
// the console; for the scenario tests. The master environment is given as
// its segment, or "none".
#include "memsurvey/memsurvey.h"
#include "platform/dos.h"
#include "platform/runtime.h"

namespace {

DosHandle output = kStdOut;

void Write(const char* text) {
    uint16_t n = 0;
    while (text[n]) ++n;
    if (output == kStdOut) {
        DosWriteConsole(text, n);
        return;
    }
    uint16_t done = 0;
    DosWrite(output, text, n, done);
}

void WriteNumber(uint32_t value) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    char out[12];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = 0;
    Write(out);
}

void Line(const char* name, uint32_t value) {
    Write(name);
    Write(" ");
    WriteNumber(value);
    Write("\r\n");
}

// The processor class as the FLAGS register shows it: bits 12 to 15 stay
// set on an 8086, stay clear on an 80286 in real mode.
uint8_t CpuClass() {
    if ((WriteReadFlags(0x0000) & 0xF000) == 0xF000) return 0;
    if ((WriteReadFlags(0x7000) & 0x7000) == 0) return 1;
    return 2;
}

}  // namespace

int ProgramMain() {
    if (ParamCount() >= 1) {
        char path[80];
        ParamStr(1, path, sizeof path);
        if (DosCreate(path, 0, output) != 0) return 1;
    }
    InitMemorySurvey(CpuClass());
    Line("CONV.TOTAL", ConventionalTotalBytes());
    Line("CONV.USED", ConventionalUsedBytes());
    Line("CONV.FREE", ConventionalFreeBytes());
    Line("CONV.LARGEST", ConventionalLargestBytes());
    Line("UMB.CHAIN", FindUmbChain());
    Line("UMB.TOTAL", UmbTotalBytes());
    Line("UMB.USED", UmbUsedBytes());
    Line("UMB.FREE", UmbFreeBytes());
    Line("UMB.LARGEST", UmbLargestBytes());
    Line("HMA.TOTAL", HmaTotalBytes());
    Line("HMA.USED", HmaUsedBytes());
    Line("HMA.FREE", HmaFreeBytes());
    Line("XMS.TOTAL", XmsTotalKb());
    Line("XMS.USED", XmsUsedKb());
    Line("XMS.FREE", XmsFreeKb());
    Line("XMS.LARGEST", XmsLargestKb());
    Line("EMS.TOTAL", EmsTotalKb());
    Line("EMS.USED", EmsUsedKb());
    Line("EMS.FREE", EmsFreeKb());
    FarPtr env = FindMasterEnvironment();
    if (env.IsNull()) {
        Write("ENV none\r\n");
    } else {
        Line("ENV", env.seg);
        Line("ENV.SIZE", EnvironmentBlockSize(env));
    }
    if (output != kStdOut) DosClose(output);
    return 0;
}
